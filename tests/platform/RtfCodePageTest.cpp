// Bytes of RTF text (\'hh and raw) are read in the code page of the document
// and of the current font.
#include "richtext/Rtf.h"

#include "RtfTestText.h"

#include <QTextCursor>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

struct CodePageCase {
    const char* name;
    QByteArray rtf;
    QString text;
};


} // namespace

TEST(RtfCodePage, BytesAreReadInTheirCodePage)
{
    const CodePageCase cases[] = {
        {"ansicpg1250", "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 \\'9eivnosti\\par}",
         QStringLiteral("živnosti")},
        {"fcharset204", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                        "\\f0 a {\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} \\'e8\\par}",
         QStringLiteral("a Привет è")},
        {"fcharset238 raw bytes", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\f0 \x9e\xe1k\\par}",
         QStringLiteral("žák")},
        {"pc 437", "{\\rtf1\\pc \\'81ber caf\\'82 \\'c9\\'cd\\'bb\\par}", QStringLiteral("über café ╔═╗")},
        {"pca 850", "{\\rtf1\\pca \\'a0\\'90\\par}", QStringLiteral("áÉ")},
        {"Shift-JIS pairs", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0\\'82\\'a2"
                            "\\'93\\'fa\\'96\\'7b\\par}",
         QStringLiteral("あい日本")},
        {"unicode fallback skipped", "{\\rtf1\\ansi\\ansicpg1251\\uc1\\u1055\\'cf\\'f0\\par}", QStringLiteral("Пр")},
        {"Symbol bullet", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0{\\f1 \\'b7}\\tab voce\\par}",
         QStringLiteral("•\tvoce")},
        {"Symbol by name", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3 Symbol;}}{\\f3 \\'b7} a\\par}", QStringLiteral("• a")},
        {"cp1252 by default", "{\\rtf1\\ansi \\'80 citt\\'e0\\par}", QStringLiteral("€ città")},
        {"Mac Japanese", "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fcharset78 Osaka;}{\\f1 Arial;}}\\f0 \\'93\\'fa\\'96\\'7b"
                         "{\\f1 \\'8c\\'ea}\\par}",
         QStringLiteral("日本語")},
        {"Wingdings bytes and glyphs", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}{\\f2 Wingdings;}{\\f3 Wingdings 2;}}"
                                       "{\\f1 \\'a7v\\'d8\\'fc\\'21}{\\f2\\u-3929?}{\\f3\\u-3929?}{\\f0\\u-3929?}\\par}",
         QStringLiteral("▪❖➢✓\uf021▪\uf0a7\uf0a7")},
        {"Symbol glyph", "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\u-3913?\\par}", QStringLiteral("•")},
        {"Symbol letters and signs", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 R {\\f1 \\'b3} 25 MPa, "
                                     "{\\f1 \\'b1}2 mm, 10 {\\f1 m}m, 5 {\\f1 W}, {\\f1 a\\'b4b\\'a3p}\\par}",
         QStringLiteral("R ≥ 25 MPa, ±2 mm, 10 μm, 5 Ω, α×β≤π")},
        // A Western font is cp1252 in a document of any code page; a font
        // that names no charset follows the document.
        {"fcharset0 in a Central European document",
         "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Arial;}}\\f0 citt\\'e0 perch\\'e9 pi\\'f9 "
         "{\\f1 \\'9eivnosti}\\par}",
         QStringLiteral("città perché più živnosti")},
        {"fcharset0 in a Japanese document",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset1 MS Mincho;}}\\f0 citt\\'e0 "
         "perch\\'e9 pi\\'f9 {\\f1 \\'93\\'fa\\'96\\'7b}\\par}",
         QStringLiteral("città perché più 日本")},
        {"Wingdings named with \\fcharset0 keeps its bytes", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Wingdings;}}\\f0 \\'a7v\\par}",
         QStringLiteral("§v")},
    };
    for (const CodePageCase& c : cases)
        EXPECT_EQ(richtexttest::rtfBodyText(c.rtf), c.text) << c.name;
}

TEST(RtfCodePage, WrittenBackAsUnicodeAndReadTheSame)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\par}", doc));
    const QByteArray written = writeRtf(doc);
    RichDocument again;
    ASSERT_TRUE(readRtf(written, again));
    EXPECT_EQ(again.body()->toPlainText(), QStringLiteral("При"));
    EXPECT_EQ(writeRtf(again), written);
}

TEST(RtfCodePage, FontNamedWithItsScriptIsItsFamily)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Times New Roman CYR;}{\\f1\\fcharset161 Arial Greek;}"
                        "{\\f2 Courier New (Hebrew);}{\\f3 CE;}}\\f0 a\\f1 b\\f2 c\\f3 d\\par}",
                        doc));
    QTextCursor c(doc.body());
    QStringList families;
    for (int pos = 1; pos <= 4; ++pos) {
        c.setPosition(pos);
        families << c.charFormat().fontFamilies().toStringList().value(0);
    }
    EXPECT_EQ(families, (QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                                     QStringLiteral("Courier New"), QStringLiteral("CE")}));
}
