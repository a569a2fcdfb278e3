#include "AggiornamentoTabelle.h"
#include "TabelleDocumento.h"

#include "tables/Tables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tables;

namespace {

QStringList fieldNames(const TableDef& def)
{
    QStringList out;
    for (const FieldDef& f : def.fields)
        out << f.name;
    return out;
}

TableDef readDef(const QString& folder, const QString& table)
{
    TableDef def;
    QString error;
    EXPECT_TRUE(readTableDef(folder, table, &def, &error)) << error.toStdString();
    return def;
}

} // namespace

TEST(TabelleDocumento, NewDocumentTablesAndDefaultRows)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(CreaTabelleDocumento(dir.path(), &error)) << error.toStdString();
    for (const char* name : {"DATI.DAT", "VARIABILI.DAT", "INDICE.DAT", "QUADRO.DAT"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;

    Table dati;
    dati.setDatabaseName(dir.path());
    dati.setTableName(QStringLiteral("DATI"));
    ASSERT_TRUE(dati.open());
    ASSERT_EQ(dati.fieldCount(), 48);
    EXPECT_EQ(dati.field(16).name(), QStringLiteral("TESTO1"));
    EXPECT_EQ(dati.field(35).name(), QStringLiteral("TESTO20"));
    EXPECT_EQ(dati.field(47).name(), QStringLiteral("SUPERBONUS"));
    EXPECT_EQ(dati.fieldByName(QStringLiteral("CIG")).size(), 15);
    EXPECT_EQ(dati.fieldByName(QStringLiteral("IMPORTO-NETTO-LAVORI")).type(), FieldType::BCD);
    EXPECT_EQ(dati.recordCount(), 1);
    for (int i = 0; i < dati.fieldCount(); ++i)
        EXPECT_TRUE(dati.field(i).isNull()) << dati.field(i).name().toStdString();
    EXPECT_FALSE(dati.fieldByName(QStringLiteral("CHECKDATIMANCANTI")).asBoolean());
    EXPECT_TRUE(readDef(dir.path(), QStringLiteral("DATI")).indexes.isEmpty());

    Table variabili;
    variabili.setDatabaseName(dir.path());
    variabili.setTableName(QStringLiteral("VARIABILI"));
    ASSERT_TRUE(variabili.open());
    EXPECT_TRUE(variabili.isEmpty());

    Table indice;
    indice.setDatabaseName(dir.path());
    indice.setTableName(QStringLiteral("INDICE"));
    indice.setIndexName(QStringLiteral("CodIndex"));
    ASSERT_TRUE(indice.open());
    ASSERT_EQ(indice.recordCount(), 1);
    EXPECT_EQ(indice.fieldByName(QStringLiteral("PADRE")).asInteger(), -1);
    EXPECT_EQ(indice.fieldByName(QStringLiteral("ORDINE")).asInteger(), 1);
    EXPECT_EQ(indice.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 1);
    EXPECT_EQ(indice.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("CAPITOLATO"));
    EXPECT_EQ(indice.findField(QStringLiteral("MODIFICATO")), nullptr);

    Table quadro;
    quadro.setDatabaseName(dir.path());
    quadro.setTableName(QStringLiteral("QUADRO"));
    ASSERT_TRUE(quadro.open());
    ASSERT_EQ(quadro.recordCount(), 24);
    quadro.first();
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QStringLiteral("DEMOLIZIONI"));
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 1);
    ASSERT_TRUE(quadro.locate({QStringLiteral("TIPO"), QStringLiteral("ORDINE")}, {1, 6}));
    EXPECT_TRUE(quadro.fieldByName(QStringLiteral("ID")).isNull());
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QStringLiteral("CALCESTRUZZI E FERRO"));
    quadro.last();
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("TIPO")).asInteger(), 3);
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 24);
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QStringLiteral("PER MANODOPERA"));
    EXPECT_TRUE(quadro.fieldByName(QStringLiteral("IMPORTO")).isNull());

    // Creating over existing tables fails with the engine's error.
    EXPECT_FALSE(CreaTabelleDocumento(dir.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("DATI")));
}

TEST(TabelleDocumento, IndiceFileReadsWithTheSqliteShell)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "sqlite3 not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(CreaTabelleDocumento(dir.path()));
    QProcess p;
    p.start(shell, {dir.filePath(QStringLiteral("INDICE.DAT")), QStringLiteral("SELECT PADRE, ORDINE, IDUNICO, TITOLO FROM records;")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("-1|1|1|CAPITOLATO"));
}

TEST(TabelleDocumento, ContractKindsAndMemoryVariants)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreaTabellaQUADRO(dir.path(), 2));
    Table quadro;
    quadro.setDatabaseName(dir.path());
    quadro.setTableName(QStringLiteral("QUADRO"));
    ASSERT_TRUE(quadro.open());
    EXPECT_TRUE(quadro.isEmpty());

    QString error;
    ASSERT_TRUE(CreaTabellaINDICE(kMemoryDatabase, 1, &error)) << error.toStdString();
    Table scratch;
    scratch.setDatabaseName(kMemoryDatabase);
    scratch.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(scratch.open());
    EXPECT_TRUE(scratch.isEmpty());
    EXPECT_EQ(scratch.fieldByName(QStringLiteral("IDUNICO")).type(), FieldType::Integer);
    EXPECT_NE(scratch.findField(QStringLiteral("DATIMANCANTI")), nullptr);
    EXPECT_EQ(fieldNames(scratch.definition()),
              (QStringList{"PADRE", "ORDINE", "IDUNICO", "TITOLO", "TESTO", "DATIMANCANTI", "STATO"}));
    scratch.close();
    ASSERT_TRUE(deleteTable(kMemoryDatabase, QStringLiteral("INDICE")));

    for (int kind : {1, 3}) {
        ASSERT_TRUE(CreaTabellaQUADRO(kMemoryDatabase, kind));
        Table m;
        m.setDatabaseName(kMemoryDatabase);
        m.setTableName(QStringLiteral("QUADRO"));
        ASSERT_TRUE(m.open());
        EXPECT_EQ(m.recordCount(), 24);
        m.close();
        ASSERT_TRUE(deleteTable(kMemoryDatabase, QStringLiteral("QUADRO")));
    }
}
