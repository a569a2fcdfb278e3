#include "RoutineTabelle.h"

#include "tables/Tables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tables;

namespace {

TableDef alberoDef()
{
    TableDef def;
    def.fields << makeField("PADRE", FieldType::Integer) << makeField("ORDINE", FieldType::Integer)
               << makeField("IDUNICO", FieldType::AutoInc) << makeField("TITOLO", FieldType::String, 50)
               << makeField("IMPORTO", FieldType::BCD, 2);
    def.indexes << makeIndex("", "PADRE;ORDINE;IDUNICO", IndexPrimary | IndexUnique)
                << makeIndex("CodIndex", "IDUNICO", IndexUnique);
    return def;
}

// Rows as (PADRE, ORDINE, TITOLO); IDUNICO runs from 1.
struct Nodo {
    int padre;
    int ordine;
    const char* titolo;
};

class RoutineTabelle : public ::testing::Test {
protected:
    void build(std::initializer_list<Nodo> nodi)
    {
        ASSERT_TRUE(createTable(dir.path(), "ALBERO", alberoDef()));
        t.setDatabaseName(dir.path());
        t.setTableName("ALBERO");
        ASSERT_TRUE(t.open());
        for (const Nodo& n : nodi) {
            t.append();
            t.fieldByName("PADRE").setInteger(n.padre);
            t.fieldByName("ORDINE").setInteger(n.ordine);
            t.fieldByName("TITOLO").setString(QString::fromLatin1(n.titolo));
            ASSERT_TRUE(t.post());
        }
    }

    void setPadre(int id, int padre)
    {
        ASSERT_TRUE(t.locate({"IDUNICO"}, {id}));
        t.edit();
        t.fieldByName("PADRE").setInteger(padre);
        ASSERT_TRUE(t.post());
    }

    QTemporaryDir dir;
    Table t;
};

} // namespace

TEST_F(RoutineTabelle, ElencaDiscendentiListsTheTreeDepthFirstInOrder)
{
    // 1 root; children 2 (ORDINE 2) and 3 (ORDINE 1); 4 under 2; 5, 6 under 3 (6 first).
    build({{-1, 1, "root"}, {1, 2, "b"}, {1, 1, "a"}, {2, 1, "b1"}, {3, 2, "a2"}, {3, 1, "a1"}});
    t.setIndexName("CodIndex");
    QStringList elenco;
    ElencaDiscendenti(t, 1, elenco, false);
    EXPECT_EQ(elenco, (QStringList{"3", "6", "5", "2", "4"}));
    EXPECT_EQ(t.indexName(), QStringLiteral("CodIndex"));
    elenco.clear();
    ElencaDiscendenti(t, 1, elenco, true);
    EXPECT_EQ(elenco.first(), QStringLiteral("1"));
    EXPECT_EQ(elenco.size(), 6);
    elenco.clear();
    ElencaDiscendenti(t, 3, elenco, false);
    EXPECT_EQ(elenco, (QStringList{"3", "6", "5"}));
    elenco.clear();
    ElencaDiscendenti(t, 99, elenco, false);
    EXPECT_EQ(elenco, QStringList{"99"});
}

TEST_F(RoutineTabelle, TreeWalksEndOnAParentCycle)
{
    build({{-1, 1, "root"}, {1, 1, "a"}, {2, 1, "b"}, {3, 1, "c"}});
    setPadre(2, 4); // 2 -> 3 -> 4 -> 2
    QStringList elenco;
    ElencaDiscendenti(t, 2, elenco, true);
    EXPECT_EQ(elenco, (QStringList{"2", "3", "4"}));
    t.setIndexName("CodIndex");
    ASSERT_TRUE(t.findKey({3}));
    EXPECT_EQ(ProfonditaNodo(t), 3);
    EXPECT_EQ(t.fieldByName("IDUNICO").asInteger(), 3); // current row restored
    EXPECT_EQ(ProfonditaMassima(t), 3);
    // A parent pointing at itself.
    setPadre(1, 1);
    ASSERT_TRUE(t.findKey({1}));
    EXPECT_EQ(ProfonditaNodo(t), 1);
}

TEST_F(RoutineTabelle, DepthsFollowParents)
{
    build({{-1, 1, "root"}, {1, 1, "a"}, {2, 1, "a1"}, {3, 1, "a11"}, {1, 2, "b"}});
    t.setIndexName("CodIndex");
    struct Case {
        int id;
        int depth;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{5, 2}}) {
        ASSERT_TRUE(t.findKey({c.id}));
        EXPECT_EQ(ProfonditaNodo(t), c.depth) << c.id;
    }
    t.setIndexName(QString());
    ASSERT_TRUE(t.locate({"IDUNICO"}, {5}));
    EXPECT_EQ(ProfonditaMassima(t), 4);
    EXPECT_EQ(t.indexName(), QString());
    EXPECT_EQ(t.fieldByName("IDUNICO").asInteger(), 5);
}

TEST_F(RoutineTabelle, CopiaRecordAndPosting)
{
    build({{-1, 1, "root"}});
    TableDef altra;
    altra.fields << makeField("IDUNICO", FieldType::AutoInc) << makeField("TITOLO", FieldType::String, 3)
                 << makeField("IMPORTO", FieldType::BCD, 2) << makeField("SOLO", FieldType::Integer);
    ASSERT_TRUE(createTable(dir.path(), "ALTRA", altra));
    Table d;
    d.setDatabaseName(dir.path());
    d.setTableName("ALTRA");
    ASSERT_TRUE(d.open());
    t.edit();
    t.fieldByName("IMPORTO").setAmount(1999);
    EXPECT_TRUE(PostaTabelle({&t, &d}, true));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    ASSERT_TRUE(CopiaRecord(t, d, true, true));
    ASSERT_TRUE(CopiaRecord(t, d, true, false));
    EXPECT_EQ(d.state(), DataSetState::Insert);
    EXPECT_TRUE(PostaTabella(d));
    EXPECT_EQ(d.recordCount(), 2);
    d.first();
    EXPECT_EQ(d.fieldByName("IDUNICO").asInteger(), 1); // its own counter, not the source's
    EXPECT_EQ(d.fieldByName("TITOLO").asString(), QStringLiteral("roo"));
    EXPECT_EQ(d.fieldByName("IMPORTO").asAmount(), 1999);
    EXPECT_TRUE(d.fieldByName("SOLO").isNull());
    // Edit mode copies into the current row.
    ASSERT_TRUE(CopiaRecord(t, d, false, true));
    EXPECT_EQ(d.recordCount(), 2);
}

TEST_F(RoutineTabelle, InMemoryTableFromAQueryOnAFolder)
{
    build({{-1, 1, "root"}, {1, 2, "b"}, {1, 1, "a"}, {2, 1, "b1"}});
    t.close();
    EliminaTabellaMemoria("TMPROUT_MEM");
    Table mem;
    QString error;
    ASSERT_TRUE(CreaTabellaMemoria(dir.path(),
                                   "SELECT PADRE, IDUNICO, TITOLO, IDUNICO IN (?, ?) AS SELEZIONATO INTO MEMORY "
                                   "\"TMPROUT\" FROM ALBERO",
                                   mem, "PADRE;IDUNICO", &error, {2, 4}, {{"SELEZIONATO", FieldType::Boolean}}))
        << error.toStdString();
    EXPECT_FALSE(tableExists(kMemoryDatabase, "TMPROUT"));
    ASSERT_TRUE(mem.isOpen());
    EXPECT_EQ(mem.tableName(), QStringLiteral("TMPROUT_MEM"));
    QStringList rows;
    for (mem.first(); !mem.eof(); mem.next())
        rows << QStringLiteral("%1/%2/%3")
                    .arg(mem.fieldByName("PADRE").asInteger())
                    .arg(mem.fieldByName("IDUNICO").asInteger())
                    .arg(mem.fieldByName("SELEZIONATO").asBoolean());
    EXPECT_EQ(rows, (QStringList{"-1/1/0", "1/2/1", "1/3/0", "2/4/1"}));
    EXPECT_FALSE(EliminaTabellaMemoria("TMPROUT_MEM")); // still open
    mem.close();
    EXPECT_TRUE(EliminaTabellaMemoria("TMPROUT_MEM"));
    EXPECT_FALSE(CreaTabellaMemoria(dir.path(), "SELECT * FROM ALBERO", mem, "", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CreaTabellaMemoria(dir.path(), "SELECT * INTO MEMORY \"X\" FROM MANCANTE", mem, "", &error));
    EXPECT_FALSE(ApriTabellaMemoria(mem, "NONCE", ""));
}

TEST_F(RoutineTabelle, ApriTabellaMemoriaGivesAmountsTheirDisplay)
{
    build({{-1, 1, "root"}});
    t.edit();
    t.fieldByName("IMPORTO").setAmount(150);
    t.post();
    ASSERT_TRUE(CopiaTabellaMemoria(t, "COPIAROUT", "IDUNICO"));
    Table m;
    ASSERT_TRUE(ApriTabellaMemoria(m, "COPIAROUT", "", [](const Field& f) { return QStringLiteral("€ %1").arg(f.asAmount()); }));
    EXPECT_EQ(m.fieldByName("IMPORTO").displayText(), QStringLiteral("€ 150"));
    EXPECT_EQ(m.fieldByName("TITOLO").displayText(), QStringLiteral("root"));
    EXPECT_EQ(m.fieldByName("IDUNICO").asInteger(), 1);
    EXPECT_NE(m.definition().index("Primary"), nullptr);
    m.close();
    EXPECT_TRUE(EliminaTabellaMemoria("COPIAROUT"));
}
