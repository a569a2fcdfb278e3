// Tables whose catalogue is out of step with their rows, as a damaged or
// half-copied file leaves it: the rows stay usable and nothing is lost.
#include "TableDamage.h"
#include "TablesTestSupport.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace tables;
using namespace tablestest;

namespace {

bool runSqlite(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

qint64 sqliteNumber(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// ELENCO with five rows, keys 1 to 5, every kind of value set.
void fiveRows(const QString& folder)
{
    ASSERT_TRUE(createTable(folder, QStringLiteral("ELENCO"), elencoDef()));
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    for (int i = 1; i <= 5; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("PADRE")).setInteger(1);
        t.fieldByName(QStringLiteral("ORDINE")).setInteger(i);
        t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("riga %1").arg(i));
        t.fieldByName(QStringLiteral("FLAG")).setBoolean(i % 2 == 1);
        t.fieldByName(QStringLiteral("IMPORTO")).setAmount(100 * i + 7);
        t.fieldByName(QStringLiteral("DATA")).setDate(QDate(2024, 1, i));
        ASSERT_TRUE(t.post());
    }
}

} // namespace

TEST(TablesDamagedCatalogue, AnAutoIncrementCounterBelowTheKeysMovesPastThemOnAppend)
{
    struct Case {
        const char* name;
        const char* damage;
    } cases[] = {
        {"counter at 1", "UPDATE _info SET value = 1 WHERE key = 'autoinc'"},
        {"counter at the largest key", "UPDATE _info SET value = 5 WHERE key = 'autoinc'"},
        {"counter gone", "DELETE FROM _info WHERE key = 'autoinc'"},
        {"every number gone", "DELETE FROM _info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        fiveRows(dir.path());
        const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
        ASSERT_TRUE(runSqlite(file, QString::fromLatin1(c.damage)));
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open());
        QString error;
        for (int expected : {6, 7}) {
            t.append();
            t.fieldByName(QStringLiteral("PADRE")).setInteger(2);
            t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("nuova"));
            ASSERT_TRUE(t.post(&error)) << error.toStdString();
            EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), expected);
        }
        t.close();
        EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records"), 7);
        EXPECT_EQ(sqliteNumber(file, "SELECT count(DISTINCT IDUNICO) FROM records"), 7);
        EXPECT_EQ(sqliteNumber(file, "SELECT value FROM _info WHERE key = 'autoinc'"), 8);
    }
}

TEST(TablesDamagedCatalogue, AFieldTheDefinitionsLostKeepsItsValuesThroughARestructure)
{
    for (const char* field : {"FLAG", "IMPORTO", "DATA"}) {
        SCOPED_TRACE(field);
        QTemporaryDir dir;
        fiveRows(dir.path());
        const QString name = QString::fromLatin1(field);
        ASSERT_TRUE(runSqlite(dir.filePath(QStringLiteral("ELENCO.DAT")),
                              QStringLiteral("DELETE FROM _fields WHERE name = '%1'").arg(name)));
        // An upgrade gives the table its fields again, one more besides.
        TableDef def = elencoDef();
        def.fields << makeField(QStringLiteral("NUOVO"), FieldType::Integer);
        QString error;
        ASSERT_TRUE(restructureTable(dir.path(), QStringLiteral("ELENCO"), def, &error)) << error.toStdString();
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open(&error)) << error.toStdString();
        ASSERT_EQ(t.recordCount(), 5);
        int i = 0;
        for (t.first(); !t.eof(); t.next()) {
            ++i;
            EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("riga %1").arg(i));
            EXPECT_EQ(t.fieldByName(QStringLiteral("FLAG")).asBoolean(), i % 2 == 1);
            EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 100 * i + 7);
            EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2024, 1, i));
            EXPECT_TRUE(t.fieldByName(QStringLiteral("NUOVO")).isNull());
        }
    }
}

// A damaged file whose catalogue also lost fields: the repair copies the rows
// with the columns the definitions no longer list, so an upgrade that gives
// the fields back finds their values.
TEST(TablesDamagedCatalogue, ARepairKeepsTheColumnsTheCatalogueLost)
{
    QTemporaryDir dir;
    fiveRows(dir.path());
    const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
    ASSERT_TRUE(runSqlite(file, QStringLiteral("DELETE FROM _fields WHERE name IN ('FLAG', 'IMPORTO', 'DATA')")));
    // Row 4's cell read in row 2's place: the rows' tree itself is damaged.
    ASSERT_TRUE(testsupport::damageCellPointer(file, QStringLiteral("records"), 1, [](const QList<int>& p) { return p[3]; }));
    ASSERT_FALSE(verifyTable(dir.path(), QStringLiteral("ELENCO")));
    QString error;
    RepairReport report;
    ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report)) << error.toStdString();
    EXPECT_EQ(report.recovered, 4);
    EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE rowid = 2"), 0);
    // Every row kept has the values it had, in the columns the catalogue lost too.
    EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE IMPORTO = 100 * rowid + 7 AND FLAG = rowid % 2 "
                                 "AND TITOLO = 'riga ' || rowid AND DATA IS NOT NULL"),
              4);

    TableDef def = elencoDef();
    ASSERT_TRUE(restructureTable(dir.path(), QStringLiteral("ELENCO"), def, &error)) << error.toStdString();
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open(&error)) << error.toStdString();
    ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {5}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 507);
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2024, 1, 5));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("FLAG")).asBoolean());
}

// Fields whose names the damaged catalogue changed: the repair reads them as
// empty (never their names as values, which made every row of a number field
// unfit), and the rows keep their values in the columns of the file.
TEST(TablesDamagedCatalogue, ARepairReadsNoFieldNameAsAValue)
{
    QTemporaryDir dir;
    fiveRows(dir.path());
    const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
    ASSERT_TRUE(runSqlite(file, QStringLiteral("UPDATE records SET TESTO = 'testo ' || rowid;"
                                               "UPDATE _fields SET name = 'TESTX' WHERE name = 'TESTO';"
                                               "UPDATE _fields SET name = 'IMPORTX' WHERE name = 'IMPORTO'")));
    ASSERT_TRUE(testsupport::damageCellPointer(file, QStringLiteral("records"), 1, [](const QList<int>& p) { return p[3]; }));
    QString error;
    RepairReport report;
    ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report)) << error.toStdString();
    EXPECT_EQ(report.recovered, 4);
    EXPECT_EQ(report.lost(), 1);
    EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE TESTX IS NULL AND IMPORTX IS NULL"), 4);
    EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE TESTO = 'testo ' || rowid AND IMPORTO = 100 * rowid + 7"),
              4);
}

// Without an index to list the rows, a row read but left behind (a value its
// field cannot hold) still counts as lost: the repair is not reported whole.
TEST(TablesDamagedCatalogue, ARowLeftBehindCountsAsLostWithoutAnIndex)
{
    QTemporaryDir dir;
    fiveRows(dir.path());
    const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
    ASSERT_TRUE(runSqlite(file, QStringLiteral("DELETE FROM _indexes; UPDATE records SET PADRE = 'testo' WHERE rowid = 3")));
    ASSERT_TRUE(testsupport::damageCellPointer(file, QStringLiteral("records"), 1, [](const QList<int>& p) { return p[3]; }));
    QString error;
    RepairReport report;
    ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report)) << error.toStdString();
    EXPECT_EQ(report.recovered, 3);
    EXPECT_EQ(report.lost(), 1);
    EXPECT_FALSE(report.complete());
    EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE rowid = 3"), 0);
}

namespace {

QStringList fieldNames(const TableDef& def)
{
    QStringList names;
    for (const FieldDef& f : def.fields)
        names << f.name;
    return names;
}

} // namespace

// Definitions that cannot be read at all leave the rows readable: with the
// layout the caller gives for the table, the repair copies every row that a
// scan reads, its columns matched by name.
TEST(TablesDamagedCatalogue, ARepairWithUnreadableDefinitionsCopiesTheRowsWithTheFallbackLayout)
{
    TableDef withoutFlag = elencoDef();
    withoutFlag.fields.removeAt(withoutFlag.fieldIndex(QStringLiteral("FLAG")));
    withoutFlag.fields << makeField(QStringLiteral("NUOVO"), FieldType::Integer);
    TableDef titleAsNumber = elencoDef();
    titleAsNumber.fields[titleAsNumber.fieldIndex(QStringLiteral("TITOLO"))].type = FieldType::Integer;
    const QStringList all = fieldNames(elencoDef());
    QStringList allButFlag = all;
    allButFlag.removeAll(QStringLiteral("FLAG"));
    allButFlag << QStringLiteral("NUOVO");
    QStringList allButTitle = all;
    allButTitle.removeAll(QStringLiteral("TITOLO"));

    const auto emptyFields = [](const QString& file) { return runSqlite(file, QStringLiteral("DELETE FROM _fields")); };
    const auto zeroFieldsPage = [](const QString& file) {
        return testsupport::damageTreePage(file, QStringLiteral("_fields"));
    };
    const auto emptyFieldsAndRowTwo = [](const QString& file) {
        return runSqlite(file, QStringLiteral("DELETE FROM _fields"))
               && testsupport::damageCellPointer(file, QStringLiteral("records"), 1,
                                                 [](const QList<int>& p) { return p[3]; });
    };
    // Damage to the table's declaration changes DATA's declared type, not its values.
    const auto emptyFieldsAndDeclaration = [](const QString& file) {
        return runSqlite(file, QStringLiteral("DELETE FROM _fields; PRAGMA writable_schema = ON; "
                                              "UPDATE sqlite_schema SET sql = replace(sql, '\"DATA\" TEXT', "
                                              "'\"DATA\" TEXZ') WHERE name = 'records'"))
               && sqliteNumber(file, "SELECT count(*) FROM pragma_table_info('records') WHERE type = 'TEXZ'") == 1;
    };
    struct Case {
        const char* name;
        std::function<bool(const QString&)> damage;
        TableDef fallback;
        QStringList fields; // of the repaired table's definitions
        int recovered;
    } cases[] = {
        {"_fields emptied", emptyFields, elencoDef(), all, 5},
        {"_fields' page zeroed", zeroFieldsPage, elencoDef(), all, 5},
        // FLAG stays a column beyond the definitions; NUOVO, which the rows
        // lack, is there for the program, empty.
        {"fallback without a field of the rows", emptyFields, withoutFlag, allButFlag, 5},
        // A column of another kind than the fallback's field keeps its values as they are.
        {"fallback with a field of another kind", emptyFields, titleAsNumber, allButTitle, 5},
        {"rows damaged too", emptyFieldsAndRowTwo, elencoDef(), all, 4},
        {"a column's declared type damaged", emptyFieldsAndDeclaration, elencoDef(), all, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        fiveRows(dir.path());
        const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
        ASSERT_TRUE(c.damage(file));
        TableDef def;
        ASSERT_FALSE(readTableDef(dir.path(), QStringLiteral("ELENCO"), &def));
        QString error;
        ASSERT_FALSE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error)) << "no fallback, no repair";

        RepairReport report;
        ASSERT_TRUE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report, &c.fallback))
            << error.toStdString();
        EXPECT_TRUE(report.fallbackDefinition);
        EXPECT_EQ(report.recovered, c.recovered);
        EXPECT_EQ(report.complete(), c.recovered == 5);
        EXPECT_TRUE(verifyTable(dir.path(), QStringLiteral("ELENCO"), &error)) << error.toStdString();
        ASSERT_TRUE(readTableDef(dir.path(), QStringLiteral("ELENCO"), &def));
        EXPECT_EQ(fieldNames(def), c.fields);
        // Every row copied holds what it held, in every column of the file.
        EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE IMPORTO = 100 * rowid + 7 AND FLAG = rowid % 2 "
                                     "AND TITOLO = 'riga ' || rowid AND DATA IS NOT NULL AND IDUNICO = rowid"),
                  c.recovered);
        const qint64 nuovo = sqliteNumber(file, "SELECT count(*) FROM pragma_table_info('records') WHERE name = 'NUOVO'");
        EXPECT_EQ(nuovo, c.fields.contains(QStringLiteral("NUOVO")) ? 1 : 0);
        if (nuovo)
            EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE NUOVO IS NOT NULL"), 0);
        // The table opens and takes new rows past the old keys.
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open(&error)) << error.toStdString();
        EXPECT_EQ(t.recordCount(), c.recovered);
        t.append();
        t.fieldByName(QStringLiteral("PADRE")).setInteger(2);
        ASSERT_TRUE(t.post(&error)) << error.toStdString();
        EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 6);
    }
}

// A fallback the rows have nothing in common with repairs nothing: the file
// stays as it was.
TEST(TablesDamagedCatalogue, AFallbackWithNoFieldOfTheRowsRepairsNothing)
{
    QTemporaryDir dir;
    fiveRows(dir.path());
    const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
    ASSERT_TRUE(runSqlite(file, QStringLiteral("DELETE FROM _fields")));
    TableDef other;
    other.fields << makeField(QStringLiteral("ALTRO"), FieldType::Integer);
    QString error;
    RepairReport report;
    EXPECT_FALSE(repairTable(dir.path(), QStringLiteral("ELENCO"), &error, &report, &other));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(sqliteNumber(file, "SELECT count(*) FROM records WHERE TITOLO = 'riga ' || rowid"), 5);
}
