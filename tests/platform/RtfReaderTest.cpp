// What the reader puts into the document: formats, tables, pictures, fields,
// footer and page, and how it copes with what real texts contain.
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"
#include "richtext/RtfTableDepth.h"

#include "RtfTestText.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QTextCharFormat formatAt(QTextDocument* doc, int position)
{
    QTextCursor c(doc);
    c.setPosition(position + 1);
    return c.charFormat();
}

QString text(const RichDocument& doc) { return doc.body()->toPlainText(); }

QTextTable* firstTable(QTextDocument* doc)
{
    for (QTextFrame* f : doc->rootFrame()->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    }
    return nullptr;
}

} // namespace

TEST(RtfReader, CharacterFormats)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                        "a{\\f1\\fs30\\b\\i\\ul\\strike\\cf1\\highlight2 X}{\\super 2}{\\sub 3}{\\b\\b0 n}}",
                        doc));
    EXPECT_EQ(text(doc), QStringLiteral("aX23n"));
    const QTextCharFormat a = formatAt(doc.body(), 0);
    EXPECT_EQ(a.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(a.fontPointSize(), 12.0);
    EXPECT_LT(a.fontWeight(), int(QFont::DemiBold));
    const QTextCharFormat x = formatAt(doc.body(), 1);
    EXPECT_EQ(x.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(x.fontPointSize(), 15.0);
    EXPECT_EQ(x.fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(x.fontItalic());
    EXPECT_TRUE(x.fontUnderline());
    EXPECT_TRUE(x.fontStrikeOut());
    EXPECT_EQ(x.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(x.background().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatAt(doc.body(), 2).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatAt(doc.body(), 3).verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_LT(formatAt(doc.body(), 4).fontWeight(), int(QFont::DemiBold));
}

TEST(RtfReader, ParagraphFormatsInLayoutUnits)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 \\pard\\qj\\li567\\ri283\\fi-283\\sb120\\sa240\\sl-360\\slmult0"
                        "\\tx800\\tqr\\tx9850\\tqc\\tx5000\\tqdec\\tx7000 uno\\par"
                        "\\pard\\sl360\\slmult1\\box\\brdrs\\brdrw15\\brsp40 due\\page tre\\par}",
                        doc));
    ASSERT_EQ(doc.body()->blockCount(), 3);
    const QTextBlockFormat f = doc.body()->begin().blockFormat();
    EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(f.leftMargin(), twipsToIndent(567));
    EXPECT_DOUBLE_EQ(f.rightMargin(), twipsToIndent(283));
    EXPECT_DOUBLE_EQ(f.textIndent(), twipsToIndent(-283));
    EXPECT_DOUBLE_EQ(f.topMargin(), twipsToLength(120));
    EXPECT_DOUBLE_EQ(f.bottomMargin(), twipsToLength(240));
    EXPECT_EQ(f.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    EXPECT_DOUBLE_EQ(f.lineHeight(), twipsToLength(360));
    // In order of position, with the stop at the hanging indent (567).
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    ASSERT_EQ(tabs.size(), 5);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    // Counted from where the first line starts (567 - 283).
    EXPECT_DOUBLE_EQ(tabs[0].position, twipsToLength(567 - 284));
    EXPECT_EQ(tabs[1].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(tabs[1].position, twipsToLength(800 - 284));
    EXPECT_EQ(tabs[2].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
    EXPECT_EQ(tabs[4].type, QTextOption::RightTab);
    const QTextBlockFormat g = doc.body()->begin().next().blockFormat();
    EXPECT_EQ(g.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_DOUBLE_EQ(g.lineHeight(), 150.0);
    EXPECT_EQ(g.intProperty(ParagraphBorderSides), 15);
    EXPECT_DOUBLE_EQ(g.doubleProperty(ParagraphBorderWidth), 0.75);
    EXPECT_DOUBLE_EQ(g.doubleProperty(ParagraphBorderSpace), 2.0);
    const QTextBlock third = doc.body()->lastBlock();
    EXPECT_EQ(third.text(), QStringLiteral("tre"));
    EXPECT_TRUE(third.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST(RtfReader, TableWithWidthsBordersAndPadding)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 prima\\par"
                        "\\trowd\\trgaph70\\trleft-70\\clbrdrt\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw10\\cellx930"
                        "\\clpadl100\\clpadfl3\\cellx8930"
                        "\\pard\\intbl A1\\cell B1\\par B1bis\\cell\\row"
                        "\\trowd\\trgaph70\\trleft-70\\cellx930\\cellx8930\\pard\\intbl A2\\cell B2\\cell\\row"
                        "\\pard dopo\\par}",
                        doc));
    QTextTable* t = firstTable(doc.body());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), twipsToLength(1000));
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), twipsToLength(8000));
    const QTextTableCellFormat a1 = t->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_DOUBLE_EQ(a1.topBorder(), twipsToLength(20));
    EXPECT_DOUBLE_EQ(a1.bottomBorder(), twipsToLength(10));
    EXPECT_DOUBLE_EQ(a1.leftBorder(), 0.0);
    EXPECT_DOUBLE_EQ(a1.leftPadding(), twipsToLength(70));
    EXPECT_DOUBLE_EQ(t->cellAt(0, 1).format().toTableCellFormat().leftPadding(), twipsToLength(100));
    QTextCursor b1 = t->cellAt(0, 1).firstCursorPosition();
    b1.setPosition(t->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    EXPECT_EQ(b1.selectedText(), QStringLiteral("B1") + QChar(QChar::ParagraphSeparator) + QStringLiteral("B1bis"));
    EXPECT_EQ(doc.body()->begin().text(), QStringLiteral("prima"));
    EXPECT_EQ(doc.body()->lastBlock().text(), QStringLiteral("dopo"));
}

TEST(RtfReader, NestedTableInWordForm)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl fuori\\cell"
                        "\\pard\\intbl\\itap2 dentro\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\nestrow}"
                        "{\\nonesttables\\par}\\pard\\intbl\\itap1 ancora\\cell\\row\\pard\\par}",
                        doc));
    QTextTable* outer = firstTable(doc.body());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->columns(), 2);
    QTextTable* inner = nullptr;
    for (QTextFrame* f : outer->childFrames())
        inner = qobject_cast<QTextTable*>(f);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("dentro"));
    EXPECT_FALSE(text(doc).contains(QStringLiteral("\n\n\n")));
}

namespace {

// How deep the tables of the frame nest.
int nestingOf(QTextFrame* frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, nestingOf(child));
    return deepest + (qobject_cast<QTextTable*>(frame) ? 1 : 0);
}

QString innermostCellText(QTextDocument* doc)
{
    QTextFrame* frame = doc->rootFrame();
    while (!frame->childFrames().isEmpty())
        frame = frame->childFrames().first();
    QTextCursor c(doc);
    c.setPosition(frame->firstPosition());
    c.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' ')).simplified();
}

} // namespace

TEST(RtfReader, TablesNestDeeperThanTheLayoutNestsOnlyAsTheirCellsParagraphs)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf(richtexttest::nestedTablesRtf(kMaxLayoutNesting + 2), doc));
    EXPECT_EQ(nestingOf(doc.body()->rootFrame()), kMaxLayoutNesting);
    // The innermost table's cell holds the deeper cells' words in their order.
    const int n = kMaxLayoutNesting;
    EXPECT_EQ(innermostCellText(doc.body()), QStringLiteral("Livello %1. Livello %2. Livello %3. Fine %3. Fine %2. Fine %1.")
                                                 .arg(n)
                                                 .arg(n + 1)
                                                 .arg(n + 2));
    // A table as deep as the layout nests stays a table.
    RichDocument kept;
    ASSERT_TRUE(readRtf(richtexttest::nestedTablesRtf(kMaxLayoutNesting), kept));
    EXPECT_EQ(nestingOf(kept.body()->rootFrame()), kMaxLayoutNesting);
    EXPECT_EQ(writeRtf(kept).count("\\nestrow"), kMaxLayoutNesting - 1);

    // Pasted into a cell, tables nest no deeper counting the tables around it.
    QTextCursor inner(kept.body());
    inner.setPosition(kept.body()->find(QStringLiteral("Livello 2.")).position());
    ASSERT_TRUE(insertRtf(richtexttest::nestedTablesRtf(3), inner));
    EXPECT_EQ(nestingOf(kept.body()->rootFrame()), kMaxLayoutNesting);
    EXPECT_TRUE(kept.body()->toPlainText().contains(QStringLiteral("Fine 3.")));
}

TEST(RtfReader, PictureKeepsItsBytesAndScaledSize)
{
    const QByteArray bytes = png(8, 4);
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw8\\pich4\\picwgoal2000\\pichgoal1000"
                        "\\picscalex50\\picscaley200\n"
                        + bytes.toHex().insert(10, "\r\n") + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b}",
                        doc));
    EXPECT_EQ(text(doc).size(), 3);
    const QTextCharFormat f = formatAt(doc.body(), 1);
    ASSERT_TRUE(f.isImageFormat());
    const QTextImageFormat image = f.toImageFormat();
    EXPECT_DOUBLE_EQ(image.width(), twipsToLength(1000));
    EXPECT_DOUBLE_EQ(image.height(), twipsToLength(2000));
    EXPECT_EQ(doc.body()->resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray(), bytes);
}

TEST(RtfReader, PicturesThatCannotBeShownAreLeftOut)
{
    // A PNG header claiming 100000 x 100000 pixels, and bytes that are no picture.
    QByteArray huge = png(1, 1);
    huge[16] = 0; huge[17] = 1; huge[18] = char(0x86); huge[19] = char(0xa0);
    huge[20] = 0; huge[21] = 1; huge[22] = char(0x86); huge[23] = char(0xa0);
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 a{\\pict\\pngblip " + huge.toHex() + "}{\\pict\\pngblip 0011}{\\pict\\emfblip}b}", doc));
    EXPECT_EQ(text(doc), QStringLiteral("ab"));
}

TEST(RtfReader, FooterWithPageFieldAndPageSetup)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\paperw11906\\paperh16837\\margl1417\\margr2835\\margt1644\\margb793"
                        "{\\header\\pard intestazione\\par}"
                        "{\\footer\\pard\\tqr\\tx10050\\fs16 Piede\\tab Pagina n. {\\field{\\*\\fldinst { PAGE }}{\\fldrslt {7}}}\\par}"
                        "{\\footerl\\pard sinistra\\par}"
                        "corpo\\par}",
                        doc));
    EXPECT_EQ(text(doc), QStringLiteral("corpo"));
    EXPECT_EQ(doc.footer()->toPlainText(), QStringLiteral("Piede\tPagina n. 7"));
    EXPECT_TRUE(formatAt(doc.footer(), 16).boolProperty(PageNumberField));
    EXPECT_FALSE(formatAt(doc.footer(), 15).boolProperty(PageNumberField));
    EXPECT_EQ(doc.page, (PageSetup{11906, 16837, 1417, 2835, 1644, 793}));

    // Without a shown number the field still gets a character; \chpgn is one too.
    ASSERT_TRUE(readRtf("{\\rtf1{\\footer n. {\\field{\\*\\fldinst PAGE \\\\* MERGEFORMAT}{\\fldrslt }} di \\chpgn\\par}x\\par}", doc));
    EXPECT_EQ(doc.footer()->toPlainText(), QStringLiteral("n. 1 di 1"));
    EXPECT_TRUE(formatAt(doc.footer(), 3).boolProperty(PageNumberField));
    EXPECT_TRUE(formatAt(doc.footer(), 8).boolProperty(PageNumberField));
    EXPECT_EQ(doc.page, PageSetup());

    // Other fields keep their shown text only.
    ASSERT_TRUE(readRtf("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt sito}}\\par}", doc));
    EXPECT_EQ(text(doc), QStringLiteral("sito"));
    EXPECT_FALSE(formatAt(doc.body(), 0).boolProperty(PageNumberField));
}

TEST(RtfReader, UnicodeEscapesAndTheirFallbacks)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 a\\u8364?b{\\uc2\\u937\\'80\\'80c}{\\uc0\\u945 d}\\u-10179?\\u-8704?e\\u8220 ff}", doc));
    EXPECT_EQ(text(doc), QStringLiteral("a€bΩcαd") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("e“f"));
}

TEST(RtfReader, RawLineEndsAnd8BitBytes)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Ar\r\nial;}}\r\n\\f0 caff\xe8 ab\r\ncd \x80 \\b\r\nx\\b0\r\ny\\\r\nz\\par}", doc));
    EXPECT_EQ(text(doc), QStringLiteral("caffè abcd € xy\nz"));
    EXPECT_EQ(formatAt(doc.body(), 0).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_EQ(formatAt(doc.body(), 13).fontWeight(), int(QFont::Bold));
    EXPECT_LT(formatAt(doc.body(), 14).fontWeight(), int(QFont::DemiBold));
}

TEST(RtfReader, UnknownDestinationsAndWordsAreSkipped)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1{\\info{\\title segreto}{\\author chi}}{\\stylesheet{\\s0 Normal;}}"
                        "{\\*\\generator prog;}{\\*\\nuovo {annidato} testo}\\nuovaparola visibile"
                        "{\\*\\bkmkstart m}{\\pnseclvl1\\pnlcltr{\\pntxtb x}}{\\object{\\*\\objdata 00}{\\*\\objalias y}{\\result  r}} e basta\\par}",
                        doc));
    // What an object shows (its result) is text like any other.
    EXPECT_EQ(text(doc), QStringLiteral("visibile r e basta"));
}

TEST(RtfReader, TextSplicedAfterParAndNestedFragments)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 a\\par b}", doc));
    EXPECT_EQ(text(doc), QStringLiteral("a\nb"));
    ASSERT_TRUE(readRtf("{\\rtf1 a\\par\\pard\\itap0 }", doc));
    EXPECT_EQ(text(doc), QStringLiteral("a"));
    ASSERT_TRUE(readRtf("{\\rtf1 testo\\par VALORE\\par\nriga\\par\\pard\\itap0 }", doc));
    EXPECT_EQ(text(doc), QStringLiteral("testo\nVALORE\nriga"));

    ASSERT_TRUE(readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 uno\\par"
                        "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\b due\\par}"
                        "tre\\par}",
                        doc));
    EXPECT_EQ(text(doc), QStringLiteral("uno\ndue\ntre"));
    EXPECT_EQ(formatAt(doc.body(), 4).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(formatAt(doc.body(), 4).fontWeight(), int(QFont::Bold));
    EXPECT_EQ(formatAt(doc.body(), 8).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_LT(formatAt(doc.body(), 8).fontWeight(), int(QFont::DemiBold));
}

TEST(RtfReader, WordProcessorHabits)
{
    // Header groups, revision ids, list numbers and a table whose row is
    // defined again inside a group just before \row.
    RichDocument doc;
    ASSERT_TRUE(readRtf(
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch0"
        "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}"
        "{\\f1\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}}"
        "{\\colortbl;\\red0\\green0\\blue0;}{\\*\\defchp \\fs22}{\\stylesheet{\\ql \\fs24 \\snext0 Normal;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext \\'01\\u-3913 ?;}{\\levelnumbers;}}}}"
        "{\\*\\rsidtbl \\rsid123}{\\*\\generator Word 16;}{\\info{\\title Titolo}{\\author Autore}}"
        "{\\*\\xmlnstbl {\\xmlns1 http://x}}\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1417\\margb1134"
        "\\sectd \\ltrsect\\linex0\\sectdefaultcl\\sftnbj "
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
        "\\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 \\fs24\\lang1040\\langfe1033\\cgrid\\langnp1040\\langfenp1033 "
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\b\\insrsid123 Titolo}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid123 \\par }"
        "{\\listtext\\pard\\plain\\ltrpar \\f3\\insrsid123 \\loch\\af3\\dbch\\af0\\hich\\f3 \\'b7\\tab}"
        "\\pard \\ltrpar\\ql \\fi-360\\li720\\ri0\\ls1\\ilvl0\\itap0 {\\hich\\af1\\dbch\\af31505\\loch\\f1 voce}{\\par }"
        "\\trowd \\irow0\\irowband0\\lastrow \\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
        "\\trftsWidth1\\tblind0\\tblindtype3 \\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
        "\\clbrdrr\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth4788\\clshdrawnil \\cellx4680\\clvertalt\\clbrdrt\\brdrs\\brdrw10 "
        "\\cltxlrtb\\clftsWidth3\\clwWidth4788\\clshdrawnil \\cellx9468"
        "\\pard \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0 "
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid123 A\\cell B\\cell }"
        "\\pard \\ltrpar\\ql \\li0\\ri0\\sa200\\sl276\\slmult1\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0 "
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid123 \\trowd \\irow0\\irowband0\\lastrow \\ltrrow\\ts11\\trgaph108\\trleft-108"
        "\\clbrdrt\\brdrs\\brdrw10 \\cellx4680\\clbrdrt\\brdrs\\brdrw10 \\cellx9468\\row }"
        "\\pard \\ltrpar\\ql \\li0\\ri0\\sa200\\itap0 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid123 Fine\\par }"
        "{\\*\\themedata 504b0304}{\\*\\datastore 0105}}",
        doc));
    EXPECT_EQ(text(doc), QStringLiteral("Titolo\n\u00b7\tvoce\nA\nB\nFine"));
    EXPECT_EQ(formatAt(doc.body(), 0).fontWeight(), int(QFont::Bold));
    EXPECT_EQ(formatAt(doc.body(), 0).fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_EQ(formatAt(doc.body(), 9).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(doc.body()->begin().next().blockFormat().leftMargin(), twipsToIndent(720));
    QTextTable* t = firstTable(doc.body());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 1);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_DOUBLE_EQ(t->format().columnWidthConstraints().value(0).rawValue(), twipsToLength(4788));
    EXPECT_DOUBLE_EQ(t->cellAt(0, 1).format().toTableCellFormat().topBorder(), twipsToLength(10));
    EXPECT_EQ(doc.page.marginTop, 1417);
}

TEST(RtfReader, LoadedDocumentIsUnmodifiedWithoutUndo)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 a\\par}", doc));
    EXPECT_FALSE(doc.body()->isModified());
    EXPECT_FALSE(doc.body()->isUndoAvailable());
    EXPECT_TRUE(doc.body()->isUndoRedoEnabled());
}

TEST(RtfInsert, PasteBreaksTheBlockWhereTheFragmentHasParagraphs)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 ABCD\\par}", doc));
    QTextCursor cursor(doc.body());
    cursor.setPosition(2);
    ASSERT_TRUE(insertRtf("{\\rtf1 {\\b x}\\par y\\par}", cursor));
    EXPECT_EQ(text(doc), QStringLiteral("ABx\ny\nCD"));
    EXPECT_EQ(cursor.position(), 6);
    EXPECT_EQ(formatAt(doc.body(), 2).fontWeight(), int(QFont::Bold));
    doc.body()->undo();
    EXPECT_EQ(text(doc), QStringLiteral("ABCD"));

    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    ASSERT_TRUE(insertRtf("{\\rtf1 xyz}", cursor));
    EXPECT_EQ(text(doc), QStringLiteral("AxyzD"));
    EXPECT_EQ(cursor.position(), 4);
}

TEST(RtfInsert, TableInTheMiddleOfText)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 ABCD\\par}", doc));
    QTextCursor cursor(doc.body());
    cursor.setPosition(2);
    ASSERT_TRUE(insertRtf("{\\rtf1\\trowd\\cellx1000\\pard\\intbl c\\cell\\row\\pard}", cursor));
    ASSERT_NE(firstTable(doc.body()), nullptr);
    EXPECT_EQ(doc.body()->begin().text(), QStringLiteral("AB"));
    EXPECT_EQ(doc.body()->lastBlock().text(), QStringLiteral("CD"));
    EXPECT_EQ(cursor.block().text(), QStringLiteral("CD"));
}

TEST(RtfInsert, PictureBecomesAResourceOfTheHostDocument)
{
    const QByteArray bytes = png(3, 3);
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 AB\\par}", doc));
    QTextCursor cursor(doc.body());
    cursor.setPosition(1);
    ASSERT_TRUE(insertRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal300\\pichgoal300 " + bytes.toHex() + "}}", cursor));
    EXPECT_EQ(cursor.position(), 2);
    const QTextCharFormat f = formatAt(doc.body(), 1);
    ASSERT_TRUE(f.isImageFormat());
    EXPECT_EQ(doc.body()->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).toByteArray(), bytes);
    EXPECT_TRUE(writeRtf(doc).contains(bytes.toHex()));
}

TEST(RtfInsert, RefusedFragmentChangesNothing)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 ABCD\\par}", doc));
    QTextCursor cursor(doc.body());
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    RtfError error = RtfError::Ok;
    EXPECT_FALSE(insertRtf("{\\rtf1 \\'zz}", cursor, &error));
    EXPECT_EQ(error, RtfError::HexInvalid);
    EXPECT_FALSE(insertRtf("testo semplice", cursor, &error));
    EXPECT_EQ(error, RtfError::NotRtf);
    EXPECT_EQ(text(doc), QStringLiteral("ABCD"));
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("BC"));
}

TEST(RtfRange, SelectionIsWrittenWithItsFormats)
{
    RichDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 uno {\\b due} tre\\par quattro\\par}", doc));
    const QByteArray part = writeRtfRange(doc, 4, 7);
    EXPECT_TRUE(part.endsWith("\\b due\\par }")) << part.constData();
    RichDocument back;
    ASSERT_TRUE(readRtf(part, back));
    EXPECT_EQ(text(back), QStringLiteral("due"));
    EXPECT_EQ(formatAt(back.body(), 0).fontWeight(), int(QFont::Bold));
    // The whole body written as a range is the document without its footer.
    EXPECT_EQ(writeRtfRange(doc, 0, doc.body()->characterCount()), writeRtf(doc));
}

TEST(RtfErrors, EveryErrorHasAnItalianText)
{
    for (RtfError e : {RtfError::UnexpectedEof, RtfError::HexInvalid, RtfError::NotRtf, RtfError::TooLarge, RtfError::TooDeep, RtfError::BadControlWord})
        EXPECT_FALSE(rtfErrorText(e).isEmpty()) << int(e);
    EXPECT_TRUE(rtfErrorText(RtfError::Ok).isEmpty());
    EXPECT_EQ(rtfErrorText(RtfError::NotRtf), QStringLiteral("Il testo non è in formato RTF."));
}
