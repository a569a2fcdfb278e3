// The three component archives and the preselections of the default
// templates, as the build writes them into the system data folder.

#include "AppuntiArgomenti.h"
#include "ModificaAlbero.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "TestSupport.h"
#include "richtext/Rtf.h"
#include "tables/Table.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString cartellaArchivi()
{
    return testsupport::binaryDir() + QStringLiteral("/data/system/2018");
}

struct Voce {
    int padre = 0;
    int ordine = 0;
    QString titolo;
    QByteArray testo;
    bool sempre = false;
    int norma = 0;
    QString materiali;
};

// Every row of an archive by IDUNICO; fails the test when it cannot be read.
QMap<int, Voce> leggi(const QString& nome)
{
    QMap<int, Voce> voci;
    tables::Table t;
    t.setDatabaseName(cartellaArchivi());
    t.setTableName(nome);
    QString errore;
    EXPECT_TRUE(t.open(&errore)) << nome.toStdString() << ": " << errore.toStdString();
    if (!t.isOpen())
        return voci;
    const bool modi = nome == QLatin1String("MODALITAESECUZIONE");
    for (t.first(); !t.eof(); t.next()) {
        Voce v;
        v.padre = t.fieldByName(QStringLiteral("PADRE")).asInteger();
        v.titolo = t.fieldByName(QStringLiteral("TITOLO")).asString();
        v.testo = t.fieldByName(QStringLiteral("DESCRIZIONE")).asBytes();
        if (modi) {
            v.ordine = t.fieldByName(QStringLiteral("ORDINE")).asInteger();
            v.norma = t.fieldByName(QStringLiteral("NORMAMISURAZIONE")).asInteger();
            v.materiali = t.fieldByName(QStringLiteral("QUALITAMATERIALI")).asString();
        } else {
            v.sempre = t.fieldByName(QStringLiteral("SEMPRE")).asBoolean();
        }
        voci.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), v);
    }
    return voci;
}

QList<int> ids(const QString& elenco)
{
    QList<int> risultato;
    for (const QString& pezzo : elenco.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        risultato << pezzo.toInt();
    return risultato;
}

} // namespace

TEST(ArchiviComponenti, EveryItemHasATitleInUpperCaseAndAReadableText)
{
    const QList<std::pair<const char*, int>> archivi = {
        {"MODALITAESECUZIONE", 40}, {"NORMEMISURAZIONE", 30}, {"QUALITAMATERIALI", 40}};
    richtext::RichDocument nuovo;
    ASSERT_TRUE(richtext::readRtf(TestoNuovoArgomento(), nuovo));
    const QString intestazione = nuovo.body()->toPlainText();
    ASSERT_TRUE(intestazione.startsWith(QStringLiteral("Art. $ARGOMENTO.NUMERO$\n$ARGOMENTO.TITOLO$\n")));
    for (const auto& [nome, almeno] : archivi) {
        SCOPED_TRACE(nome);
        const QMap<int, Voce> voci = leggi(QString::fromLatin1(nome));
        EXPECT_GE(voci.size(), almeno);
        EXPECT_EQ(voci.firstKey(), 2); // 1 is the trees' root value
        for (auto it = voci.begin(); it != voci.end(); ++it) {
            SCOPED_TRACE(it.key());
            EXPECT_EQ(it->padre, 0);
            EXPECT_FALSE(it->titolo.isEmpty());
            EXPECT_EQ(it->titolo, it->titolo.toUpper());
            ASSERT_TRUE(it->testo.startsWith("{\\rtf"));
            richtext::RichDocument documento;
            richtext::RtfError errore = richtext::RtfError::Ok;
            EXPECT_TRUE(richtext::readRtf(it->testo, documento, &errore)) << richtext::rtfErrorText(errore).toStdString();
            // Each item becomes an article: it opens as a new article does.
            const QString testo = documento.body()->toPlainText();
            EXPECT_TRUE(testo.startsWith(intestazione)) << testo.left(80).toStdString();
            EXPECT_GT(testo.size() - intestazione.size(), 100);
        }
    }
}

TEST(ArchiviComponenti, LinksOfTheExecutionModesPointToExistingItems)
{
    const QMap<int, Voce> modi = leggi(QStringLiteral("MODALITAESECUZIONE"));
    const QMap<int, Voce> norme = leggi(QStringLiteral("NORMEMISURAZIONE"));
    const QMap<int, Voce> materiali = leggi(QStringLiteral("QUALITAMATERIALI"));
    QSet<int> ordini;
    for (auto it = modi.begin(); it != modi.end(); ++it) {
        SCOPED_TRACE(it->titolo.toStdString());
        EXPECT_TRUE(norme.contains(it->norma));
        EXPECT_FALSE(ids(it->materiali).isEmpty());
        for (int id : ids(it->materiali))
            EXPECT_TRUE(materiali.contains(id)) << id;
        EXPECT_FALSE(ordini.contains(it->ordine));
        ordini << it->ordine;
    }
}

TEST(ArchiviComponenti, GeneralRulesAndMaterialsGoIntoEverySpecification)
{
    auto sempre = [](const QMap<int, Voce>& voci) {
        QStringList titoli;
        for (const Voce& v : voci)
            if (v.sempre)
                titoli << v.titolo;
        return titoli;
    };
    const QStringList norme = sempre(leggi(QStringLiteral("NORMEMISURAZIONE")));
    EXPECT_TRUE(norme.contains(QStringLiteral("NORME GENERALI DI MISURAZIONE")));
    EXPECT_TRUE(norme.contains(QStringLiteral("LAVORI IN ECONOMIA")));
    EXPECT_EQ(sempre(leggi(QStringLiteral("QUALITAMATERIALI"))), QStringList{QStringLiteral("MATERIALI IN GENERE")});
}

TEST(ArchiviComponenti, DefaultTemplatesPreselectExistingExecutionModes)
{
    const QMap<int, Voce> modi = leggi(QStringLiteral("MODALITAESECUZIONE"));
    tables::Table t;
    t.setDatabaseName(cartellaArchivi());
    t.setTableName(QStringLiteral("DEFAULTMODELLI"));
    ASSERT_TRUE(t.open());
    QMap<int, QList<int>> preselezioni;
    for (t.first(); !t.eof(); t.next())
        preselezioni.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(),
                            ids(t.fieldByName(QStringLiteral("MODALITAESECUZIONE")).asString()));
    for (int riga = 2; riga <= 8; ++riga) {
        SCOPED_TRACE(riga);
        EXPECT_GE(preselezioni.value(riga).size(), 5);
        for (int id : preselezioni.value(riga))
            EXPECT_TRUE(modi.contains(id)) << id;
    }
    ASSERT_TRUE(preselezioni.contains(9));
    EXPECT_TRUE(preselezioni.value(9).isEmpty()); // the bill-of-quantities import writes it
}

// The document window's "Inserisci modalità di esecuzione", "... Norme di
// Misurazione" and "... Materiali" put the chosen archive items under the
// current chapter with their titles and texts.
TEST(ArchiviComponenti, TheDocumentWindowInsertsFromTheShippedArchives)
{
    const QString sistema = Settaggi::SystemPath;
    Settaggi::SystemPath = testsupport::binaryDir() + QStringLiteral("/data/system");
    QTemporaryDir documento;
    ASSERT_TRUE(CreaTabellaINDICE(documento.path(), 0));
    tables::Table indice;
    indice.setDatabaseName(documento.path());
    indice.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(indice.open());
    for (const QString& archivio : {ModificaAlbero::kMODALITAESECUZIONE, ModificaAlbero::kNORMEMISURAZIONE,
                                    ModificaAlbero::kQUALITAMATERIALI}) {
        SCOPED_TRACE(archivio.toStdString());
        const QMap<int, Voce> voci = leggi(archivio);
        QString errore;
        EXPECT_EQ(ModificaAlbero::InserisciDaArchivio(indice, 1, archivio, QStringLiteral("3; 2"), &errore), 2)
            << errore.toStdString();
        for (int id : {3, 2}) {
            ASSERT_TRUE(indice.locate({QStringLiteral("TITOLO")}, {voci.value(id).titolo}));
            EXPECT_EQ(indice.fieldByName(QStringLiteral("TESTO")).asBytes(), voci.value(id).testo);
        }
    }
    Settaggi::SystemPath = sistema;
}
