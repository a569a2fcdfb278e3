#include "ComposizioneDocumento.h"
#include "ProvaComposizione.h"
#include "tables/Table.h"

namespace {

using fixtures::Rtf;

class PagineArticoliTest : public ProvaComposizione {
protected:
    int pagina(int id)
    {
        tables::Table t;
        t.setDatabaseName(doc->cartella());
        t.setTableName(QStringLiteral("INDICE"));
        EXPECT_TRUE(t.open());
        EXPECT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {id}));
        return t.fieldByName(QStringLiteral("PAGINA")).asInteger();
    }
};

// A table keyword written twice in the first article: the second is taken by
// the third article's routine, which puts its table back in the first one
// (after it, or cutting the text that follows and putting it back). The
// pages of the articles after it stay right.
TEST_F(PagineArticoliTest, UnaTabellaInUnArticoloPrecedenteSpostaGliInizi)
{
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI-MISURA"), 100000));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 100000));
    ASSERT_TRUE(doc->rigaQuadro(1, QStringLiteral("1"), QStringLiteral("Scavi"), 100000, 10000, false));
    for (const char* parola : {"$QUADROECONOMICO$", "$DATI-ECONOMICI$"}) {
        SCOPED_TRACE(parola);
        const QString p = QLatin1String(parola);
        tables::Table indice;
        indice.setDatabaseName(doc->cartella());
        indice.setTableName(QStringLiteral("INDICE"));
        ASSERT_TRUE(indice.open());
        for (indice.first(); !indice.eof();)
            if (indice.fieldByName(QStringLiteral("IDUNICO")).asInteger() != 1)
                ASSERT_TRUE(indice.deleteRecord());
            else
                indice.next();
        indice.close();
        QStringList lungo{QStringLiteral("Primo ") + p};
        for (int i = 0; i < 50; ++i)
            lungo << QStringLiteral("riga %1 del primo articolo").arg(i);
        lungo << QStringLiteral("ancora ") + p + QStringLiteral(" fine");
        const int primo = doc->nodo(1, QStringLiteral("Primo"), Rtf(lungo));
        const int secondo = doc->nodo(1, QStringLiteral("Secondo"), Rtf({QStringLiteral("Secondo articolo")}));
        const int terzo = doc->nodo(1, QStringLiteral("Terzo"), Rtf({QStringLiteral("Terzo ") + p}), true);
        ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
        ASSERT_TRUE(composizione.Prepara());
        ASSERT_FALSE(composizione.Componi().isEmpty());
        const QString testo = composizione.TX().text();
        // The third article's keyword stays: its routine took the earlier one.
        EXPECT_TRUE(testo.contains(QStringLiteral("Terzo ") + p));
        EXPECT_FALSE(testo.left(testo.indexOf(QStringLiteral("Secondo articolo"))).contains(p));
        // Each article's page is the page its text starts on; the table pushed
        // the second article onto a later page than the first.
        auto paginaDel = [&](const char* inizio) {
            return composizione.TX().pageOfPosition(composizione.TX().find(QLatin1String(inizio), 0, richtext::FindMatchCase));
        };
        EXPECT_EQ(pagina(primo), 1);
        EXPECT_EQ(pagina(secondo), paginaDel("Secondo articolo"));
        EXPECT_GT(pagina(secondo), 1);
        EXPECT_EQ(pagina(terzo), paginaDel("Terzo"));
        EXPECT_GT(pagina(terzo), pagina(secondo));
    }
}

// Keywords of two kinds left behind in the first article: each later routine
// takes the first of its own kind in the whole text, whatever the routines of
// the other kind changed before it.
TEST_F(PagineArticoliTest, OgniRoutinePrendeLaPrimaParolaDelSuoTipo)
{
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI-MISURA"), 100000));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 100000));
    doc->nodo(1, QStringLiteral("Primo"),
              Rtf({QStringLiteral("Uno $QUADROECONOMICO$"), QStringLiteral("Due $QUADROECONOMICO$"),
                   QStringLiteral("Tre $DATI-ECONOMICI$"), QStringLiteral("Tre bis $DATI-ECONOMICI$")}));
    doc->nodo(1, QStringLiteral("Secondo"),
              Rtf({QStringLiteral("Quattro $QUADROECONOMICO$"), QStringLiteral("Cinque $DATI-ECONOMICI$")}));
    doc->nodo(1, QStringLiteral("Terzo"),
              Rtf({QStringLiteral("Sei $DATI-ECONOMICI$"), QStringLiteral("Sette $QUADROECONOMICO$")}));
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    ASSERT_FALSE(composizione.Componi().isEmpty());
    const QString testo = composizione.TX().text();
    // Each article's routines take the first of their kind still in the text:
    // the first article takes two of its own, the second the two it left, the
    // third the second's; the third article's own stay.
    for (const char* tolta : {"Uno $", "Due $", "Tre $", "Tre bis $", "Quattro $", "Cinque $"})
        EXPECT_FALSE(testo.contains(QLatin1String(tolta))) << tolta;
    EXPECT_EQ(testo.count(QStringLiteral("$DATI-ECONOMICI$")), 1);
    EXPECT_EQ(testo.count(QStringLiteral("$QUADROECONOMICO$")), 1);
    EXPECT_TRUE(testo.contains(QStringLiteral("Sei $DATI-ECONOMICI$")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Sette $QUADROECONOMICO$")));
}

} // namespace
