/*
 * Exercises the Table cursor on an ELENCO table created fresh in a temporary directory for each
 * test. It covers index order, typed fields, searches, ranges, filters, edit states, callbacks,
 * transactions, and sharing the file with a second cursor or a raw SQLite connection. The fixture
 * creates the table from elencoDef, sets database and table name, then opens the cursor. addRow
 * fills PADRE, ORDINE and TITOLO, as the two-field locate confirms, and returns the new IDUNICO.
 * Field writes need edit or append first; post or cancel then returns the cursor to Browse.
 */
#include "TablesTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tables;
using namespace tablestest;

namespace {

class TablesCursor : public ::testing::Test {
protected:
    // A failed assertion here stops the test before its body, showing createTable's or open's
    // error.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef(), &error)) << error.toStdString();
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open(&error)) << error.toStdString();
    }

    // Walks from first to eof in the current index, range and filter, and leaves the cursor at
    // eof.
    QStringList titles(Table& table)
    {
        QStringList out;
        for (table.first(); !table.eof(); table.next())
            out << table.fieldByName(QStringLiteral("TITOLO")).asString();
        return out;
    }

    QTemporaryDir dir;
    Table t;
};

} // namespace

TEST_F(TablesCursor, NewTableIsEmptyAndAutoIncStartsAtOne)
{
    // A freshly opened empty table reports both eof and bof.
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    // The auto-increment counter starts at 1 and hands out 1, then 2.
    EXPECT_EQ(addRow(t, -1, 1, QStringLiteral("RADICE")), 1);
    EXPECT_EQ(addRow(t, 1, 1, QStringLiteral("A")), 2);
    EXPECT_EQ(t.recordCount(), 2);
    // The rows live in a file named after the table, with a DAT extension, inside the database
    // directory.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("ELENCO.DAT"))));
}

TEST_F(TablesCursor, WalksInIndexOrderAndEofBofBehave)
{
    addRow(t, 1, 3, QStringLiteral("C"));
    addRow(t, 1, 1, QStringLiteral("A"));
    addRow(t, 1, 2, QStringLiteral("B"));
    addRow(t, -1, 1, QStringLiteral("ROOT"));
    // The primary order is PADRE then ORDINE: ROOT, with PADRE -1, precedes the three with PADRE 1
    // in ORDINE 1, 2, 3. CodIndex follows IDUNICO, which is insertion order C, A, B, ROOT.
    EXPECT_EQ(titles(t), (QStringList{"ROOT", "A", "B", "C"}));
    ASSERT_TRUE(t.setIndexName(QStringLiteral("CodIndex")));
    EXPECT_EQ(titles(t), (QStringList{"C", "A", "B", "ROOT"}));
    t.last();
    // last sets eof while staying on the last row, so the field still reads ROOT.
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("ROOT"));
    t.prior();
    EXPECT_FALSE(t.bof());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("B"));
    t.first();
    t.prior();
    // prior from the first row sets bof and stays on that row.
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("C"));
}

TEST_F(TablesCursor, TypedValuesNullsAndWidths)
{
    t.append();
    EXPECT_TRUE(t.fieldByName(QStringLiteral("FLAG")).isNull());
    EXPECT_FALSE(t.fieldByName(QStringLiteral("FLAG")).asBoolean());
    // TITOLO is 20 characters wide: the 26 letters are cut to the first 20, and setString still
    // reports success.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("abcdefghijklmnopqrstuvwxyz")));
    // Amounts are whole hundredths: 123456 reads as "1234,56", with a comma.
    t.fieldByName(QStringLiteral("IMPORTO")).setAmount(123456);
    t.fieldByName(QStringLiteral("DATA")).setDate(QDate(2021, 3, 5));
    // Bytes including a zero byte and 0xff come back unchanged.
    t.fieldByName(QStringLiteral("FOTO")).setBytes(QByteArray("\x00\x01\xff", 3));
    // Text that looks like RTF, with accented letters, is stored as plain text.
    t.fieldByName(QStringLiteral("TESTO")).setString(QStringLiteral("{\\rtf1 àè}"));
    ASSERT_TRUE(t.post());
    t.first();
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 123456);
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asString(), QStringLiteral("1234,56"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2021, 3, 5));
    EXPECT_EQ(t.fieldByName(QStringLiteral("FOTO")).asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asString(), QStringLiteral("{\\rtf1 àè}"));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("PADRE")).isNull());
    // A null integer reads as 0, as the null FLAG read as false before the post.
    EXPECT_EQ(t.fieldByName(QStringLiteral("PADRE")).asInteger(), 0);
    // Field by position and by name are the same object.
    EXPECT_EQ(&t.field(3), &t.fieldByName(QStringLiteral("titolo")));
    // Position 3 is TITOLO, and name lookup ignores case. A missing name gives no pointer from
    // findField.
    EXPECT_EQ(t.findField(QStringLiteral("MANCA")), nullptr);
    // fieldByName on a missing name returns a null field and records an error instead of failing.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("MANCA")).isNull());
    EXPECT_FALSE(t.lastError().isEmpty());
    // Writes outside Edit/Insert are refused.
    EXPECT_FALSE(t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("x")));
    // After post the cursor is back in Browse, so the write above fails until edit.
    ASSERT_TRUE(t.edit());
    // An integer field refuses a non-numeric string.
    EXPECT_FALSE(t.fieldByName(QStringLiteral("PADRE")).setString(QStringLiteral("non numero")));
    t.fieldByName(QStringLiteral("IMPORTO")).clear();
    ASSERT_TRUE(t.post());
    // clear makes the field null, and post stores the null.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("IMPORTO")).isNull());
}

TEST_F(TablesCursor, FindKeyLocateAndRange)
{
    addRow(t, -1, 1, QStringLiteral("CAPITOLATO"));
    addRow(t, 1, 1, QStringLiteral("Norme Generali"));
    addRow(t, 1, 2, QStringLiteral("Materiali"));
    addRow(t, 2, 1, QStringLiteral("Norme speciali"));
    ASSERT_TRUE(t.setIndexName(QStringLiteral("CodIndex")));
    // On CodIndex, findKey searches by IDUNICO, and 3 is Materiali.
    ASSERT_TRUE(t.findKey({3}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("Materiali"));
    EXPECT_FALSE(t.findKey({99}));
    // A failed findKey leaves the cursor where it was.
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 3); // unchanged

    struct Case {
        QString value;
        int options;
        int expected; // IDUNICO, 0 = not found
    };
    // Each locate starts from the first row in CodIndex order. Exact matching is case-sensitive;
    // LocatePartialKey matches a prefix and LocateAnywhere a substring. "Norme" as a prefix finds
    // 2 because it comes before 4.
    const Case cases[] = {
        {QStringLiteral("Materiali"), 0, 3},
        {QStringLiteral("materiali"), 0, 0},
        {QStringLiteral("materiali"), LocateCaseInsensitive, 3},
        {QStringLiteral("Norme"), 0, 0},
        {QStringLiteral("Norme"), LocatePartialKey, 2},
        {QStringLiteral("norme s"), LocatePartialKey | LocateCaseInsensitive, 4},
        {QStringLiteral("GENERALI"), LocateAnywhere | LocateCaseInsensitive, 2},
        {QStringLiteral("GENERALI"), LocateAnywhere, 0},
    };
    for (const Case& c : cases) {
        t.first();
        const bool found = t.locate({QStringLiteral("TITOLO")}, {c.value}, c.options);
        EXPECT_EQ(found, c.expected != 0) << c.value.toStdString();
        if (found) {
            EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), c.expected) << c.value.toStdString();
        }
    }
    t.first();
    // locateNext resumes after the current row: from 2 it finds 4, then nothing more.
    ASSERT_TRUE(t.locate({QStringLiteral("TITOLO")}, {QStringLiteral("Norme")}, LocatePartialKey));
    ASSERT_TRUE(t.locateNext({QStringLiteral("TITOLO")}, {QStringLiteral("Norme")}, LocatePartialKey));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 4);
    EXPECT_FALSE(t.locateNext({QStringLiteral("TITOLO")}, {QStringLiteral("Norme")}, LocatePartialKey));
    // Several fields must all match: PADRE 1 with ORDINE 2 is row 3.
    EXPECT_TRUE(t.locate({QStringLiteral("PADRE"), QStringLiteral("ORDINE")}, {1, 2}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 3);

    // An empty index name returns to the primary order on PADRE, ORDINE.
    ASSERT_TRUE(t.setIndexName(QString()));
    // The range keeps rows with PADRE 1, and findKey sees only rows inside it.
    ASSERT_TRUE(t.setRange({1}, {1}));
    EXPECT_EQ(titles(t), (QStringList{"Norme Generali", "Materiali"}));
    EXPECT_TRUE(t.findKey({1, 2}));
    EXPECT_FALSE(t.findKey({2, 1})); // outside the range
    t.cancelRange();
    // cancelRange restores all four rows.
    EXPECT_EQ(t.recordCount(), 4);
    ASSERT_TRUE(t.setIndexName(QStringLiteral("TitoloIndex")));
    // TitoloIndex ignores case, so MATERIALI finds Materiali, and titles sort the same way.
    ASSERT_TRUE(t.findKey({QStringLiteral("MATERIALI")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 3);
    EXPECT_EQ(titles(t), (QStringList{"CAPITOLATO", "Materiali", "Norme Generali", "Norme speciali"}));
}

TEST_F(TablesCursor, FiltersInTheProgramsForms)
{
    struct Row {
        int padre;
        QVariant flag;
        QString titolo;
    };
    // XX never gets PADRE, so it stays null; OS3's FLAG is null.
    const Row rows[] = {{0, true, "OS1"}, {0, false, "OG2"}, {5, QVariant(), "OS3"}, {-1, true, "XX"}};
    for (const Row& r : rows) {
        t.append();
        if (r.padre >= 0)
            t.fieldByName(QStringLiteral("PADRE")).setInteger(r.padre);
        t.fieldByName(QStringLiteral("FLAG")).setValue(r.flag);
        t.fieldByName(QStringLiteral("TITOLO")).setString(r.titolo);
        ASSERT_TRUE(t.post());
    }
    ASSERT_TRUE(t.setIndexName(QStringLiteral("CodIndex")));
    struct Case {
        QString filter;
        QStringList expected;
    };
    // "= NULL" and "<> NULL" test for null, and a null FLAG counts as false under NOT. LIKE is
    // case-sensitive, and either quote delimits a string. The ? takes the parameter "XX". Results
    // follow insertion order under CodIndex.
    const Case cases[] = {
        {"(PADRE=0 OR PADRE=NULL)", {"OS1", "OG2", "XX"}},
        {"(PADRE=0 OR PADRE=NULL) AND FLAG", {"OS1", "XX"}},
        {"NOT FLAG AND (PADRE=5 OR PADRE=NULL)", {"OS3"}},
        {"PADRE=0 AND (TITOLO LIKE \"OS%\" OR TITOLO LIKE \"OG%\") AND NOT FLAG", {"OG2"}},
        {"TITOLO LIKE 'os%'", {}},
        {"PADRE <> NULL AND PADRE >= -1", {"OS1", "OG2", "OS3"}},
        {"FLAG = TRUE", {"OS1", "XX"}},
        {"TITOLO = ?", {"XX"}},
    };
    for (const Case& c : cases) {
        // setFilter only parses and stores the filter; setFiltered applies it.
        ASSERT_TRUE(t.setFilter(c.filter, {QStringLiteral("XX")})) << t.lastError().toStdString();
        t.setFiltered(true);
        EXPECT_EQ(titles(t), c.expected) << c.filter.toStdString();
    }
    t.setFiltered(false);
    // Switching the filter off shows all four rows again.
    EXPECT_EQ(t.recordCount(), 4);
    // Each is refused at parse time: a comparison without a value, an unknown field, an unclosed
    // parenthesis, an unknown operator and an unclosed string.
    for (const char* bad : {"PADRE = ", "NONCE = 1", "(PADRE = 1", "PADRE ; 1", "\"aperto"})
        EXPECT_FALSE(t.setFilter(QString::fromLatin1(bad))) << bad;
}

TEST_F(TablesCursor, EditDeleteBookmarksAndCallbacks)
{
    int posts = 0, deletes = 0, scrolls = 0;
    // Each callback receives the cursor and counts one event.
    t.afterPost = [&](Table&) { ++posts; };
    t.afterDelete = [&](Table&) { ++deletes; };
    t.afterScroll = [&](Table&) { ++scrolls; };
    for (int i = 1; i <= 4; ++i)
        addRow(t, 1, i, QStringLiteral("R%1").arg(i));
    // afterPost fires once for each row added.
    EXPECT_EQ(posts, 4);
    t.first();
    t.next();
    const Bookmark mark = t.bookmark();
    ASSERT_TRUE(t.edit());
    EXPECT_EQ(t.state(), DataSetState::Edit);
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(10); // moves to the end
    ASSERT_TRUE(t.post());
    // After post the cursor follows the edited row to its new place at the end.
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R2"));
    EXPECT_EQ(titles(t), (QStringList{"R1", "R3", "R4", "R2"}));
    // The bookmark still reaches R2 after its key changed.
    ASSERT_TRUE(t.gotoBookmark(mark));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R2"));
    // Cancel keeps the stored row.
    t.edit();
    t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("cambiato"));
    t.cancel();
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R2"));
    // Moving posts a pending edit.
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("R1bis"));
    // Moving with an edit pending posts it and returns to Browse.
    t.next();
    EXPECT_EQ(t.state(), DataSetState::Browse);
    t.first();
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R1bis"));
    // Deleting the last row leaves the cursor on the new last one.
    t.last();
    ASSERT_TRUE(t.deleteRecord());
    EXPECT_EQ(deletes, 1);
    // R2 was last, so the cursor lands on R4, and R2's bookmark no longer resolves.
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R4"));
    EXPECT_FALSE(t.gotoBookmark(mark));
    // Deleting from the first row while not Eof empties the table.
    for (t.first(); !t.eof();)
        ASSERT_TRUE(t.deleteRecord());
    // Each delete moves the cursor onto the following row, so the loop needs no next and stops
    // once eof is set.
    EXPECT_TRUE(t.isEmpty());
    EXPECT_GT(scrolls, 0);
    // The counter is not reused after deletes.
    EXPECT_EQ(addRow(t, 1, 1, QStringLiteral("nuovo")), 5);
}

TEST_F(TablesCursor, ExplicitAutoIncAndUniqueKeys)
{
    // With explicit auto-increment the IDUNICO written by the caller is kept.
    t.setExplicitAutoInc(true);
    t.append();
    t.fieldByName(QStringLiteral("IDUNICO")).setInteger(40);
    t.fieldByName(QStringLiteral("PADRE")).setInteger(1);
    ASSERT_TRUE(t.post());
    t.setExplicitAutoInc(false);
    // The counter continues past the largest explicit value: 40, then 41.
    EXPECT_EQ(addRow(t, 1, 2, QStringLiteral("dopo")), 41);
    // A duplicate primary key is refused and the row stays in Insert.
    t.append();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(1);
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(2);
    t.fieldByName(QStringLiteral("IDUNICO")).setInteger(41);
    t.setExplicitAutoInc(true);
    QString error;
    // PADRE 1, ORDINE 2 and IDUNICO 41 all repeat the row just added. Post fails with the error
    // text, and the cursor stays in Insert.
    EXPECT_FALSE(t.post(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("Chiave duplicata")));
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.cancel();
    // cancel drops the pending insert, leaving the two stored rows.
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(TablesCursor, SecondCursorSeesPostedRowsAfterRefresh)
{
    addRow(t, 1, 1, QStringLiteral("uno"));
    Table other;
    other.setDatabaseName(dir.path());
    other.setTableName(QStringLiteral("ELENCO"));
    other.setIndexName(QStringLiteral("CodIndex"));
    ASSERT_TRUE(other.open());
    EXPECT_EQ(other.recordCount(), 1);
    addRow(t, 1, 2, QStringLiteral("due"));
    // The second cursor keeps its own row set and still counts 1 until refresh.
    EXPECT_EQ(other.recordCount(), 1);
    other.refresh();
    EXPECT_EQ(other.recordCount(), 2);
    // An edit through one cursor shows in the other once it moves there.
    ASSERT_TRUE(other.findKey({1}));
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("UNO"));
    t.post();
    other.refresh();
    EXPECT_EQ(other.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("UNO"));
    // Locate finds a row posted elsewhere even before a refresh.
    addRow(t, 1, 3, QStringLiteral("tre"));
    // locate reads stored rows, so it finds "tre" without a refresh.
    EXPECT_TRUE(other.locate({QStringLiteral("TITOLO")}, {QStringLiteral("tre")}));
}

TEST_F(TablesCursor, ControlsAreToldOnlyWhenEnabled)
{
    int resets = 0, others = 0;
    // The observer counts Reset apart from every other change.
    t.addObserver([&](Table&, Table::Change c) { c == Table::Change::Reset ? ++resets : ++others; });
    t.disableControls();
    // Disabling nests, so two calls need two enableControls.
    t.disableControls();
    addRow(t, 1, 1, QStringLiteral("a"));
    t.first();
    // Nothing is reported while disabled, neither the post nor the move.
    EXPECT_EQ(resets + others, 0);
    t.enableControls();
    EXPECT_EQ(resets, 0);
    t.enableControls();
    // Only the enable that ends the nesting sends one Reset.
    EXPECT_EQ(resets, 1);
    t.first();
    // Once enabled again, moves are reported as non-Reset changes.
    EXPECT_GT(others, 0);
}

TEST_F(TablesCursor, TransactionsCommitAndRollBack)
{
    ASSERT_TRUE(t.startTransaction());
    addRow(t, 1, 1, QStringLiteral("annullato"));
    // Rollback removes the row added inside the transaction.
    ASSERT_TRUE(t.rollback());
    EXPECT_TRUE(t.isEmpty());
    ASSERT_TRUE(t.startTransaction());
    addRow(t, 1, 1, QStringLiteral("tenuto"));
    ASSERT_TRUE(t.commit());
    t.close();
    ASSERT_TRUE(t.open());
    // Reopening reads the committed row back from the file.
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TablesCursor, ViewsReadRowsWithoutMovingTheCursor)
{
    // One transaction around the 150 inserts.
    ASSERT_TRUE(t.startTransaction());
    for (int i = 1; i <= 150; ++i)
        addRow(t, 1, i, QStringLiteral("R%1").arg(i));
    ASSERT_TRUE(t.commit());
    int scrolls = 0;
    t.afterScroll = [&](Table&) { ++scrolls; };
    // setRecNo counts from 1, moves the cursor and fires afterScroll once.
    ASSERT_TRUE(t.setRecNo(10));
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R10"));
    const int titolo = t.fieldByName(QStringLiteral("TITOLO")).index();
    // peekValue counts rows from 0 and takes a field index, so row 9 is R10. It neither moves the
    // cursor nor fires afterScroll, and a row past the end gives an invalid value.
    EXPECT_EQ(t.peekValue(0, titolo).toString(), QStringLiteral("R1"));
    EXPECT_EQ(t.peekValue(149, titolo).toString(), QStringLiteral("R150"));
    EXPECT_EQ(t.peekValue(9, titolo).toString(), QStringLiteral("R10"));
    EXPECT_FALSE(t.peekValue(150, titolo).isValid());
    EXPECT_EQ(t.recNo(), 10);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("R10"));
    // 151 lies past the 150 rows, so it fails.
    EXPECT_FALSE(t.setRecNo(151));
    // A walk backwards from the end reads every row.
    QStringList back;
    // bof is set only by prior from the first row, so R1 is read before the loop ends.
    for (t.last(); !t.bof(); t.prior())
        back << t.fieldByName(QStringLiteral("TITOLO")).asString();
    EXPECT_EQ(back.size(), 150);
    EXPECT_EQ(back.last(), QStringLiteral("R1"));
    // Rows read ahead are read again after a post through another cursor.
    Table other;
    other.setDatabaseName(dir.path());
    other.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.setRecNo(3));
    ASSERT_TRUE(other.edit());
    other.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("cambiato"));
    ASSERT_TRUE(other.post());
    // t sees the other cursor's post through peekValue without a refresh.
    EXPECT_EQ(t.peekValue(2, titolo).toString(), QStringLiteral("cambiato"));
    // tableNames lists the tables in the directory, here only ELENCO.
    EXPECT_EQ(tableNames(dir.path()), QStringList{QStringLiteral("ELENCO")});
}

TEST(TablesIndexes, DescendingAndCaseInsensitiveOrders)
{
    QTemporaryDir dir;
    TableDef def;
    def.fields << makeField(QStringLiteral("NOME"), FieldType::String, 10) << makeField(QStringLiteral("N"), FieldType::Integer);
    // Giu orders N descending; Nome is unique and ignores case on NOME.
    def.indexes << makeIndex(QStringLiteral("Giu"), QStringLiteral("N"), IndexDescending)
                << makeIndex(QStringLiteral("Nome"), QStringLiteral("NOME"), IndexCaseInsensitive | IndexUnique);
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("NOMI"), def));
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("NOMI"));
    t.setIndexName(QStringLiteral("Giu"));
    ASSERT_TRUE(t.open());
    const QStringList names{"beta", "Alfa", "gamma"};
    for (int i = 0; i < names.size(); ++i) {
        t.append();
        t.fieldByName(QStringLiteral("NOME")).setString(names[i]);
        t.fieldByName(QStringLiteral("N")).setInteger(i);
        ASSERT_TRUE(t.post());
    }
    QStringList order;
    for (t.first(); !t.eof(); t.next())
        order << t.fieldByName(QStringLiteral("NOME")).asString();
    // N was 0, 1, 2 for beta, Alfa, gamma, so descending order is gamma, Alfa, beta.
    EXPECT_EQ(order, (QStringList{"gamma", "Alfa", "beta"}));
    // On the descending index the range runs from 2 down to 1, keeping gamma and Alfa.
    ASSERT_TRUE(t.setRange({2}, {1}));
    EXPECT_EQ(t.recordCount(), 2);
    t.cancelRange();
    ASSERT_TRUE(t.setIndexName(QStringLiteral("Nome")));
    order.clear();
    for (t.first(); !t.eof(); t.next())
        order << t.fieldByName(QStringLiteral("NOME")).asString();
    // Ignoring case, beta follows Alfa and precedes gamma.
    EXPECT_EQ(order, (QStringList{"Alfa", "beta", "gamma"}));
    // Unique without regard to case.
    t.append();
    t.fieldByName(QStringLiteral("NOME")).setString(QStringLiteral("ALFA"));
    // ALFA collides with Alfa on the case-insensitive unique index.
    EXPECT_FALSE(t.post());
    t.cancel();
}

// A post refused because another connection holds the file (a writer, or a
// reader whose transaction keeps the commit from finishing) fails, leaves no
// transaction open behind it, and a later post commits for everybody.
TEST_F(TablesCursor, APostTheFileRefusesLeavesNoTransactionOpen)
{
    // One row that the raw connection can read back.
    addRow(t, -1, 1, QStringLiteral("RADICE"));
    const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
    sqlite3* altro = nullptr;
    // A second SQLite connection, outside any Table, opened on the same file.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &altro), SQLITE_OK);
    const auto esegui = [altro](const char* sql) { return sqlite3_exec(altro, sql, nullptr, nullptr, nullptr); };
    // Reads TITOLO of the first row in records through that connection, empty if there is none.
    const auto titoloPerAltri = [altro] {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(altro, "SELECT \"TITOLO\" FROM records", -1, &q, nullptr);
        QString titolo;
        if (sqlite3_step(q) == SQLITE_ROW)
            titolo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
        return titolo;
    };
    // In the first round the other connection holds a write lock; in the second, a read
    // transaction with a stepped statement still open.
    for (const char* altroTiene : {"scrive", "legge"}) {
        SCOPED_TRACE(altroTiene);
        sqlite3_stmt* lettura = nullptr;
        if (QByteArray(altroTiene) == "scrive") {
            ASSERT_EQ(esegui("BEGIN IMMEDIATE"), SQLITE_OK);
        } else {
            ASSERT_EQ(esegui("BEGIN"), SQLITE_OK);
            ASSERT_EQ(sqlite3_prepare_v2(altro, "SELECT * FROM records", -1, &lettura, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(lettura), SQLITE_ROW);
        }
        t.first();
        ASSERT_TRUE(t.edit());
        t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("RIFIUTATO"));
        QString errore;
        // post fails, and the message says the file is in use.
        EXPECT_FALSE(t.post(&errore));
        EXPECT_TRUE(errore.contains(QStringLiteral("in uso"))) << errore.toStdString();
        t.cancel();
        // In the writer round the statement is null, and finalizing it does nothing.
        sqlite3_finalize(lettura);
        ASSERT_EQ(esegui("ROLLBACK"), SQLITE_OK);
        // Nothing of ours holds the file.
        ASSERT_EQ(esegui("BEGIN IMMEDIATE"), SQLITE_OK);
        ASSERT_EQ(esegui("ROLLBACK"), SQLITE_OK);
        // A transaction starting and rolling back shows the refused post left none open.
        ASSERT_TRUE(t.startTransaction());
        ASSERT_TRUE(t.rollback());

        const QString titolo = QStringLiteral("SCRITTO ") + QString::fromLatin1(altroTiene).toUpper();
        t.first();
        ASSERT_TRUE(t.edit());
        t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
        ASSERT_TRUE(t.post(&errore)) << errore.toStdString();
        // The other connection sees the committed title.
        EXPECT_EQ(titoloPerAltri(), titolo);
    }
    sqlite3_close(altro);
}
