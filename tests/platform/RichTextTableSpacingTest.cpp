// An empty paragraph right after a table keeps its blank line in the layout
// and the PDF, as the RTF has it.
#include "richtext/PageLayout.h"
#include "richtext/Rtf.h"
#include "richtext/RichSave.h"
#include "richtext/TextControlModel.h"

#include "RichTextPdfTools.h"
#include "RichTextViewFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// A bordered table, then a paragraph (empty or holding `between`), then an
// underlined title.
QByteArray tableThenTitle(const QByteArray& between)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
           "\\pard\\plain\\f0\\fs22 Sopra\\par\n"
           "\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
           "\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx9000\n"
           "\\pard\\intbl\\plain\\f0\\fs22 Codice\\cell Importo\\cell\\row\n"
           "\\pard\\plain\\f0\\fs22 " + between + "\\par\n"
           "\\pard\\plain\\f0\\fs22\\ul TITOLO\\par\n}";
}

richtexttest::PdfWord wordInPdf(const RichDocument& doc, const QString& text)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("spazio.pdf"));
    QString error;
    if (!savePdf(doc, pdf, {}, &error))
        return {};
    return richtexttest::pdfWord(richtexttest::pdfWords(pdf), text);
}

} // namespace

TEST(RichTextTableSpacing, EmptyParagraphAfterTableKeepsOneLineInThePdf)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils assenti";
    RichDocument empty, filled;
    ASSERT_TRUE(readRtf(tableThenTitle(""), empty));
    ASSERT_TRUE(readRtf(tableThenTitle("x"), filled));
    const richtexttest::PdfWord cell = wordInPdf(empty, QStringLiteral("Codice"));
    const richtexttest::PdfWord title = wordInPdf(empty, QStringLiteral("TITOLO"));
    const richtexttest::PdfWord titleAfterText = wordInPdf(filled, QStringLiteral("TITOLO"));
    ASSERT_FALSE(title.box.isEmpty());
    // The title stands where it stands after a line of text: one line below the table.
    EXPECT_NEAR(title.box.top(), titleAfterText.box.top(), 0.1);
    EXPECT_GT(title.box.top() - cell.box.bottom(), cell.box.height());
}

TEST(RichTextTableSpacing, BlankLineKeptWhenInsertedAndNotWrittenToTheRtf)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(tableThenTitle(""), doc));
    const QByteArray written = writeRtf(doc);
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(writeRtf(again), written);
    EXPECT_TRUE(written.contains("\\row\n\\pard\\plain\\f0\\fs22\\par\n")) << written.toStdString();
    // Inserted into a document, as the composition does, the line is kept too.
    TextControlModel m;
    m.setText(QStringLiteral("inizio"));
    m.setSelStart(6);
    ASSERT_TRUE(m.loadRtf(tableThenTitle(""), true, nullptr));
    RichDocument reference;
    ASSERT_TRUE(readRtf(tableThenTitle("x"), reference));
    QTextDocument* body = m.document().body();
    QTextDocument* ref = reference.body();
    PageLayout::apply(body, m.document().page);
    PageLayout::apply(ref, reference.page);
    const QTextBlock title = body->findBlock(body->find(QStringLiteral("TITOLO")).selectionStart());
    const QTextBlock refTitle = ref->findBlock(ref->find(QStringLiteral("TITOLO")).selectionStart());
    EXPECT_EQ(body->documentLayout()->blockBoundingRect(title).top(), ref->documentLayout()->blockBoundingRect(refTitle).top());
}

namespace {

double titleTop(const RichDocument& doc)
{
    QTextDocument* body = doc.body();
    PageLayout::apply(body, doc.page);
    const QTextBlock title = body->findBlock(body->find(QStringLiteral("TITOLO")).selectionStart());
    return body->documentLayout()->blockBoundingRect(title).top();
}

double referenceTitleTop(const QByteArray& between)
{
    RichDocument reference;
    return readRtf(tableThenTitle(between), reference) ? titleTop(reference) : -1;
}

class RichTextTableSpacingControl : public RichTextViewFixture {};

} // namespace

TEST_F(RichTextTableSpacingControl, SpacingFollowsTheEditOfTheLineAfterTheTable)
{
    ASSERT_TRUE(model().loadRtf(tableThenTitle(""), false, nullptr));
    const RichDocument& doc = model().document();
    const double withText = referenceTitleTop("x");
    const double empty = referenceTitleTop("");
    ASSERT_NEAR(titleTop(doc), empty, 0.01);
    // The caret into the empty line, then a letter: the line holds text now,
    // the title goes one line down only once.
    model().setSelStart(doc.body()->find(QStringLiteral("TITOLO")).selectionStart() - 1);
    type(QStringLiteral("x"));
    EXPECT_NEAR(titleTop(doc), withText, 0.01);
    // Emptied again, it is the blank line it was.
    QTest::keyClick(control, Qt::Key_Backspace);
    EXPECT_NEAR(titleTop(doc), empty, 0.01);
    // One undo brings back the letter with its spacing.
    QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.body()->findBlock(doc.body()->find(QStringLiteral("TITOLO")).selectionStart() - 1).text(),
              QStringLiteral("x"));
    EXPECT_NEAR(titleTop(doc), withText, 0.01);
    // A new paragraph typed right after the table is a blank line before the text.
    model().setSelStart(doc.body()->find(QStringLiteral("x")).selectionStart());
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_NEAR(titleTop(doc), referenceTitleTop("\\par x"), 0.01);
    EXPECT_GT(titleTop(doc), withText);
}
