/*
 * Tests table maintenance: creating, copying, emptying and deleting tables, restructuring, version
 * stamps, optimising, the errors broken files give, and repairs of lost indexes and damaged files.
 * The helpers fill ELENCO through Table, damage its .DAT file with raw SQL through sqlite3, and
 * read the rows straight from the file so that a repair's result can be compared with what the
 * file held before the damage. Each test works in its own temporary folder, so no file is shared
 * between tests.
 */
#include "TableDamage.h"
#include "TablesTestSupport.h"

#include "tables/Store.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <tuple>
#include <vector>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace tables;
using namespace tablestest;

namespace {

// The table must already exist in folder. Rows get PADRE 1 and ORDINE 0 to count - 1, all in one
// transaction; a failed open returns early through ASSERT_TRUE.
void fill(const QString& folder, int count)
{
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    t.startTransaction();
    for (int i = 0; i < count; ++i)
        addRow(t, 1, i, QStringLiteral("riga %1 con un titolo lungo").arg(i));
    t.commit();
}

// Opens the file read-write, creating it if it does not exist (that is how ALTRO.DAT is made
// below). Returns true only if every statement in sql succeeds; the handle is closed either way.
bool runSqlite(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Rows as sqlite3 reads them: rowid, PADRE, ORDINE, IDUNICO, TITOLO.
using Riga = std::tuple<qint64, qint64, qint64, qint64, QString>;

// TITOLO may be NULL; the "<NULL>" marker keeps such rows comparable in the tuples.
Riga riga(sqlite3_stmt* st)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
    return {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
            sqlite3_column_int64(st, 3), text ? QString::fromUtf8(text) : QStringLiteral("<NULL>")};
}

// The rows of the file in rowid order. With oneByOne, every row a scan can
// read: each cell of the rows' tree on its own, all its fields, so that one
// that cannot be read whole is passed over.
std::vector<Riga> readRows(const QString& path, bool oneByOne)
{
    // With oneByOne false, runs stays 1 and offset 0 with LIMIT -1 returns every row in rowid
    // order in one pass. With oneByOne true, runs is the row count of a plain scan; each offset
    // then gets its own LIMIT 1 statement. For example, 10 rows give offsets 0 to 9.
    std::vector<Riga> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int runs = 1;
    const char* sql = "SELECT rowid, PADRE, ORDINE, IDUNICO, TITOLO FROM records ORDER BY rowid LIMIT -1 OFFSET ?";
    if (oneByOne) {
        // NOT INDEXED makes the count walk the rows' own tree rather than an index.
        sqlite3_prepare_v2(db, "SELECT count(*) FROM (SELECT rowid FROM records NOT INDEXED)", -1, &st, nullptr);
        runs = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        // Naming every column forces the whole record to be decoded, so a cell that cannot be read
        // fails its step, yet only the first five columns are kept.
        sql = "SELECT rowid, PADRE, ORDINE, IDUNICO, TITOLO, TESTO, FLAG, IMPORTO, DATA, FOTO "
              "FROM records NOT INDEXED LIMIT 1 OFFSET ?";
    }
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int i = 0; i < runs; ++i) {
        sqlite3_bind_int(st, 1, i);
        // An error from the step also ends the loop, so a row that cannot be read adds nothing and
        // the next offset is tried.
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(riga(st));
        // The reset is needed before the next offset can be bound.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST(TablesMaintenance, CreateExistsCopyEmptyDelete)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef(), &error));
    // The lowercase name still finds ELENCO.
    EXPECT_TRUE(tableExists(dir.path(), QStringLiteral("elenco")));
    // A second create of the same table must fail and say the table already exists.
    EXPECT_FALSE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("esiste già")));
    fill(dir.path(), 3);
    // Copying the file copies the table under the new name.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("ELENCO.DAT")), dir.filePath(QStringLiteral("COPIA.DAT"))));
    Table copy;
    copy.setDatabaseName(dir.path());
    copy.setTableName(QStringLiteral("COPIA"));
    ASSERT_TRUE(copy.open(&error)) << error.toStdString();
    EXPECT_EQ(copy.recordCount(), 3);
    EXPECT_TRUE(isTableOpen(dir.path(), QStringLiteral("COPIA")));
    EXPECT_TRUE(fileInUse(dir.filePath(QStringLiteral("COPIA.DAT"))));
    // Deletion is refused while the copy is open; after close it succeeds.
    EXPECT_FALSE(deleteTable(dir.path(), QStringLiteral("COPIA"), &error));
    copy.close();
    EXPECT_FALSE(fileInUse(dir.filePath(QStringLiteral("COPIA.DAT"))));
    ASSERT_TRUE(deleteTable(dir.path(), QStringLiteral("COPIA"), &error));
    EXPECT_FALSE(tableExists(dir.path(), QStringLiteral("COPIA")));
    ASSERT_TRUE(emptyTable(dir.path(), QStringLiteral("ELENCO"), &error));
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    EXPECT_TRUE(t.isEmpty());
    // After emptying, the first new row gets key 1 again.
    EXPECT_EQ(addRow(t, 1, 1, QStringLiteral("x")), 1);
    // Invalid names never reach the file system.
    EXPECT_FALSE(createTable(dir.path(), QStringLiteral("../FUORI"), elencoDef(), &error));
    // A folder that does not exist is refused too.
    EXPECT_FALSE(createTable(dir.path() + QStringLiteral("/manca"), QStringLiteral("X"), elencoDef(), &error));
}

// Emptying a table while another connection reads its file cannot commit:
// it fails, the rows stay, and no transaction is left holding the file.
TEST(TablesMaintenance, AnEmptyingTheFileRefusesFailsAndLeavesTheFileFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    fill(dir.path(), 3);
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("ELENCO.DAT"))).constData(), &altro), SQLITE_OK);
    const auto esegui = [altro](const char* sql) { return sqlite3_exec(altro, sql, nullptr, nullptr, nullptr); };
    sqlite3_stmt* lettura = nullptr;
    // BEGIN followed by an active read step keeps a read lock on the file, so emptying cannot
    // commit.
    ASSERT_EQ(esegui("BEGIN"), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(altro, "SELECT * FROM records", -1, &lettura, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(lettura), SQLITE_ROW);
    QString error;
    EXPECT_FALSE(emptyTable(dir.path(), QStringLiteral("ELENCO"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile svuotare la tabella ELENCO"))) << error.toStdString();
    sqlite3_finalize(lettura);
    ASSERT_EQ(esegui("ROLLBACK"), SQLITE_OK);
    // BEGIN IMMEDIATE needs the write lock; it succeeds only if emptyTable left no transaction
    // holding the file.
    EXPECT_EQ(esegui("BEGIN IMMEDIATE"), SQLITE_OK);
    esegui("ROLLBACK");
    sqlite3_close(altro);
    // refresh re-reads the rows, which must all still be there after the failed emptying.
    t.refresh();
    EXPECT_EQ(t.recordCount(), 3);
    ASSERT_TRUE(emptyTable(dir.path(), QStringLiteral("ELENCO"), &error)) << error.toStdString();
    t.refresh();
    EXPECT_TRUE(t.isEmpty());
}

TEST(TablesMaintenance, RestructureAddsFieldsWidensAndKeepsRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    fill(dir.path(), 5);
    TableDef def = elencoDef();
    def.fields << makeField(QStringLiteral("NUOVO"), FieldType::Boolean);
    def.fields[3].size = 10; // TITOLO narrower: texts are cut
    QString error;
    {
        // Restructure is refused with "in uso" while this Table has the file open; the block's end
        // closes it.
        Table open;
        open.setDatabaseName(dir.path());
        open.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(open.open());
        EXPECT_FALSE(restructureTable(dir.path(), QStringLiteral("ELENCO"), def, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("in uso")));
    }
    ASSERT_TRUE(restructureTable(dir.path(), QStringLiteral("ELENCO"), def, &error)) << error.toStdString();
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    t.setIndexName(QStringLiteral("CodIndex"));
    ASSERT_TRUE(t.open(&error)) << error.toStdString();
    EXPECT_EQ(t.recordCount(), 5);
    ASSERT_NE(t.findField(QStringLiteral("NUOVO")), nullptr);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("NUOVO")).isNull());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).size(), 10);
    // The first 10 characters of "riga 0 con un titolo lungo".
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("riga 0 con"));
    EXPECT_EQ(addRow(t, 1, 99, QStringLiteral("dopo")), 6); // counter kept
    t.close();
    // A restructure that cannot build its unique index changes nothing.
    TableDef bad = def;
    // All five rows have PADRE 1, so a unique index on PADRE cannot be built.
    bad.indexes << makeIndex(QStringLiteral("PerPadre"), QStringLiteral("PADRE"), IndexUnique);
    EXPECT_FALSE(restructureTable(dir.path(), QStringLiteral("ELENCO"), bad, &error));
    TableDef now;
    ASSERT_TRUE(readTableDef(dir.path(), QStringLiteral("ELENCO"), &now));
    // The failed restructure leaves the earlier definitions, indexes included.
    EXPECT_EQ(now.indexes.size(), def.indexes.size());
    EXPECT_TRUE(verifyTable(dir.path(), QStringLiteral("ELENCO"), &error)) << error.toStdString();
}

TEST(TablesMaintenance, VersionStampAndOptimise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    ASSERT_TRUE(setTableVersion(dir.path(), QStringLiteral("ELENCO"), 7, 1));
    // -1 keeps the major number, so 7.1 then (-1, 4) reads back as 7.4.
    ASSERT_TRUE(setTableVersion(dir.path(), QStringLiteral("ELENCO"), -1, 4));
    int major = 0, minor = 0;
    ASSERT_TRUE(tableVersion(dir.path(), QStringLiteral("ELENCO"), &major, &minor));
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 4);
    fill(dir.path(), 50);
    EXPECT_TRUE(optimizeTable(dir.path(), QStringLiteral("ELENCO")));
    EXPECT_TRUE(verifyTable(dir.path(), QStringLiteral("ELENCO")));
}

TEST(TablesMaintenance, BrokenFilesGiveClearErrors)
{
    QTemporaryDir dir;
    QString error;
    // Not a database.
    QFile text(dir.filePath(QStringLiteral("TESTO.DAT")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 4096 'x' bytes do not start with a SQLite header.
    text.write(QByteArray(4096, 'x'));
    text.close();
    // Truncated.
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    fill(dir.path(), 200);
    QFile::copy(dir.filePath(QStringLiteral("ELENCO.DAT")), dir.filePath(QStringLiteral("TRONCA.DAT")));
    // Cutting the 200-row file to 3000 bytes leaves its header but loses most pages.
    QFile::resize(dir.filePath(QStringLiteral("TRONCA.DAT")), 3000);
    // A field of the definitions is missing from the rows.
    QFile::copy(dir.filePath(QStringLiteral("ELENCO.DAT")), dir.filePath(QStringLiteral("SENZA.DAT")));
    // The definitions still list TESTO, but the rows no longer have that column.
    ASSERT_TRUE(runSqlite(dir.filePath(QStringLiteral("SENZA.DAT")), "ALTER TABLE records DROP COLUMN TESTO"));
    // A plain database without definitions.
    ASSERT_TRUE(runSqlite(dir.filePath(QStringLiteral("ALTRO.DAT")), "CREATE TABLE x(a)"));

    struct Case {
        const char* table;
        const char* expected;
    };
    for (const Case& c : {Case{"TESTO", "TESTO"}, Case{"TRONCA", "TRONCA"}, Case{"SENZA", "manca il campo TESTO"},
                          Case{"ALTRO", "non contiene una tabella"}, Case{"MANCA", "non esiste"}}) {
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QString::fromLatin1(c.table));
        const bool opened = t.open(&error);
        // A truncated file may still open; its failure shows only when the rows are read, through
        // lastError.
        if (opened) {
            // A truncated file may open; reading its rows then fails cleanly.
            for (t.first(); !t.eof(); t.next())
                t.fieldByName(QStringLiteral("TITOLO")).asString();
            EXPECT_FALSE(t.lastError().isEmpty()) << c.table;
        } else {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << c.table << ": " << error.toStdString();
        }
        // MANCA has no file, so there is nothing to verify.
        if (QString::fromLatin1(c.table) != QLatin1String("MANCA")) {
            EXPECT_FALSE(verifyTable(dir.path(), QString::fromLatin1(c.table), &error)) << c.table;
        }
    }
}

TEST(TablesMaintenance, RepairRebuildsIndexesAndSalvagesRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    fill(dir.path(), 20);
    const QString path = dir.filePath(QStringLiteral("ELENCO.DAT"));
    // A lost index is found by verify and rebuilt by repair.
    ASSERT_TRUE(runSqlite(path, "DROP INDEX \"records$CODINDEX\""));
    QString error;
    EXPECT_FALSE(verifyTable(dir.path(), QStringLiteral("ELENCO"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("CodIndex")));
    RepairReport report;
    ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report)) << error.toStdString();
    EXPECT_TRUE(verifyTable(dir.path(), QStringLiteral("ELENCO")));
    // listed and recovered both 20: every row was kept.
    EXPECT_EQ(report.listed, 20);
    EXPECT_EQ(report.recovered, 20);
    EXPECT_TRUE(report.complete());
    // Index pages out of step with the rows: the rows are copied anew.
    ASSERT_TRUE(runSqlite(path, "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '\"TITOLO\" COLLATE NOCASE', '\"ORDINE\"') WHERE name = 'records$TITOLOINDEX';"));
    EXPECT_FALSE(verifyTable(dir.path(), QStringLiteral("ELENCO")));
    ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report)) << error.toStdString();
    EXPECT_TRUE(report.complete());
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.recordCount(), 20);
    EXPECT_EQ(addRow(t, 2, 1, QStringLiteral("nuova")), 21);
}

TEST(TablesMaintenance, RepairCopiesTheRowsOfADamagedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    fill(dir.path(), 30);
    const QString path = dir.filePath(QStringLiteral("ELENCO.DAT"));
    // A wrong free-page count in the file header: no index rebuild mends it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Offset 36 of a SQLite header holds the total number of free pages; writing 5 makes it
    // disagree with the file.
    f.seek(36);
    f.write(QByteArray("\x00\x00\x00\x05", 4));
    f.close();
    QString error;
    EXPECT_FALSE(verifyTable(dir.path(), QStringLiteral("ELENCO"), &error));
    ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error)) << error.toStdString();
    EXPECT_TRUE(verifyTable(dir.path(), QStringLiteral("ELENCO"), &error)) << error.toStdString();
    // The repair's working copy is removed once the repair finishes.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".repair")));
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.recordCount(), 30);
    // The key counter continues past the 30 rows copied: the next key is 31.
    EXPECT_EQ(addRow(t, 3, 1, QStringLiteral("dopo")), 31);
}

TEST(TablesMaintenance, RestructureKeepsAmountsWhenDecimalsChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    {
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open());
        t.append();
        // The amount is set as 123456 and read back unchanged after the restructure, though
        // IMPORTO now has 4 decimals.
        t.fieldByName(QStringLiteral("IMPORTO")).setAmount(123456);
        t.fieldByName(QStringLiteral("ORDINE")).setInteger(7);
        ASSERT_TRUE(t.post());
    }
    TableDef def = elencoDef();
    def.fields[def.fieldIndex(QStringLiteral("IMPORTO"))] = makeField(QStringLiteral("IMPORTO"), FieldType::BCD, 4);
    // ORDINE turns from integer to BCD with 2 decimals, so the integer 7 reads back as the amount
    // 700.
    def.fields[def.fieldIndex(QStringLiteral("ORDINE"))] = makeField(QStringLiteral("ORDINE"), FieldType::BCD, 2);
    QString error;
    ASSERT_TRUE(restructureTable(dir.path(), QStringLiteral("ELENCO"), def, &error)) << error.toStdString();
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 123456);
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).decimals(), 4);
    EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asAmount(), 700);
}

TEST(TablesMaintenance, RepairOfADamagedCellPointerKeepsEveryRowAScanReadsAndAddsNone)
{
    // cella is the cell whose pointer is damaged; puntatore gets the list of pointers and returns
    // the new value.
    struct Caso {
        const char* nome;
        int cella;
        std::function<int(const QList<int>&)> puntatore;
        // With the damage shown, the repair loses exactly these rows.
        QList<qint64> persi; // rowids of the rows no longer in the file
    };
    const Caso casi[] = {
        // A seek for rows 6 to 8 is sent the wrong way by row 9's cell in row 5's place.
        {"pointer to a later row's cell", 4, [](const QList<int>& p) { return p[8]; }, {5}},
        {"first row's pointer into its cell", 0, [](const QList<int>& p) { return p[0] + 3; }, {1}},
        {"pointer one byte early", 5, [](const QList<int>& p) { return p[5] - 1; }, {6}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
        fill(dir.path(), 10);
        const QString path = dir.filePath(QStringLiteral("ELENCO.DAT"));
        // The rows as they were before the damage, used as the reference for what the table held.
        const std::vector<Riga> originali = readRows(path, false);
        ASSERT_EQ(originali.size(), 10u);
        ASSERT_TRUE(testsupport::damageCellPointer(path, QStringLiteral("records"), c.cella, c.puntatore));
        // Read before the repair: the rows a scan can still read whole after the damage.
        const std::vector<Riga> letti = readRows(path, true);
        QString error;
        ASSERT_FALSE(verifyTable(dir.path(), QStringLiteral("ELENCO")));
        RepairReport report;
        ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report)) << error.toStdString();
        EXPECT_TRUE(verifyTable(dir.path(), QStringLiteral("ELENCO"), &error)) << error.toStdString();

        const std::vector<Riga> riparati = readRows(path, false);
        // Every row the scan read whole is kept...
        for (const Riga& r : letti)
            if (std::find(originali.begin(), originali.end(), r) != originali.end())
                EXPECT_NE(std::find(riparati.begin(), riparati.end(), r), riparati.end()) << std::get<0>(r);
        // ...and nothing is there that the table did not hold.
        QList<qint64> persi;
        // persi collects, in rowid order, the original rows that did not survive the repair.
        for (const Riga& r : originali)
            if (std::find(riparati.begin(), riparati.end(), r) == riparati.end())
                persi << std::get<0>(r);
        // A row after the repair that is not among the originals would mean the repair invented
        // data.
        for (const Riga& r : riparati)
            EXPECT_NE(std::find(originali.begin(), originali.end(), r), originali.end()) << std::get<0>(r);
        EXPECT_EQ(persi, c.persi);
        EXPECT_EQ(report.listed, 10);
        EXPECT_EQ(report.recovered, int(riparati.size()));
        // lost() must agree with the rows found missing, so listed 10 minus recovered equals the
        // expected losses.
        EXPECT_EQ(report.lost(), int(c.persi.size()));
        // With a row lost, the repair is never reported whole.
        EXPECT_FALSE(report.complete());
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".repair")));
        // The next row still gets a key of its own.
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open());
        // Even with a row lost, the counter goes past the ten original keys, so the next key is
        // 11.
        EXPECT_EQ(addRow(t, 3, 1, QStringLiteral("dopo")), 11);
    }
}
