#include "CostruisciDati.h"

#include "TestSupport.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::writeAll;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

void scrivi(const QDir& dir, const QString& nome, const QByteArray& contenuto)
{
    QDir().mkpath(QFileInfo(dir.filePath(nome)).path());
    ASSERT_TRUE(writeAll(dir.filePath(nome), contenuto));
}

const QByteArray tabellaA = R"({"campi": [{"nome": "IDUNICO", "tipo": "ftAutoInc"},
    {"nome": "TITOLO", "tipo": "ftString", "dimensione": 40},
    {"nome": "TESTO", "tipo": "ftFmtMemo"},
    {"nome": "IMPORTO", "tipo": "ftBCD", "dimensione": 2},
    {"nome": "NASCOSTO", "tipo": "ftBoolean"}],
  "indici": [{"nome": "", "campi": "IDUNICO", "opzioni": ["primario", "univoco"]},
             {"nome": "ImportoIndex", "campi": "IMPORTO", "opzioni": ["discendente"]}],
  "righe": [{"IDUNICO": 9, "TITOLO": "Nove", "TESTO": {"file": "a.rtf"}, "IMPORTO": "12.30", "NASCOSTO": true},
            {"IDUNICO": 13, "TITOLO": "Tredici", "IMPORTO": "99.99"},
            {"TITOLO": "Dopo"}]})";

} // namespace

TEST(CostruisciDati, BuildsEveryTableKeepingSubFoldersIdsAndValues)
{
    QTemporaryDir tmp;
    const QDir sorgenti(tmp.filePath(QStringLiteral("sorgenti")));
    const QString uscita = tmp.filePath(QStringLiteral("uscita"));
    scrivi(sorgenti, QStringLiteral("sub/A.json"), tabellaA);
    scrivi(sorgenti, QStringLiteral("sub/a.rtf"), "{\\rtf1 Testo \\'e0\\par }");
    scrivi(sorgenti, QStringLiteral("B.json"), R"({"campi": [{"nome": "X", "tipo": "ftInteger"}], "righe": []})");

    QStringList fatte;
    QString errore;
    ASSERT_TRUE(CostruisciDatiSistema(sorgenti.path(), uscita, &fatte, &errore)) << errore.toStdString();
    EXPECT_EQ(fatte.size(), 2);
    EXPECT_TRUE(tables::tableExists(uscita, QStringLiteral("B")));
    ASSERT_TRUE(tables::tableExists(uscita + QStringLiteral("/sub"), QStringLiteral("A")));
    // Nothing of the build is left behind.
    EXPECT_EQ(QDir(uscita).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);

    tables::Table a;
    a.setDatabaseName(uscita + QStringLiteral("/sub"));
    a.setTableName(QStringLiteral("A"));
    a.setIndexName(QStringLiteral("ImportoIndex"));
    ASSERT_TRUE(a.open(&errore)) << errore.toStdString();
    ASSERT_EQ(a.recordCount(), 3);
    a.first();
    EXPECT_EQ(a.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 13);
    EXPECT_EQ(a.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 9999);
    a.next();
    EXPECT_EQ(a.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 9);
    EXPECT_EQ(a.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 1230);
    EXPECT_TRUE(a.fieldByName(QStringLiteral("NASCOSTO")).asBoolean());
    EXPECT_EQ(a.fieldByName(QStringLiteral("TESTO")).asString(), QStringLiteral("{\\rtf1 Testo \\'e0\\par }"));
    ASSERT_TRUE(a.setIndexName(QString()));
    a.last();
    EXPECT_EQ(a.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("Dopo"));
    EXPECT_GT(a.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 13);
    EXPECT_TRUE(a.fieldByName(QStringLiteral("IMPORTO")).isNull());
}

TEST(CostruisciDati, RebuildReplacesOnlyItsTablesAndAFaultChangesNothing)
{
    QTemporaryDir tmp;
    const QDir sorgenti(tmp.filePath(QStringLiteral("sorgenti")));
    const QString uscita = tmp.filePath(QStringLiteral("uscita"));
    scrivi(sorgenti, QStringLiteral("B.json"), R"({"campi": [{"nome": "X", "tipo": "ftInteger"}], "righe": [{"X": 1}]})");
    ASSERT_TRUE(CostruisciDatiSistema(sorgenti.path(), uscita));
    scrivi(QDir(uscita), QStringLiteral("GDTOKENS.INI"), "dell'utente");

    scrivi(sorgenti, QStringLiteral("B.json"), R"({"campi": [{"nome": "X", "tipo": "ftInteger"}], "righe": [{"X": 2}, {"X": 3}]})");
    QString errore;
    ASSERT_TRUE(CostruisciDatiSistema(sorgenti.path(), uscita, nullptr, &errore)) << errore.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(uscita).filePath(QStringLiteral("GDTOKENS.INI"))));
    tables::Table b;
    b.setDatabaseName(uscita);
    b.setTableName(QStringLiteral("B"));
    ASSERT_TRUE(b.open());
    EXPECT_EQ(b.recordCount(), 2);
    b.close();

    scrivi(sorgenti, QStringLiteral("C.json"), R"({"campi": [{"nome": "X", "tipo": "ftInteger"}], "righe": [{"X": "uno"}]})");
    scrivi(sorgenti, QStringLiteral("B.json"), R"({"campi": [{"nome": "X", "tipo": "ftInteger"}], "righe": []})");
    EXPECT_FALSE(CostruisciDatiSistema(sorgenti.path(), uscita, nullptr, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("C.json"))) << errore.toStdString();
    ASSERT_TRUE(b.open());
    EXPECT_EQ(b.recordCount(), 2);
}
