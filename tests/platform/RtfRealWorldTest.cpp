// What word processors put in RTF beyond plain paragraphs: footnotes, hidden
// text, lists without their labels, shapes and text boxes, metafiles.
#include "richtext/Rtf.h"

#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

QString bodyText(const QByteArray& rtf)
{
    RichDocument doc;
    if (!readRtf(rtf, doc))
        return QStringLiteral("<errore>");
    return doc.body()->toPlainText();
}

} // namespace

TEST(RtfRealWorld, FootnoteTextFollowsItsParagraph)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Il prezzo{\\super\\chftn}"
                        "{\\footnote\\pard\\plain\\f0\\fs20{\\super\\chftn} IVA esclusa.\\par}"
                        " vale per il 2026.\\par Altro{\\super\\chftn}{\\footnote{\\super\\chftn} Seconda"
                        "\\par nota.} testo\\par}",
                        doc));
    EXPECT_EQ(doc.body()->toPlainText(),
              QStringLiteral("Il prezzo1 vale per il 2026. [1 IVA esclusa.]\nAltro2 testo [2 Seconda nota.]"));
    // The mark and the note's number are superscript, the note's text is not.
    const QTextBlock first = doc.body()->begin();
    int superscripts = 0;
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript) {
            EXPECT_EQ(f.text(), QStringLiteral("1"));
            ++superscripts;
        }
    }
    EXPECT_EQ(superscripts, 2);
    // Written and read again, the text stays.
    RichDocument again;
    ASSERT_TRUE(readRtf(writeRtf(doc), again));
    EXPECT_EQ(again.body()->toPlainText(), doc.body()->toPlainText());
}

TEST(RtfRealWorld, HiddenTextIsNotShown)
{
    EXPECT_EQ(bodyText("{\\rtf1 visibile{\\v  nascosto} sempre\\v  via\\v0  qui\\par}"),
              QStringLiteral("visibile sempre qui"));
}
