// The caret and the selection stand on the characters they mark, wherever
// the layout puts a paragraph's lines (indents, cells, tall lines).
#include "richtext/PageLayout.h"
#include "richtext/Rtf.h"
#include "richtext/TextGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace richtext;

TEST(RichTextGeometry, CaretAndSelectionStandOnTheirCharacters)
{
    struct Case {
        const char* name;
        QByteArray paragraph;
    };
    const Case cases[] = {
        {"plain", "\\pard Semplice testo\\par"},
        {"indented", "\\pard\\li1440\\fi720 Rientrato di un pollice\\par"},
        {"right indent, centred", "\\pard\\qc\\ri2000 Centrato nel suo spazio\\par"},
        {"exact line height", "\\pard\\sl-1440\\slmult0 Riga alta un pollice\\par"},
        {"space before", "\\pard\\sb600 Spazio prima del paragrafo\\par"},
        {"cell", "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell\\pard\\intbl\\li300 Nella cella\\cell\\row\\pard\\par"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichDocument doc;
        ASSERT_TRUE(readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Prima\\par " + c.paragraph + "}", doc));
        PageLayout::apply(doc.body(), doc.page);
        QTextDocument* body = doc.body();
        const QTextBlock block = body->findBlock(body->toPlainText().lastIndexOf(QLatin1Char(' ')));
        ASSERT_GT(block.length(), 4);
        for (int pos = block.position(); pos < block.position() + block.length() - 1; ++pos) {
            const QRectF caret = caretRectAt(body, pos);
            EXPECT_EQ(body->documentLayout()->hitTest(caret.center(), Qt::FuzzyHit), pos) << pos;
            const QList<QRectF> rects = selectionRects(body, pos, pos + 1);
            ASSERT_EQ(rects.size(), 1) << pos;
            EXPECT_EQ(body->documentLayout()->hitTest(rects.first().center(), Qt::ExactHit), pos) << pos;
            EXPECT_NEAR(rects.first().top(), caret.top(), 0.01) << pos;
        }
    }
}
