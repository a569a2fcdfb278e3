// Pruning of the document's questionnaire against the article texts.
#include "DocumentoDiProva.h"
#include "ProgressDomande.h"
#include "RoutineTesto.h"

#include <gtest/gtest.h>

using namespace controllitest;

TEST(NumeriDomande, TreCifreEsatteTraPrefissoEBarra)
{
    struct Caso {
        const char* testo;
        QList<int> numeri;
    };
    const Caso casi[] = {
        {"|DOMANDA.001|", {1}},
        {"a |DOMANDA.012| b |DOMANDA.999| c |DOMANDA.012|", {12, 999, 12}},
        {"|DOMANDA.12|", {}},
        {"|DOMANDA.1234|", {}},
        {"|DOMANDA. 12|", {}},
        {"|DOMANDA.1,5|", {}},
        {"|DOMANDA.+12|", {}},
        {"|DOMANDA.012", {}},
        {"|DOMANDA.|DOMANDA.003|", {3}},
        {"#DOMANDA.004| |domanda.005|", {}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(NumeriDomande(QString::fromUtf8(c.testo)), c.numeri) << c.testo;
}

TEST(EliminaDomandeInutilizzate, RestanoLeDomandeUsateECollegate)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    doc.articolo(1, QStringLiteral("Art. 1"), QStringLiteral("Prima |DOMANDA.001| e |DOMANDA.002|"));
    doc.articolo(1, QStringLiteral("Art. 2"),
                 QStringLiteral("riga\r\n|DOMANDA.008| |DOMANDA.09| |DOMANDA.0100| |DOMANDA.999|"));
    // A marker split by formatting in the stored RTF is still read in the plain text.
    {
        richtext::TextControlModel tx;
        tx.setText(QStringLiteral("Diviso |DOMANDA.011|"));
        tx.setSelStart(10);
        tx.setSelLength(4);
        tx.setFontBold(1);
        const int id = doc.articolo(1, QStringLiteral("Art. 3"));
        tables::Table t;
        doc.apri(t, QStringLiteral("INDICE"), QStringLiteral("CodIndex"));
        ASSERT_TRUE(t.findKey({id}));
        t.edit();
        t.fieldByName(QStringLiteral("TESTO")).setBytes(LeggiRTF(tx));
        ASSERT_TRUE(t.post());
        ASSERT_FALSE(t.fieldByName(QStringLiteral("TESTO")).asBytes().contains("|DOMANDA.011|"));
    }

    struct Caso {
        Domanda domanda;
        bool resta;
        const char* perche;
    };
    const Caso casi[] = {
        {{1}, true, "used by an article"},
        {{2, 3}, true, "used, takes its answer from 3"},
        {{3}, true, "reached through COMEDOMANDA of 2"},
        {{4, 0, 1}, true, "contained in the used 1"},
        {{5}, false, "unused"},
        {{6, 0, 5}, false, "contained in the deleted 5"},
        {{7, 0, 6}, false, "contained in 6, which goes with 5"},
        {{8, 0, 5}, true, "used by an article, though its container goes"},
        {{9}, false, "its marker has two digits"},
        {{10}, false, "its marker has four digits"},
        {{11}, true, "its marker is split by formatting"},
        {{12, 0, 4}, true, "contained in 4, which stays"},
    };
    QList<Domanda> elenco;
    for (const Caso& c : casi)
        elenco << c.domanda;
    doc.domande(elenco);

    int ultimo = 0, totale = 0;
    ASSERT_TRUE(EliminaDomandeInutilizzate(doc.cartella(), [&](int f, int t) { ultimo = f, totale = t; }));
    EXPECT_EQ(ultimo, 4);
    EXPECT_EQ(totale, 4);
    const QList<int> restano = doc.numeriDomande();
    for (const Caso& c : casi)
        EXPECT_EQ(restano.contains(c.domanda.id), c.resta) << c.domanda.id << ": " << c.perche;
}

TEST(EliminaDomandeInutilizzate, SenzaArticoliRestanoSoloLeContenuteInDomandeRimaste)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    // A question that contains itself stays as long as it exists.
    doc.domande({{1}, {2, 0, 2}, {3, 0, 1}});
    ASSERT_TRUE(EliminaDomandeInutilizzate(doc.cartella()));
    EXPECT_EQ(doc.numeriDomande(), QList<int>({2}));
}
