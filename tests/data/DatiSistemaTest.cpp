// The system data folder written from the sources in data/system.

#include "CostruisciDati.h"
#include "TestSupport.h"
#include "tables/Database.h"
#include "tables/Table.h"
#include "wizard/CoppieDomande.h"

#include <QDirIterator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The shipped tables built afresh from the sources, once for all tests: the
// build's own copy is the one ./run.sh uses, and the program writes into it.
QString sistema(const QString& sotto = QString())
{
    static QTemporaryDir cartella;
    static const bool costruita = [] {
        QString errore;
        const bool ok = CostruisciDatiSistema(testsupport::sourceDir() + QStringLiteral("/data/system"),
                                              cartella.path(), nullptr, &errore);
        EXPECT_TRUE(ok) << errore.toStdString();
        return ok;
    }();
    Q_UNUSED(costruita);
    return cartella.path() + (sotto.isEmpty() ? QString() : u'/' + sotto);
}

// Opens a shipped table or fails the test.
void apri(tables::Table& t, const QString& cartella, const QString& nome, const QString& indice = QString())
{
    t.setDatabaseName(cartella);
    t.setTableName(nome);
    t.setIndexName(indice);
    QString errore;
    ASSERT_TRUE(t.open(&errore)) << nome.toStdString() << ": " << errore.toStdString();
}

QStringList campi(const tables::Table& t)
{
    QStringList nomi;
    for (const tables::FieldDef& f : t.definition().fields)
        nomi << f.name;
    return nomi;
}

} // namespace

TEST(DatiSistema, SourcesAreTextOnly)
{
    QDirIterator it(testsupport::sourceDir() + QStringLiteral("/data"), QDir::Files, QDirIterator::Subdirectories);
    int file = 0;
    while (it.hasNext()) {
        const QString percorso = it.next();
        const QByteArray dati = testsupport::readAll(percorso);
        EXPECT_FALSE(dati.contains('\0')) << percorso.toStdString();
        EXPECT_TRUE(QString::fromUtf8(dati).toUtf8() == dati) << percorso.toStdString();
        ++file;
    }
    EXPECT_GT(file, 0);
}

TEST(DatiSistema, SettingsTablesHaveOneEmptyRow)
{
    tables::Table autoupdate;
    apri(autoupdate, sistema(), QStringLiteral("AUTOUPDATE"));
    EXPECT_EQ(campi(autoupdate), (QStringList{"LASTUPDATE", "FREQUENZA"}));
    ASSERT_EQ(autoupdate.recordCount(), 1);
    autoupdate.first();
    EXPECT_TRUE(autoupdate.fieldByName(QStringLiteral("LASTUPDATE")).isNull());

    tables::Table chiave;
    apri(chiave, sistema(), QStringLiteral("CHIAVE"));
    const QStringList nomi = campi(chiave);
    for (const char* campo : {"INTESTA2", "INTESTA3", "INTESTA4", "INTESTA5", "USERNAME", "PASSWORD", "SITO",
                              "INDIRIZZO", "CAP", "CITTA", "PROVINCIA", "TELEFONO", "EMAIL"})
        EXPECT_TRUE(nomi.contains(QLatin1String(campo))) << campo;
    ASSERT_EQ(chiave.recordCount(), 1);
    chiave.first();
    for (const char* campo : {"USERNAME", "PASSWORD", "SITO"})
        EXPECT_TRUE(chiave.fieldByName(QLatin1String(campo)).isNull()) << campo;
    EXPECT_EQ(chiave.fieldByName(QStringLiteral("USERNAME")).size(), 40);
    EXPECT_EQ(chiave.fieldByName(QStringLiteral("SITO")).size(), 120);
}

TEST(DatiSistema, WorkCategoriesFitTheEconomicTable)
{
    for (const char* nome : {"CATDPR207", "CATDETFIS"}) {
        tables::Table t;
        apri(t, sistema(), QLatin1String(nome));
        EXPECT_EQ(campi(t), (QStringList{"IDUNICO", "SIGLA", "DESCRIZIONE", "IMPORTO"})) << nome;
        const tables::IndexDef* importo = t.definition().index(QStringLiteral("ImportoIndex"));
        ASSERT_NE(importo, nullptr) << nome;
        EXPECT_EQ(importo->fields, QStringList{QStringLiteral("IMPORTO")});
        EXPECT_TRUE(importo->options & tables::IndexDescending);
        QSet<int> id;
        QSet<QString> sigle;
        for (t.first(); !t.eof(); t.next()) {
            const QString sigla = t.fieldByName(QStringLiteral("SIGLA")).asString();
            // The code goes into QUADRO.ID, five characters wide.
            EXPECT_TRUE(!sigla.isEmpty() && sigla.size() <= 5) << sigla.toStdString();
            EXPECT_FALSE(t.fieldByName(QStringLiteral("DESCRIZIONE")).asString().isEmpty());
            EXPECT_TRUE(t.fieldByName(QStringLiteral("IMPORTO")).isNull());
            id.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger());
            sigle.insert(sigla);
        }
        EXPECT_EQ(id.size(), t.recordCount()) << nome;
        EXPECT_EQ(sigle.size(), t.recordCount()) << nome;
        // Every type the wizard reads from a bill to answer an energy pair is here.
        if (QLatin1String(nome) == QLatin1String("CATDETFIS")) {
            for (const QString& sigla : CoppieDetrazione().keys()) {
                EXPECT_TRUE(sigle.contains(sigla)) << sigla.toStdString();
            }
        }
    }

    tables::Table dpr;
    apri(dpr, sistema(), QStringLiteral("CATDPR207"));
    int generali = 0, specializzate = 0;
    for (dpr.first(); !dpr.eof(); dpr.next()) {
        const QString sigla = dpr.fieldByName(QStringLiteral("SIGLA")).asString();
        generali += sigla.startsWith(QLatin1String("OG"));
        specializzate += sigla.startsWith(QLatin1String("OS"));
    }
    EXPECT_EQ(generali, 13);
    EXPECT_EQ(specializzate, 39);
    ASSERT_TRUE(dpr.locate({QStringLiteral("SIGLA")}, {QStringLiteral("OG1")}));
    EXPECT_EQ(dpr.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QStringLiteral("Edifici civili e industriali"));
    ASSERT_TRUE(dpr.locate({QStringLiteral("SIGLA")}, {QStringLiteral("OS30")}));
    EXPECT_EQ(dpr.fieldByName(QStringLiteral("DESCRIZIONE")).asString(),
              QStringLiteral("Impianti interni elettrici, telefonici, radiotelefonici e televisivi"));
}

TEST(DatiSistema, DefaultTemplatesCarryTheIdsWithAMeaning)
{
    tables::Table t;
    apri(t, sistema(QStringLiteral("2018")), QStringLiteral("DEFAULTMODELLI"), QStringLiteral("CodIndex"));
    EXPECT_EQ(campi(t), (QStringList{"IDUNICO", "PADRE", "TITOLO", "NOMEMODELLO", "MODALITAESECUZIONE", "NASCOSTO",
                                     "OPEREPRIVATE"}));
    for (const int id : {7, 9, 13})
        EXPECT_TRUE(t.findKey({id})) << id;
    ASSERT_TRUE(t.findKey({9}));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("NASCOSTO")).asBoolean());
    ASSERT_TRUE(t.findKey({13}));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("OPEREPRIVATE")).asBoolean());
    int offerti = 0;
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_EQ(t.fieldByName(QStringLiteral("PADRE")).asInteger(), 1);
        EXPECT_FALSE(t.fieldByName(QStringLiteral("TITOLO")).asString().isEmpty());
        offerti += !t.fieldByName(QStringLiteral("NASCOSTO")).asBoolean();
    }
    EXPECT_GE(offerti, 5);
}

TEST(DatiSistema, MasterQuestionnaireHasItsLayout)
{
    tables::Table t;
    apri(t, sistema(QStringLiteral("2018")), QStringLiteral("DOMANDE"), QStringLiteral("TreeIndex"));
    const QStringList nomi = campi(t);
    for (const char* campo : {"IDUNICO", "PADRE", "ALBERO", "DOMANDA", "RISPOSTA", "RISPOSTA1", "RISPOSTA2",
                              "RISPOSTA3", "TESTO1", "TESTO2", "TESTO3", "COMEDOMANDA", "CONTENUTAIN", "TROVATA",
                              "VISIBILEINPRATICA"})
        EXPECT_TRUE(nomi.contains(QLatin1String(campo))) << campo;
    EXPECT_EQ(t.definition().field(QStringLiteral("IDUNICO"))->type, tables::FieldType::AutoInc);
}

TEST(DatiSistema, TheBuildWritesTheSystemFolder)
{
    const QDir sistemaBuild(testsupport::binaryDir() + QStringLiteral("/data/system"));
    for (const char* tabella : {"AUTOUPDATE.DAT", "CHIAVE.DAT", "CATDPR207.DAT", "CATDETFIS.DAT",
                                "2018/DEFAULTMODELLI.DAT", "2018/DOMANDE.DAT"})
        EXPECT_TRUE(sistemaBuild.exists(QLatin1String(tabella))) << tabella;
}
