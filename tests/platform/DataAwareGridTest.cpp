// The grid model over a cursor and the data-aware grid.
#include "TablesTestSupport.h"
#include "ui/DbGrid.h"
#include "ui/ScriptedDialogs.h"
#include "ui/TestiComponenti.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tables;

namespace {

// Fixture: the opened ELENCO table shown in a grid whose model has four columns; IMPORTO is
// read-only, skipped by focus and shaded.
class DataAwareGridTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Table t;
    ui::TableModel* model = nullptr;
    ui::DbGrid grid;

    void SetUp() override
    {
        ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), tablestest::elencoDef()));
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open());
        ui::GridColumn titolo;
        titolo.field = QStringLiteral("TITOLO");
        titolo.title = QStringLiteral("Titolo");
        ui::GridColumn importo;
        importo.field = QStringLiteral("IMPORTO");
        importo.title = QStringLiteral("Importo");
        importo.readOnly = true;
        importo.focusable = false;
        importo.shaded = true;
        ui::GridColumn flag;
        flag.field = QStringLiteral("FLAG");
        ui::GridColumn ordine;
        ordine.field = QStringLiteral("ORDINE");
        // The model is a child of the grid, which deletes it. The column order fixes the indexes
        // used below: 0 TITOLO, 1 IMPORTO, 2 FLAG, 3 ORDINE.
        model = new ui::TableModel(&t, {titolo, importo, flag, ordine}, &grid);
        grid.setTableModel(model);
        grid.resize(400, 300);
        grid.show();
    }

    // Adds rows Riga 1 to Riga n, all with 1 as their first value, which is the value the range in
    // the first test selects.
    void rows(int n)
    {
        for (int i = 1; i <= n; ++i)
            tablestest::addRow(t, 1, i, QStringLiteral("Riga %1").arg(i));
    }
};

TEST_F(DataAwareGridTest, RowsFollowTheCursorItsRangeAndItsValues)
{
    EXPECT_EQ(model->rowCount(), 0);
    rows(3);
    tablestest::addRow(t, 2, 1, QStringLiteral("Altro ramo"));
    EXPECT_EQ(model->rowCount(), 4);
    // Limiting the range to 1 hides the row added with 2, and the model's row count follows from 4
    // to 3.
    t.setRange({1}, {1});
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(1, 0).data().toString(), "Riga 2");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Titolo");
    // A boolean column is shown as a check box, while a read-only column gets the shared read-only
    // background and no editable flag.
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), ui::readOnlyColor());
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(DataAwareGridTest, CurrentRowIsSharedWithTheCursor)
{
    rows(3);
    t.first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    t.next();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    // Moving in the grid moves the table's cursor too, so the record's fields now read the third
    // row.
    grid.setCurrentIndex(model->index(2, 0));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "Riga 3");
}

TEST_F(DataAwareGridTest, AnEditIsWrittenToItsRowAndPosted)
{
    rows(3);
    int posts = 0;
    t.afterPost = [&posts](Table&) { ++posts; };
    QSignalSpy written(model, &ui::TableModel::fieldWritten);
    t.first();
    // Each accepted edit moves the cursor to its row, writes the field, posts and emits
    // fieldWritten, then leaves the table in Browse: two edits give two posts and two signals.
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("Cambiata"), Qt::EditRole));
    EXPECT_TRUE(model->setData(model->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "Cambiata");
    EXPECT_TRUE(t.fieldByName(QStringLiteral("FLAG")).asBoolean());
    // The same text again writes nothing; a read-only column takes nothing.
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("Cambiata"), Qt::EditRole));
    EXPECT_FALSE(model->setData(model->index(1, 1), QStringLiteral("5"), Qt::EditRole));
    EXPECT_EQ(posts, 2);
}

TEST_F(DataAwareGridTest, AWrongNumberIsRefusedWithAMessage)
{
    ui::ScriptedDialogs dialogs;
    rows(1);
    // The number is refused with one message, the row keeps its value 1, and no edit is left open.
    EXPECT_FALSE(model->setData(model->index(0, 3), QStringLiteral("99999999999"), Qt::EditRole));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asInteger(), 1);
    EXPECT_EQ(t.state(), DataSetState::Browse);
}

TEST_F(DataAwareGridTest, EmptyTextIsTheProgramsUnlessSet)
{
    // A text the program sets for the library's empty-grid text applies unless the grid sets its
    // own; the last line puts the default back so other tests see it.
    ui::sostituisciTestoComponente(QStringLiteral("<No data to display>"), QStringLiteral("Nessun record"));
    EXPECT_EQ(grid.emptyText(), "Nessun record");
    grid.setEmptyText(QStringLiteral("Nessuna categoria inserita"));
    EXPECT_EQ(grid.emptyText(), "Nessuna categoria inserita");
    ui::sostituisciTestoComponente(QStringLiteral("<No data to display>"), QStringLiteral("<No data to display>"));
}

TEST_F(DataAwareGridTest, EnterMovesToTheNextFocusableCell)
{
    rows(2);
    grid.setFocus();
    grid.setCurrentIndex(model->index(0, 0));
    // Return moves along the row to the next focusable column, skipping IMPORTO, and from the last
    // column wraps to the next row, moving the table's cursor so that recNo becomes 2.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentIndex(), model->index(0, 2)); // IMPORTO is skipped
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentIndex(), model->index(1, 0));
    EXPECT_EQ(t.recNo(), 2);
}

TEST_F(DataAwareGridTest, EnterInACellEditorCommitsAndMovesOn)
{
    rows(2);
    grid.setFocus();
    grid.setCurrentIndex(model->index(0, 0));
    grid.edit(model->index(0, 0));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Nuovo"));
    // Return in the cell editor commits the text and then moves on as Return on the grid does, to
    // FLAG.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "Nuovo");
    EXPECT_EQ(grid.currentIndex(), model->index(0, 2));
}

TEST_F(DataAwareGridTest, DeletesTheSelectedRows)
{
    rows(4);
    // Whole rows are selected. selectedRows lists them in order, and deleteSelectedRows returns
    // how many rows went, leaving Riga 1 and Riga 3.
    grid.selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(model->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(grid.deleteSelectedRows(), 2);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Riga 1");
    EXPECT_EQ(model->index(1, 0).data().toString(), "Riga 3");
}

} // namespace
