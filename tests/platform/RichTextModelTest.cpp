#include "richtext/RichFormat.h"
#include "richtext/TextControlModel.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using richtext::TextControlModel;

namespace {

// "Alfa beta\r\nGamma" : positions 0..15, the break is one character.
void fill(TextControlModel& m, const QString& text = QStringLiteral("Alfa beta\r\nGamma"))
{
    m.setText(text);
}

} // namespace

TEST(RichTextModel, ParagraphBreakIsOneCharacterAndTextUsesCrLf)
{
    TextControlModel m;
    fill(m);
    EXPECT_EQ(m.textLength(), 15);
    EXPECT_EQ(m.text(), QStringLiteral("Alfa beta\r\nGamma"));
    m.setSelStart(10);
    m.setSelLength(5);
    EXPECT_EQ(m.selText(), QStringLiteral("Gamma"));
}

TEST(RichTextModel, SelectionClampingAndMinusOneRules)
{
    struct Case {
        int start;
        int length;
        int wantStart;
        int wantLength;
    };
    // Text of 15 positions; the caret starts at 3 before every case.
    const Case cases[] = {
        {0, 4, 0, 4},     // plain selection
        {100, 0, 15, 0},  // start beyond the end goes to the end
        {10, 100, 10, 5}, // length beyond the end stops there
        {2, -1, 2, 13},   // -1 selects to the end
        {0, -1, 0, 15},   // select all
        {-1, 0, 3, 0},    // negative start leaves the caret where it is
        {-1, 2, 3, 2},
        {15, 1, 15, 0},
    };
    for (const Case& c : cases) {
        TextControlModel m;
        fill(m);
        m.setSelStart(3);
        m.setSelStart(c.start);
        m.setSelLength(c.length);
        EXPECT_EQ(m.selStart(), c.wantStart) << c.start << "," << c.length;
        EXPECT_EQ(m.selLength(), c.wantLength) << c.start << "," << c.length;
    }
}

TEST(RichTextModel, SelStartCollapsesTheSelection)
{
    TextControlModel m;
    fill(m);
    m.setSelStart(1);
    m.setSelLength(3);
    m.setSelStart(5);
    EXPECT_EQ(m.selLength(), 0);
}

TEST(RichTextModel, SelTextReplacesSelectionAndLeavesCaretAfterIt)
{
    TextControlModel m;
    fill(m);
    m.setSelStart(5);
    m.setSelLength(4);
    m.setSelText(QStringLiteral("uno\r\ndue"));
    EXPECT_EQ(m.text(), QStringLiteral("Alfa uno\r\ndue\r\nGamma"));
    EXPECT_EQ(m.selStart(), 12);
    EXPECT_EQ(m.selLength(), 0);
}

TEST(RichTextModel, FormFeedStartsANewPage)
{
    TextControlModel m;
    m.setText(QStringLiteral("uno"));
    m.setSelStart(3);
    m.setSelText(QStringLiteral("\f"));
    EXPECT_EQ(m.selStart(), 4);
    m.setSelText(QStringLiteral("due\r\ntre"));
    EXPECT_EQ(m.pageOfPosition(0), 1);
    EXPECT_EQ(m.pageOfPosition(5), 2);
    EXPECT_EQ(m.currentPages(), 2);
    // The paragraph after the new page's first one does not break again.
    EXPECT_EQ(m.document().body()->findBlock(8).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
}

TEST(RichTextModel, FindWithFlagsFromPositions)
{
    struct Case {
        const char* what;
        int start;
        int flags;
        int want;
    };
    // "Prova prova PROVA provarsi" with the caret selecting 0..5.
    const Case cases[] = {
        {"prova", 0, 0, 0},                          // case ignored by default
        {"prova", 0, richtext::FindMatchCase, 6},    // exact case
        {"prova", -1, 0, 6},                         // -1 starts after the selection
        {"PROVA", 13, 0, 18},                        // finds "prova" inside "provarsi"
        {"PROVA", 13, richtext::FindWholeWord, -1},  // but not as a whole word, and no wrap
        {"prova", 100, 0, -1},                       // beyond the end: nothing, no wrap
        {"prova", 17, richtext::FindUp, 12},         // upwards
        {"assente", 0, 16, -1},
    };
    for (const Case& c : cases) {
        TextControlModel m;
        m.setText(QStringLiteral("Prova prova PROVA provarsi"));
        m.setSelStart(0);
        m.setSelLength(5);
        const int got = m.find(QString::fromUtf8(c.what), c.start, c.flags);
        EXPECT_EQ(got, c.want) << c.what << " " << c.start << " " << c.flags;
        if (got >= 0) {
            EXPECT_EQ(m.selStart(), got);
            EXPECT_EQ(m.selLength(), int(strlen(c.what)));
        } else {
            EXPECT_EQ(m.selStart(), 0); // a failed find keeps the selection
            EXPECT_EQ(m.selLength(), 5);
        }
    }
}

TEST(RichTextModel, RepeatedFindFromInputPositionVisitsEveryMatch)
{
    TextControlModel m;
    m.setText(QStringLiteral("#X# a #X#\r\n#X#"));
    QList<int> found;
    for (int p = m.find(QStringLiteral("#X#"), -1, 16); p >= 0; p = m.find(QStringLiteral("#X#"), -1, 16))
        found << p;
    EXPECT_EQ(found, (QList<int>{0, 6, 10}));
}

TEST(RichTextModel, CharacterPropertiesReadZeroOneOrMixed)
{
    TextControlModel m;
    m.setText(QStringLiteral("uno due tre"));
    m.setSelStart(4);
    m.setSelLength(3);
    m.setFontBold(1);
    m.setFontItalic(1);
    m.setFontSize(14);
    m.setFontName(QStringLiteral("Courier New"));
    EXPECT_EQ(m.fontBold(), 1);

    struct Case {
        int start;
        int length;
        int bold;
        int size;
        QString name;
    };
    const Case cases[] = {
        {4, 3, 1, 14, QStringLiteral("Courier New")}, // all formatted
        {0, 3, 0, 10, QStringLiteral("Arial")},       // none
        {0, 7, 2, 0, QString()},                      // mixed: 2, size 0, empty name
        {2, 4, 2, 0, QString()},
    };
    for (const Case& c : cases) {
        m.setSelStart(c.start);
        m.setSelLength(c.length);
        EXPECT_EQ(m.fontBold(), c.bold) << c.start;
        EXPECT_EQ(m.fontItalic(), c.bold) << c.start;
        EXPECT_EQ(m.fontUnderline(), 0);
        EXPECT_EQ(m.fontSize(), c.size) << c.start;
        EXPECT_EQ(m.fontName(), c.name) << c.start;
    }
    // The toggle rule of the program: mixed goes to 1.
    m.setSelStart(0);
    m.setSelLength(7);
    m.setFontBold(m.fontBold() == 1 ? 0 : 1);
    EXPECT_EQ(m.fontBold(), 1);
}

TEST(RichTextModel, ColoursAreBgr)
{
    TextControlModel m;
    m.setText(QStringLiteral("rosso"));
    m.setSelStart(0);
    m.setSelLength(5);
    m.setTextBkColor(255);
    m.setForeColor(0xff0000); // blue
    QTextCursor c(m.document().body());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().background().color(), QColor(Qt::red));
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(m.textBkColor(), 255);
    EXPECT_EQ(m.foreColor(), 0xff0000);
}

TEST(RichTextModel, FormatAtCollapsedCaretAppliesToTheNextInsertion)
{
    TextControlModel m;
    m.setText(QStringLiteral("ab"));
    m.setSelStart(2);
    m.setFontBold(1);
    m.setFontSize(9);
    EXPECT_EQ(m.fontBold(), 1);
    m.setSelStart(2); // the same place keeps it
    m.setSelText(QStringLiteral("CD"));
    m.setSelStart(2);
    m.setSelLength(2);
    EXPECT_EQ(m.fontBold(), 1);
    EXPECT_EQ(m.fontSize(), 9);
    m.setSelStart(0);
    m.setSelLength(2);
    EXPECT_EQ(m.fontBold(), 0);

    // Moving the caret away drops it.
    m.setSelStart(4);
    m.setFontItalic(1);
    m.setSelStart(0);
    m.setSelStart(4);
    m.setSelText(QStringLiteral("e"));
    m.setSelStart(4);
    m.setSelLength(1);
    EXPECT_EQ(m.fontItalic(), 0);
}

TEST(RichTextModel, ParagraphPropertiesAndFormatSelectionOff)
{
    TextControlModel m;
    m.setText(QStringLiteral("uno\r\ndue\r\ntre"));
    m.setSelStart(5);
    m.setAlignment(2);
    EXPECT_EQ(m.alignment(), 2);
    m.setSelStart(0);
    m.setSelLength(-1);
    EXPECT_EQ(m.alignment(), -1);
    m.setSelStart(0);
    m.setFormatSelection(false);
    m.setLineSpacingT(567);
    m.setFormatSelection(true);
    for (int pos : {0, 5, 9}) {
        m.setSelStart(pos);
        EXPECT_EQ(m.lineSpacingT(), 567) << pos;
    }
}

TEST(RichTextModel, TabStops)
{
    TextControlModel m;
    m.setText(QStringLiteral("a\tb\tc"));
    m.setTabCurrent(1);
    m.setTabPos(800);
    m.setTabType(1);
    m.setTabCurrent(2);
    m.setTabPos(9850);
    m.setTabType(5);
    m.setTabCurrent(1);
    EXPECT_EQ(m.tabPos(), 800);
    EXPECT_EQ(m.tabType(), 1);
    m.setTabCurrent(2);
    EXPECT_EQ(m.tabPos(), 9850);
    EXPECT_EQ(m.tabType(), 2);
    for (int i = 14; i >= 1; --i) {
        m.setTabCurrent(i);
        m.setTabPos(0);
    }
    EXPECT_TRUE(m.document().body()->begin().blockFormat().tabPositions().isEmpty());
}

TEST(RichTextModel, ParagraphFrame)
{
    TextControlModel m;
    m.setText(QStringLiteral("riquadro"));
    m.setFrameStyle(4);
    m.setFrameLineWidth(20);
    m.setFrameDistance(50);
    EXPECT_EQ(m.frameStyle(), 4);
    EXPECT_EQ(m.document().body()->begin().blockFormat().intProperty(richtext::ParagraphBorderSides),
              richtext::BorderTop);
    EXPECT_EQ(m.frameLineWidth(), 20);
    EXPECT_EQ(m.frameDistance(), 50);
}

TEST(RichTextModel, UndoRedo)
{
    TextControlModel m;
    EXPECT_FALSE(m.canUndo());
    EXPECT_EQ(m.currentPages(), 1); // laying out is not an edit
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.document().body()->isModified());
    m.setText(QStringLiteral("base"));
    m.setSelStart(4);
    m.setSelText(QStringLiteral(" uno\r\ndue"));
    EXPECT_TRUE(m.canUndo());
    m.undo();
    EXPECT_EQ(m.text(), QStringLiteral("base"));
    m.redo();
    EXPECT_EQ(m.text(), QStringLiteral("base uno\r\ndue"));
}

TEST(RichTextModel, ClipboardCutAndPastePlainText)
{
    TextControlModel m;
    m.setText(QStringLiteral("uno due"));
    m.setSelStart(0);
    m.setSelLength(4);
    ASSERT_TRUE(m.clip(1));
    EXPECT_EQ(m.text(), QStringLiteral("due"));
    m.setSelStart(3);
    ASSERT_TRUE(m.clip(3));
    EXPECT_TRUE(m.text().startsWith(QStringLiteral("dueuno")));
    m.setSelStart(0);
    m.setSelLength(3);
    ASSERT_TRUE(m.clip(4));
    EXPECT_FALSE(m.text().startsWith(QStringLiteral("due")));
    m.setSelStart(0);
    EXPECT_FALSE(m.clip(2)); // nothing selected
}

TEST(RichTextModel, FooterEditingAndPageField)
{
    TextControlModel m;
    m.setText(QStringLiteral("corpo"));
    m.setHeaderFooter(5);
    m.headerFooterSelect(4);
    EXPECT_TRUE(m.editingFooter());
    m.setSelStart(0);
    m.setSelText(QStringLiteral("Piede\tPagina n. "));
    const int field = m.insertField(QString());
    EXPECT_EQ(m.fieldCurrent(), field);
    EXPECT_EQ(m.fieldType(field), 1);
    EXPECT_TRUE(m.setFieldType(field, 3));
    EXPECT_EQ(m.fieldType(field), 3);
    m.headerFooterSelect(0);
    EXPECT_FALSE(m.editingFooter());
    EXPECT_EQ(m.text(), QStringLiteral("corpo"));
    EXPECT_TRUE(m.document().footer()->toPlainText().startsWith(QStringLiteral("Piede\tPagina n. ")));
}
