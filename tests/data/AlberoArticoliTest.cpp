// The readable source of an article tree and the table it becomes.

#include "AlberoArticoli.h"
#include "AppuntiArgomenti.h"
#include "SorgenteTabella.h"
#include "richtext/RichDocument.h"
#include "richtext/Rtf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class Albero : public ::testing::Test {
protected:
    void scrivi(const QString& nome, const QByteArray& contenuto)
    {
        const QString percorso = dir.filePath(nome);
        QDir().mkpath(QFileInfo(percorso).path());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    QTemporaryDir dir;
};

QString Testo(const QByteArray& rtf)
{
    richtext::RichDocument doc;
    EXPECT_TRUE(richtext::readRtf(rtf, doc));
    return doc.body()->toPlainText();
}

} // namespace

TEST_F(Albero, LivelliIdFissiInclusioniEParagrafi)
{
    scrivi(QStringLiteral("testi/comuni/garanzie.albero"), "== Garanzia definitiva\nDieci per cento.\n");
    scrivi(QStringLiteral("testi/prova.albero"),
           "// frontespizio\n@radice CONTRATTO\n# TITOLO\nComune di $COMUNE$\n\n"
           "= PRIMO\n@saltopagina\n== Oggetto\nRiga uno\nriga due.\n\nSecondo paragrafo.\n- voce\n"
           "=== Dettaglio\nTesto.\n"
           "= FISSO {3}\n"
           "= TERZO\n@include comuni/garanzie.albero\n");
    QList<NodoAlbero> nodi;
    QString errore;
    ASSERT_TRUE(LeggiAlbero(QDir(dir.path()), QStringLiteral("testi/prova.albero"), nodi, &errore)) << errore.toStdString();
    const struct {
        int id, padre, ordine;
        const char* titolo;
    } attesi[] = {{1, -1, 1, "CONTRATTO"}, {2, 1, 1, "PRIMO"}, {4, 2, 1, "Oggetto"}, {5, 4, 1, "Dettaglio"},
                  {3, 1, 2, "FISSO"},      {6, 1, 3, "TERZO"}, {7, 6, 1, "Garanzia definitiva"}};
    ASSERT_EQ(nodi.size(), int(std::size(attesi)));
    for (int i = 0; i < nodi.size(); ++i) {
        EXPECT_EQ(nodi.at(i).id, attesi[i].id) << i;
        EXPECT_EQ(nodi.at(i).padre, attesi[i].padre) << i;
        EXPECT_EQ(nodi.at(i).ordine, attesi[i].ordine) << i;
        EXPECT_EQ(nodi.at(i).titolo, QLatin1String(attesi[i].titolo)) << i;
    }
    EXPECT_TRUE(nodi.at(1).saltoPagina);
    EXPECT_FALSE(nodi.at(2).saltoPagina);
    EXPECT_EQ(nodi.at(2).paragrafi, (QStringList{"Riga uno riga due.", "Secondo paragrafo.", "- voce"}));
    EXPECT_EQ(nodi.at(0).paragrafi, (QStringList{"# TITOLO", "Comune di $COMUNE$"}));

    // The root keeps its text as written; a chapter opens with its number
    // and title, an article with the text of a new article.
    EXPECT_EQ(Testo(TestoArticolo(nodi.at(0))), QStringLiteral("TITOLO\nComune di $COMUNE$"));
    EXPECT_TRUE(TestoArticolo(nodi.at(0)).contains("\\qc"));
    // A chapter without paragraphs of its own is the text of a new chapter,
    // its heading kept with what follows.
    EXPECT_EQ(Testo(TestoArticolo(nodi.at(1))), Testo(TestoNuovoCapitolo()));
    EXPECT_TRUE(TestoArticolo(nodi.at(1)).contains("\\keepn"));
    EXPECT_EQ(Testo(TestoArticolo(nodi.at(1))), QStringLiteral("CAPITOLO $ARGOMENTO.NUMERO$\n$ARGOMENTO.TITOLO$\n"));
    EXPECT_TRUE(TestoArticolo(nodi.at(1)).contains("\\qc"));
    const QString nuovo = Testo(TestoNuovoArgomento());
    ASSERT_TRUE(nuovo.endsWith(QStringLiteral("\n"))) << "the new article's empty paragraph";
    EXPECT_EQ(Testo(TestoArticolo(nodi.at(2))),
              nuovo + QStringLiteral("Riga uno riga due.\nSecondo paragrafo.\n\u2013 voce"));
    EXPECT_EQ(Testo(TestoArticolo(nodi.at(3))), nuovo + QStringLiteral("Testo."));
    // Keywords stay unbroken in the RTF, where the composition looks for them.
    EXPECT_TRUE(TestoArticolo(nodi.at(2)).contains("$ARGOMENTO.NUMERO$"));
    EXPECT_TRUE(TestoArticolo(nodi.at(1)).contains("$ARGOMENTO.NUMERO$"));
}

TEST_F(Albero, ErroriConFileERiga)
{
    scrivi(QStringLiteral("ciclo.albero"), "= A\n@include ciclo.albero\n");
    const struct {
        const char* sorgente;
        const char* messaggio;
    } casi[] = {
        {"= A\n=== Salta\n", "riga 2: il titolo salta un livello"},
        {"= A\n@boh\n", "comando \"@boh\" sconosciuto"},
        {"= A\n@radice X\n", "@radice va data una volta"},
        {"= A {5}\n= B {5}\n", "id 5 non ammesso o ripetuto"},
        {"= A {1}\n", "id 1 non ammesso"},
        {"=\n", "titolo senza testo"},
        {"@include ciclo.albero\n", "inclusione ripetuta"},
        {"@include ../fuori.albero\n", "fuori dalla cartella delle sorgenti"},
    };
    for (const auto& c : casi) {
        scrivi(QStringLiteral("prova.albero"), c.sorgente);
        QList<NodoAlbero> nodi;
        QString errore;
        EXPECT_FALSE(LeggiAlbero(QDir(dir.path()), QStringLiteral("prova.albero"), nodi, &errore)) << c.sorgente;
        EXPECT_TRUE(errore.contains(QString::fromUtf8(c.messaggio))) << errore.toStdString();
    }
}

TEST_F(Albero, SorgenteConStrutturaDelDocumento)
{
    scrivi(QStringLiteral("testi/a.albero"), "= CAPITOLO\n== Articolo\nTesto.\n");
    scrivi(QStringLiteral("ALBERO.json"), "{\"struttura\": \"INDICE\", \"albero\": \"testi/a.albero\"}");
    SorgenteTabella s;
    QString errore;
    ASSERT_TRUE(LeggiSorgenteTabella(dir.filePath(QStringLiteral("ALBERO.json")), s, &errore)) << errore.toStdString();
    EXPECT_EQ(s.righe.size(), 3);
    EXPECT_EQ(s.definizione.fields.last().name, QStringLiteral("MODIFICATO"));
    EXPECT_GE(s.definizione.fieldIndex(QStringLiteral("STATO")), 0);

    const struct {
        const char* json;
        const char* messaggio;
    } casi[] = {
        {"{\"struttura\": \"ALTRO\"}", "struttura \"ALTRO\" sconosciuta"},
        {"{\"struttura\": \"INDICE\", \"campi\": []}", "esclude"},
        {"{\"struttura\": \"INDICE\", \"albero\": \"testi/a.albero\", \"righe\": []}", "esclude"},
        {"{\"struttura\": \"VARIABILI\", \"albero\": \"testi/a.albero\"}", "non ha il campo PADRE"},
    };
    for (const auto& c : casi) {
        scrivi(QStringLiteral("X.json"), c.json);
        EXPECT_FALSE(LeggiSorgenteTabella(dir.filePath(QStringLiteral("X.json")), s, &errore)) << c.json;
        EXPECT_TRUE(errore.contains(QString::fromUtf8(c.messaggio))) << errore.toStdString();
    }
}
