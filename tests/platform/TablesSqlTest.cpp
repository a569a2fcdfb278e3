/*
 * Tests the SQL layer of the table engine. It checks how a statement is parsed for the tables it
 * reads and for its INTO MEMORY target, how a SELECT builds its result as a named in-memory table,
 * and how memory tables are created, opened, restructured and deleted. Each test builds real
 * tables with the ELENCO definition, fills them through addRow, and then checks the results
 * through Table cursors or runQuery.
 */
#include "TablesTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tables;
using namespace tablestest;

TEST(TablesSql, StatementTablesAndMemoryName)
{
    // The quoted 'FROM X' inside the WHERE literal and the INTO MEMORY target are not reported.
    // Only MODALITA, the table after the real FROM, is listed.
    EXPECT_EQ(statementTables(QStringLiteral("SELECT 1 AS PADRE, * INTO MEMORY \"TMP\" FROM MODALITA WHERE A='FROM X'")),
              QStringList{QStringLiteral("MODALITA")});
    // Aliases, written as "x" and "as y", and JOIN targets are reduced to bare table names, in the
    // order they appear in the statement.
    EXPECT_EQ(statementTables(QStringLiteral("select a from A x, B as y join C on x.i=C.i order by 1")),
              (QStringList{"A", "B", "C"}));
    EXPECT_EQ(memoryTableName(QStringLiteral("SELECT * INTO MEMORY \"TMPMDL_03\" FROM X")), QStringLiteral("TMPMDL_03"));
    // Without INTO MEMORY the name comes back empty, which is how a caller tells a plain query
    // apart.
    EXPECT_TRUE(memoryTableName(QStringLiteral("SELECT * FROM X")).isEmpty());
}

TEST(TablesSql, SelectIntoMemoryKeepsFieldDefinitions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), elencoDef()));
    ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ALTRA"), elencoDef()));
    {
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open());
        // Five rows go under PADRE 0 with ORDINE 1 to 5. The later check that rows 2 and 4 are
        // ticked relies on the AutoInc IDUNICO values of these rows including 2 and 4.
        for (int i = 1; i <= 5; ++i)
            addRow(t, 0, i, QStringLiteral("voce %1").arg(i));
    }
    // A broken file and a table open elsewhere in the folder do not matter:
    // the query attaches only ELENCO.
    {
        QFile broken(dir.filePath(QStringLiteral("ROTTA.DAT")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("non è un database");
    }
    // ALTRA stays open for the rest of the test, which shows that runSelectInto does not need the
    // whole folder, only the tables its query names.
    Table busy;
    busy.setDatabaseName(dir.path());
    busy.setTableName(QStringLiteral("ALTRA"));
    ASSERT_TRUE(busy.open());
    QString name, error;
    // The two ? are bound to 2 and 4 in order. The final map sets the type that the computed
    // SELEZIONATO column gets in the memory table.
    ASSERT_TRUE(runSelectInto(dir.path(),
                              QStringLiteral("SELECT 1 AS PADRE, IDUNICO IN (?, ?) AS SELEZIONATO, * INTO MEMORY \"TMPSQL\" "
                                             "FROM ELENCO ORDER BY IDUNICO"),
                              {2, 4}, &name, &error, {{QStringLiteral("SELEZIONATO"), FieldType::Boolean}}))
        << error.toStdString();
    EXPECT_EQ(name, QStringLiteral("TMPSQL"));
    Table m;
    m.setDatabaseName(kMemoryDatabase);
    m.setTableName(name);
    ASSERT_TRUE(m.open(&error)) << error.toStdString();
    EXPECT_EQ(m.recordCount(), 5);
    EXPECT_EQ(m.fieldByName(QStringLiteral("SELEZIONATO")).type(), FieldType::Boolean);
    // Columns copied with * keep their ELENCO definitions: TITOLO stays a 20-character string and
    // IMPORTO stays BCD.
    EXPECT_EQ(m.fieldByName(QStringLiteral("TITOLO")).type(), FieldType::String);
    EXPECT_EQ(m.fieldByName(QStringLiteral("TITOLO")).size(), 20);
    EXPECT_EQ(m.fieldByName(QStringLiteral("IMPORTO")).type(), FieldType::BCD);
    // The literal column took the name PADRE first, so the copied column needs a distinct name.
    ASSERT_NE(m.findField(QStringLiteral("PADRE_1")), nullptr); // the table's own PADRE
    QStringList ticked;
    for (m.first(); !m.eof(); m.next()) {
        // Every row holds the literal 1 rather than ELENCO's 0, which proves that the first PADRE
        // is the computed column.
        EXPECT_EQ(m.fieldByName(QStringLiteral("PADRE")).asInteger(), 1);
        if (m.fieldByName(QStringLiteral("SELEZIONATO")).asBoolean())
            ticked << m.fieldByName(QStringLiteral("IDUNICO")).asString();
    }
    EXPECT_EQ(ticked, (QStringList{"2", "4"}));
    // While open the memory table is not replaced; once closed it is.
    EXPECT_FALSE(runSelectInto(dir.path(), QStringLiteral("SELECT * INTO MEMORY \"TMPSQL\" FROM ELENCO"), {}, &name, &error));
    m.close();
    // Once m is closed, the same name is rebuilt with a different shape. It keeps only TITOLO, and
    // ORDINE > 3 keeps rows 4 and 5, so two rows remain and the first is "voce 4".
    EXPECT_TRUE(runSelectInto(dir.path(), QStringLiteral("SELECT TITOLO INTO MEMORY \"TMPSQL\" FROM ELENCO WHERE ORDINE > ?"),
                              {3}, &name, &error))
        << error.toStdString();
    QueryResult r;
    // Once it exists, the memory table is queried through the memory database like any other
    // table.
    ASSERT_TRUE(runQuery(kMemoryDatabase, QStringLiteral("SELECT TITOLO FROM TMPSQL ORDER BY TITOLO"), {}, &r, &error));
    EXPECT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("voce 4"));
    // Deleting TMPSQL leaves the memory database as the test found it.
    ASSERT_TRUE(deleteTable(kMemoryDatabase, QStringLiteral("TMPSQL")));
    // Errors: unknown table, bad SQL, no INTO MEMORY.
    EXPECT_FALSE(runSelectInto(dir.path(), QStringLiteral("SELECT * INTO MEMORY \"T\" FROM MANCA"), {}, &name, &error));
    // The error message names the missing table.
    EXPECT_TRUE(error.contains(QStringLiteral("MANCA")));
    EXPECT_FALSE(runSelectInto(dir.path(), QStringLiteral("SELECT FROM INTO MEMORY \"T\" FROM ELENCO"), {}, &name, &error));
    EXPECT_FALSE(runSelectInto(dir.path(), QStringLiteral("SELECT * FROM ELENCO"), {}, &name, &error));
    // None of the failed calls left a memory table called T behind.
    EXPECT_FALSE(tableExists(kMemoryDatabase, QStringLiteral("T")));
}

TEST(TablesSql, MemoryTablesFromDefinitions)
{
    QString error;
    ASSERT_TRUE(createTable(kMemoryDatabase, QStringLiteral("MEMPROVA"), elencoDef(), &error)) << error.toStdString();
    Table a;
    // Table a opens the database by the literal "memory", and table b below opens it through
    // kMemoryDatabase with a lower-case table name. Because b sees a's row, both spellings reach
    // the same table.
    a.setDatabaseName(QStringLiteral("memory"));
    a.setTableName(QStringLiteral("MEMPROVA"));
    ASSERT_TRUE(a.open(&error)) << error.toStdString();
    // The first row posted to a new memory table gets IDUNICO 1.
    EXPECT_EQ(addRow(a, -1, 1, QStringLiteral("radice")), 1);
    Table b;
    b.setDatabaseName(kMemoryDatabase);
    b.setTableName(QStringLiteral("memprova"));
    ASSERT_TRUE(b.open());
    EXPECT_EQ(b.recordCount(), 1);
    // Deletion fails while cursors still have the table open, so both cursors are closed before
    // the restructure.
    EXPECT_FALSE(deleteTable(kMemoryDatabase, QStringLiteral("MEMPROVA"), &error));
    a.close();
    b.close();
    TableDef def = elencoDef();
    def.fields << makeField(QStringLiteral("ALTRO"), FieldType::Integer);
    // Restructuring adds ALTRO and keeps the existing row, which is checked right after reopening.
    ASSERT_TRUE(restructureTable(kMemoryDatabase, QStringLiteral("MEMPROVA"), def, &error)) << error.toStdString();
    ASSERT_TRUE(b.open());
    EXPECT_EQ(b.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("radice"));
    EXPECT_NE(b.findField(QStringLiteral("ALTRO")), nullptr);
    b.close();
    ASSERT_TRUE(deleteTable(kMemoryDatabase, QStringLiteral("MEMPROVA"), &error));
    EXPECT_FALSE(tableExists(kMemoryDatabase, QStringLiteral("MEMPROVA")));
}
