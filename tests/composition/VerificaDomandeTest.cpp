// The question check of the document window with the real marker expansion:
// the stored texts get the chosen answers, the answered questions are hidden.
#include "EspandiDomande.h"
#include "ProvaComposizione.h"
#include "RoutineTesto.h"
#include "VerificaDomande.h"
#include "tables/Table.h"

namespace {

QString Testo(const QByteArray& rtf)
{
    richtext::TextControlModel tx;
    ScriviRTF(tx, rtf, false);
    return tx.text();
}

class VerificaDomandeTest : public ProvaComposizione {
protected:
    QByteArray testo(int id)
    {
        tables::Table t;
        t.setDatabaseName(doc->cartella());
        t.setTableName(QStringLiteral("INDICE"));
        t.setIndexName(QStringLiteral("CodIndex"));
        EXPECT_TRUE(t.open());
        EXPECT_TRUE(t.findKey({id}));
        return t.fieldByName(QStringLiteral("TESTO")).asBytes();
    }
    QMap<int, bool> visibili()
    {
        QMap<int, bool> v;
        tables::Table t;
        t.setDatabaseName(doc->cartella());
        t.setTableName(QStringLiteral("DOMANDE"));
        EXPECT_TRUE(t.open());
        for (t.first(); !t.eof(); t.next())
            v.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(),
                     t.fieldByName(QStringLiteral("VISIBILEINPRATICA")).asBoolean());
        return v;
    }
};

} // namespace

TEST_F(VerificaDomandeTest, LeRisposteEntranoNeiTestiELeDomandeRisposteSiNascondono)
{
    const QStringList risposte{QStringLiteral("Sì"), QStringLiteral("No")};
    ASSERT_TRUE(doc->domanda(1, QStringLiteral("Ponteggi?"), QStringLiteral("No"), risposte,
                             {QStringLiteral("con ponteggio"), QStringLiteral("senza ponteggio")}));
    ASSERT_TRUE(doc->domanda(2, QStringLiteral("Scavi?"), QString(), risposte,
                             {QStringLiteral("con scavi"), QStringLiteral("senza scavi")}));
    // Question 3 takes the answer position of question 1.
    ASSERT_TRUE(doc->domanda(3, QStringLiteral("Segue"), QString(), risposte,
                             {QStringLiteral("a3"), QStringLiteral("b3")}, 1));
    const int a1 = doc->nodo(1, QStringLiteral("Art. 1"),
                             fixtures::Rtf({QStringLiteral("Opere |DOMANDA.001| e |DOMANDA.002|.")}));
    const int a2 = doc->nodo(1, QStringLiteral("Art. 2"),
                             fixtures::Rtf({QStringLiteral("Ancora |DOMANDA.001|"), QStringLiteral("|DOMANDA.003|")}));
    const QByteArray senza = fixtures::Rtf({QStringLiteral("Nessuna domanda")});
    const int a3 = doc->nodo(1, QStringLiteral("Art. 3"), senza);

    const EspansioneDomande espandi = [](tables::Table& d, const QByteArray& t) {
        return EspandiDomande(d, t, false, true);
    };
    EseguiVerificaDomande(doc->cartella(), espandi);
    EXPECT_TRUE(dialoghi->texts().isEmpty()) << dialoghi->lastText().toStdString();

    EXPECT_EQ(Testo(testo(a1)), QStringLiteral("Opere senza ponteggio e |DOMANDA.002|."));
    EXPECT_EQ(Testo(testo(a2)), QStringLiteral("Ancora senza ponteggio\r\nb3"));
    EXPECT_EQ(testo(a3), senza);
    const QMap<int, bool> v = visibili();
    EXPECT_FALSE(v[1]);
    EXPECT_TRUE(v[2]);
    // Hidden is the question whose answer decided: 1, not 3.
    EXPECT_TRUE(v[3]);

    // Once applied, nothing more happens on a second run.
    const QByteArray dopo = testo(a1);
    ASSERT_TRUE(VerificaDomande(doc->cartella(), espandi));
    EXPECT_EQ(testo(a1), dopo);
}

// A question reached only through an answer of another: it leaves the page
// when that answer was not chosen, and stays while the other is open.
TEST_F(VerificaDomandeTest, UnaDomandaCheNessunTestoRaggiungePiuSiNasconde)
{
    const QStringList risposte{QStringLiteral("Sì"), QStringLiteral("No")};
    ASSERT_TRUE(doc->domanda(1, QStringLiteral("Subappalto?"), QStringLiteral("No"), risposte,
                             {QStringLiteral("ammesso |DOMANDA.002|"), QStringLiteral("non ammesso")}));
    ASSERT_TRUE(doc->domanda(2, QStringLiteral("Pagamento diretto?"), QStringLiteral("|DOMANDA.002|"), risposte,
                             {QStringLiteral("diretto"), QStringLiteral("indiretto")}));
    ASSERT_TRUE(doc->domanda(3, QStringLiteral("Anticipo?"), QString(), risposte,
                             {QStringLiteral("con |DOMANDA.004|"), QStringLiteral("senza")}));
    ASSERT_TRUE(doc->domanda(4, QStringLiteral("Percentuale?"), QString(), risposte,
                             {QStringLiteral("20"), QStringLiteral("30")}));
    const int a1 = doc->nodo(1, QStringLiteral("Art. 1"),
                             fixtures::Rtf({QStringLiteral("Subappalto |DOMANDA.001|, anticipo |DOMANDA.003|.")}));

    ASSERT_TRUE(VerificaDomande(doc->cartella(), [](tables::Table& d, const QByteArray& t) {
        return EspandiDomande(d, t, false, true);
    }));
    EXPECT_EQ(Testo(testo(a1)), QStringLiteral("Subappalto non ammesso, anticipo |DOMANDA.003|."));
    const QMap<int, bool> v = visibili();
    EXPECT_EQ(v, (QMap<int, bool>{{1, false}, {2, false}, {3, true}, {4, true}}));
    // Its marker answer goes, so that opening the document does not show it again.
    tables::Table t;
    t.setDatabaseName(doc->cartella());
    t.setTableName(QStringLiteral("DOMANDE"));
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("RISPOSTA")).asString(), QString());
}
