// A text longer than one layout holds is drawn from pieces: the caret, the
// selection and the mouse go by the same pieces, on the last pages as well.
#include "richtext/ChunkedLayout.h"
#include "richtext/PageLayout.h"
#include "richtext/Rtf.h"
#include "richtext/TextGeometry.h"

#include "RichTextViewFixture.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>

using namespace richtext;

namespace {

constexpr int kLinesPerPage = 10;

// Paragraphs one inch high each, ten on an A4 page with 2 cm margins: line n
// is the ((n - 1) % 10 + 1)-th of page (n - 1) / 10 + 1.
QByteArray inchLines(int lines)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    rtf.reserve(lines * 48);
    for (int i = 1; i <= lines; ++i)
        rtf += "\\pard\\sl-1440\\slmult0\\plain\\f0\\fs20 Riga " + QByteArray::number(i) + "\\par\n";
    return rtf + "}";
}

int positionOfLine(QTextDocument* doc, int line)
{
    const QString text = QStringLiteral("Riga %1").arg(line);
    QTextCursor c = doc->find(text);
    while (!c.isNull() && c.block().text() != text)
        c = doc->find(text, c.selectionEnd());
    return c.isNull() ? -1 : c.selectionStart();
}

int pageOfLine(int line) { return (line - 1) / kLinesPerPage + 1; }

} // namespace

TEST(RichTextLargeView, PiecesPlaceEveryLineOnItsPageAndFindItBack)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(inchLines(30000), doc));
    PageLayout::apply(doc.body(), doc.page);
    ASSERT_TRUE(ChunkedLayout::overflows(doc));
    const ChunkedLayout pieces(doc);
    ASSERT_EQ(pieces.pageCount(), 3000);
    const double height = PageLayout::contentHeight(doc.page);
    const double firstTop = pieces.caretRect(2).top();
    // Lines at the start, around where one layout would wrap round, and at the end.
    for (int line : {1, 10, 11, 9999, 22995, 23300, 23301, 25003, 27777, 29991, 30000}) {
        const int pos = positionOfLine(doc.body(), line) + 2;
        ASSERT_GE(pos, 2) << line;
        const QRectF caret = pieces.caretRect(pos);
        const double top = (pageOfLine(line) - 1) * height + ((line - 1) % kLinesPerPage) * 1440.0;
        EXPECT_NEAR(caret.top() - firstTop, top, 1) << line;
        if (line < 20000) { // where the document's own layout still holds, the same place
            EXPECT_EQ(caret, caretRectAt(doc.body(), pos)) << line;
        }
        EXPECT_EQ(pieces.pageOfPosition(pos), pageOfLine(line)) << line;
        EXPECT_EQ(pieces.positionAt(caret.center()), pos) << line;
        // The selection of the line's number lies on the same line.
        const QList<QRectF> rects = pieces.selectionRects(pos + 1, pos + 3);
        ASSERT_EQ(rects.size(), 1) << line;
        EXPECT_NEAR(rects.first().top(), caret.top(), 1) << line;
        EXPECT_GT(rects.first().left(), caret.left()) << line;
    }
    // A selection across pieces has one rectangle per line.
    const int from = positionOfLine(doc.body(), 1);
    const int to = positionOfLine(doc.body(), 30000) + 4;
    EXPECT_EQ(pieces.selectionRects(from, to).size(), 30000);
    // Below the last line of the text, the end of the text.
    EXPECT_EQ(pieces.positionAt(QPointF(100, 3000 * height - 10)), doc.body()->characterCount() - 1);
}

class RichTextLargeViewControl : public RichTextViewFixture {};

TEST_F(RichTextLargeViewControl, ClickAndTypeOnALatePage)
{
    ASSERT_TRUE(model().loadRtf(inchLines(30000), false, nullptr));
    QTextDocument* body = model().document().body();
    // Reading it in lays out nothing far away (the bars ask for the caret's
    // page as the text changes); it is counted once its first pages are drawn.
    EXPECT_EQ(body->lastBlock().layout()->lineCount(), 0);
    control->viewport()->repaint();
    QApplication::processEvents();
    ASSERT_EQ(control->viewPages(), 3000);
    auto caretInView = [&] {
        return static_cast<QWidget*>(control)->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    for (int line : {25003, 29995}) {
        SCOPED_TRACE(line);
        // The caret is taken to the line by the keyboard: the view follows it there.
        const int pos = positionOfLine(body, line);
        model().setSelStart(pos + 2);
        QTest::keyClick(control, Qt::Key_Right);
        ASSERT_EQ(model().selStart(), pos + 3);
        EXPECT_EQ(control->caretPage(), pageOfLine(line));
        const QRect caret = caretInView();
        ASSERT_TRUE(control->viewport()->rect().contains(caret.center())) << caret.y();
        // A click where the caret is shown lands on the same character.
        model().setSelStart(0);
        QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, caret.center());
        EXPECT_EQ(model().selStart(), pos + 3);
        // Typing there writes there, and the caret stays where it is drawn.
        type(QStringLiteral("X"));
        EXPECT_EQ(body->findBlock(pos).text(), QStringLiteral("RigXa %1").arg(line));
        EXPECT_EQ(control->caretPage(), pageOfLine(line));
        const QRect after = caretInView();
        EXPECT_EQ(after.top(), caret.top());
        EXPECT_GT(after.left(), caret.left());
        // A click a line further down lands on the next line.
        const int lineStep = int(1440 * control->scale());
        QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, caret.center() + QPoint(0, lineStep));
        EXPECT_EQ(model().selStart(), positionOfLine(body, line + 1) + 3);
        bool shown = false;
        for (const QLabel* label : status->findChildren<QLabel*>())
            shown = shown || label->text() == QStringLiteral("Pagina %1 di 3000").arg(pageOfLine(line));
        EXPECT_TRUE(shown);
    }
}
