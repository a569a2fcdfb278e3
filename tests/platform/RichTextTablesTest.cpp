#include "richtext/RtfTableDepth.h"
#include "richtext/TextControlModel.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// A model with "prima" + a table + "dopo", the table of id 7.
struct TableFixture : ::testing::Test {
    TextControlModel m;
    void SetUp() override
    {
        m.setText(QStringLiteral("prima\r\n"));
        m.setSelStart(6);
        ASSERT_EQ(m.insertTable(4, 3, -1, 7), 7);
        m.setSelText(QStringLiteral("dopo"));
    }
};

} // namespace

TEST_F(TableFixture, InsertedTableIsFoundByIdAndCaretFollowsIt)
{
    EXPECT_EQ(m.tableRows(7), 4);
    EXPECT_EQ(m.tableColumns(7), 3);
    EXPECT_EQ(m.tableRows(8), 0);
    EXPECT_TRUE(m.text().endsWith(QStringLiteral("dopo")));
    EXPECT_EQ(m.insertTable(1, 1, 0), 8); // no id: the next free one
    EXPECT_EQ(m.insertTable(0, 1, 0), 0);
    // An id used again names the newer table.
    EXPECT_EQ(m.insertTable(2, 5, 0, 7), 7);
    EXPECT_EQ(m.tableColumns(7), 5);
    EXPECT_EQ(m.insertTable(1, 1, 0), 9);
    // A table removed with its text is found no more; a new one of its id is.
    m.setText(QStringLiteral("nuovo"));
    EXPECT_EQ(m.tableRows(7), 0);
    EXPECT_EQ(m.insertTable(3, 2, -1, 7), 7);
    EXPECT_EQ(m.tableRows(7), 3);
}

TEST_F(TableFixture, TableInsertedInACellTakesTheCellsWidth)
{
    const int outer = m.cellAttribute(7, 1, 2, CellWidth);
    m.setSelStart(m.cellStart(7, 1, 2) - 1);
    ASSERT_EQ(m.insertTable(2, 3, -1, 9), 9);
    int nested = 0;
    for (int c = 1; c <= 3; ++c)
        nested += m.cellAttribute(9, 1, c, CellWidth);
    // The cell's width less its text distance on both sides.
    EXPECT_LE(nested, outer - 2 * m.cellAttribute(7, 1, 2, CellTextDistance));
    EXPECT_GT(nested, outer / 2);
}

TEST_F(TableFixture, NoTableIsInsertedDeeperThanTheLayoutNests)
{
    int id = 7;
    for (int depth = 1; depth < kMaxLayoutNesting; ++depth) {
        m.setSelStart(m.cellStart(id, 1, 1) - 1);
        id = m.insertTable(1, 1);
        ASSERT_GT(id, 0) << depth;
    }
    m.setSelStart(m.cellStart(id, 1, 1) - 1);
    EXPECT_EQ(m.insertTable(1, 1), 0);
    EXPECT_EQ(m.insertTable(1, 1, m.cellStart(id, 1, 1) - 1), 0);
    EXPECT_GT(m.insertTable(1, 1, 0), 0);
}

TEST_F(TableFixture, CellTextStartAndLength)
{
    ASSERT_TRUE(m.setCellText(7, 2, 3, QStringLiteral("abc")));
    ASSERT_TRUE(m.setCellText(7, 1, 1, QStringLiteral("x\r\ny")));
    EXPECT_EQ(m.cellText(7, 2, 3), QStringLiteral("abc"));
    EXPECT_EQ(m.cellText(7, 1, 1), QStringLiteral("x\r\ny"));
    EXPECT_EQ(m.cellLength(7, 2, 3), 3);
    EXPECT_EQ(m.cellLength(7, 1, 1), 3);
    // Cell start is 1-based: SelStart := start - 1 puts the caret in the cell.
    m.setSelStart(m.cellStart(7, 2, 3) - 1);
    m.setSelLength(m.cellLength(7, 2, 3));
    EXPECT_EQ(m.selText(), QStringLiteral("abc"));
    EXPECT_EQ(m.tableAtInputPosition(), 7);
    EXPECT_FALSE(m.setCellText(7, 5, 1, QStringLiteral("z")));
    EXPECT_EQ(m.cellStart(7, 5, 1), 0);
    // Writing again replaces the text.
    m.setCellText(7, 2, 3, QStringLiteral("d"));
    EXPECT_EQ(m.cellText(7, 2, 3), QStringLiteral("d"));
}

TEST_F(TableFixture, CellTextTakesTheFormatChosenAtTheCaretInThatCell)
{
    m.setSelStart(m.cellStart(7, 1, 2) - 1);
    m.setFontBold(1);
    m.setCellText(7, 1, 2, QStringLiteral("TITOLO"));
    m.setCellText(7, 2, 2, QStringLiteral("normale"));
    m.setSelStart(m.cellStart(7, 1, 2) - 1);
    m.setSelLength(6);
    EXPECT_EQ(m.fontBold(), 1);
    m.setSelStart(m.cellStart(7, 2, 2) - 1);
    m.setSelLength(7);
    EXPECT_EQ(m.fontBold(), 0);
}

TEST_F(TableFixture, CellAttributes)
{
    EXPECT_TRUE(m.setCellAttribute(7, 0, 2, CellWidth, 8000));
    EXPECT_EQ(m.cellAttribute(7, 0, 2, CellWidth), 8000);
    EXPECT_TRUE(m.setCellAttribute(7, 0, 1, CellBorders, 1));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(m.cellAttribute(7, r, 1, CellBorders), 1) << r;
    EXPECT_EQ(m.cellAttribute(7, 1, 2, CellBorders), 0);
    EXPECT_TRUE(m.setCellAttribute(7, 2, 3, CellBorderLeft, 2));
    EXPECT_TRUE(m.setCellAttribute(7, 2, 3, CellBorderBottom, 3));
    EXPECT_EQ(m.cellAttribute(7, 2, 3, CellBorderLeft), 2);
    EXPECT_EQ(m.cellAttribute(7, 2, 3, CellBorderBottom), 3);
    EXPECT_EQ(m.cellAttribute(7, 2, 3, CellBorderTop), 0);
    EXPECT_EQ(m.cellAttribute(7, 2, 3, CellBorders), -1);
    EXPECT_TRUE(m.setCellAttribute(7, 1, 0, CellTextDistance, 150));
    EXPECT_EQ(m.cellAttribute(7, 1, 3, CellTextDistance), 150);
    EXPECT_EQ(m.cellAttribute(7, 2, 3, CellTextDistance), 0);
    EXPECT_FALSE(m.setCellAttribute(7, 5, 1, CellBorders, 1));
    EXPECT_FALSE(m.setCellAttribute(9, 1, 1, CellBorders, 1));
    EXPECT_FALSE(m.setCellAttribute(7, 1, 1, 4, 1));
}

TEST_F(TableFixture, InsertAndDeleteRowsAndColumnsAtTheCaret)
{
    m.setCellText(7, 2, 1, QStringLiteral("riga2"));
    m.setSelStart(m.cellStart(7, 2, 1) - 1);
    ASSERT_TRUE(m.tableInsertLines(1));
    EXPECT_EQ(m.tableRows(7), 5);
    EXPECT_EQ(m.cellText(7, 3, 1), QStringLiteral("riga2"));
    m.setSelStart(m.cellStart(7, 3, 1) - 1);
    ASSERT_TRUE(m.tableInsertLines(2));
    EXPECT_EQ(m.cellText(7, 3, 1), QStringLiteral("riga2"));
    EXPECT_EQ(m.tableRows(7), 6);
    ASSERT_TRUE(m.tableInsertColumn(2));
    EXPECT_EQ(m.tableColumns(7), 4);
    EXPECT_EQ(m.cellText(7, 3, 1), QStringLiteral("riga2"));
    ASSERT_TRUE(m.tableInsertColumn(1));
    EXPECT_EQ(m.tableColumns(7), 5);
    EXPECT_EQ(m.cellText(7, 3, 2), QStringLiteral("riga2"));
    // Delete the rows 2-3 that the selection touches.
    m.setSelStart(m.cellStart(7, 2, 1) - 1);
    m.setSelLength(m.cellStart(7, 3, 2) - m.cellStart(7, 2, 1));
    ASSERT_TRUE(m.tableDeleteLines());
    EXPECT_EQ(m.tableRows(7), 4);
    EXPECT_NE(m.cellText(7, 2, 2), QStringLiteral("riga2"));
    // Outside a table nothing happens.
    m.setSelStart(0);
    EXPECT_FALSE(m.tableDeleteLines());
    EXPECT_FALSE(m.tableInsertLines(1));
    EXPECT_FALSE(m.tableCanInsertLines());
}

TEST_F(TableFixture, SelectingTheWholeTableAndDeletingItsRowsRemovesIt)
{
    const int rows = m.tableRows(7), cols = m.tableColumns(7);
    m.setSelStart(m.cellStart(7, 1, 1) - 1);
    m.setSelLength(m.cellStart(7, rows, cols) + m.cellLength(7, rows, cols) - m.cellStart(7, 1, 1));
    ASSERT_TRUE(m.tableDeleteLines());
    EXPECT_EQ(m.tableRows(7), 0);
    EXPECT_EQ(m.text(), QStringLiteral("prima\r\ndopo"));
}

// Tables read back from RTF carry no id: the one at the caret is given one,
// which the text never sees, and every command by id reaches it.
TEST_F(TableFixture, TableReadFromRtfIsGivenAnIdAtTheCaret)
{
    m.setCellText(7, 2, 1, QStringLiteral("riga2"));
    m.setSelStart(m.textLength());
    ASSERT_GT(m.insertTable(1, 2), 0);
    ASSERT_TRUE(m.loadRtf(m.rtf(), false));
    const QByteArray read = m.rtf();
    ASSERT_EQ(m.tableRows(7), 0) << "the ids are not written";
    const bool undo = m.canUndo();
    const int inFirst = int(m.document().body()->find(QStringLiteral("riga2")).selectionStart());
    m.setSelStart(inFirst);
    const int first = m.tableAtInputPosition();
    ASSERT_GT(first, 0);
    EXPECT_EQ(m.tableAtInputPosition(), first) << "kept";
    EXPECT_EQ(m.tableRows(first), 4);
    EXPECT_EQ(m.cellText(first, 2, 1), QStringLiteral("riga2"));
    m.setSelStart(m.textLength() - 1);
    const int second = m.tableAtInputPosition();
    EXPECT_NE(second, first);
    EXPECT_EQ(m.tableRows(second), 1);
    EXPECT_EQ(m.tableColumns(second), 2);
    EXPECT_EQ(m.rtf().toStdString(), read.toStdString());
    EXPECT_EQ(m.canUndo(), undo) << "asking is no edit";

    // A new table takes an id no table has; the one it takes from a table
    // leaves that table, which asked again is given another.
    const int made = m.insertTable(1, 1, 0);
    EXPECT_GT(made, std::max(first, second));
    ASSERT_EQ(m.insertTable(2, 3, 0, first), first);
    EXPECT_EQ(m.tableColumns(first), 3);
    m.setSelStart(int(m.document().body()->find(QStringLiteral("riga2")).selectionStart()));
    const int again = m.tableAtInputPosition();
    EXPECT_GT(again, made);
    EXPECT_EQ(m.cellText(again, 2, 1), QStringLiteral("riga2"));
    EXPECT_TRUE(m.setCellAttribute(again, 0, 0, CellWidth, 1500));
    EXPECT_EQ(m.cellAttribute(again, 1, 3, CellWidth), 1500);
    EXPECT_NE(m.cellAttribute(first, 1, 1, CellWidth), 1500);

    // A table gone with its text takes its id with it.
    m.setText(QStringLiteral("nuovo"));
    EXPECT_EQ(m.tableRows(again), 0);
    EXPECT_EQ(m.insertTable(1, 1, 0), 1);
}

// A table put into a paragraph that starts a page: the page break stays
// before the paragraph's first part, the part after the table takes none.
TEST(RichTextTables, TableInAParagraphThatStartsAPageLeavesOneBreak)
{
    for (int at : {0, 5}) {
        SCOPED_TRACE(at);
        TextControlModel m;
        ASSERT_TRUE(m.loadRtf("{\\rtf1\\ansi Prima pagina\\par\\pard\\pagebb\\qc Nuova pagina\\par}", false));
        const int start = int(m.document().body()->find(QStringLiteral("Nuova")).selectionStart());
        ASSERT_GT(m.insertTable(1, 2, start + at), 0);
        const QByteArray rtf = m.rtf();
        EXPECT_EQ(rtf.count("\\pagebb"), 1) << rtf.toStdString();
        const QTextBlock after = m.document().body()->findBlock(
            int(m.document().body()->find(QStringLiteral("pagina"), start + 1).selectionStart()));
        EXPECT_FALSE(after.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        EXPECT_EQ(after.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}
