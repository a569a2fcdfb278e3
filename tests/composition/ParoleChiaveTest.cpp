#include "ImportoInLettere.h"
#include "ParoleChiave.h"
#include "ProvaComposizione.h"
#include "tables/Table.h"

namespace {

class ParoleChiaveTest : public ProvaComposizione {
protected:
    // Substitutes the text for the node titled "Articolo uno" (number 1.1).
    QString sostituisci(const QString& testo, bool rtf = false, bool debug = false)
    {
        tables::Table indice, dati, variabili;
        for (auto [t, nome] : {std::pair{&indice, "INDICE"}, {&dati, "DATI"}, {&variabili, "VARIABILI"}}) {
            t->setDatabaseName(doc->cartella());
            t->setTableName(QLatin1String(nome));
            EXPECT_TRUE(t->open());
        }
        dati.first();
        EXPECT_TRUE(indice.locate({QStringLiteral("TITOLO")}, {QStringLiteral("Articolo uno")}));
        indice.edit();
        indice.fieldByName(QStringLiteral("NUMEROARTICOLO")).setString(QStringLiteral("1.1"));
        indice.post();
        QStringList titoli{QStringLiteral("PRESCRIZIONI TECNICHE"), QStringLiteral("Articolo uno"),
                           QStringLiteral("Città È")};
        QStringList numeri{QStringLiteral("2"), QStringLiteral("1.1"), QStringLiteral("3")};
        ParoleChiave parole;
        InizializzaParoleChiave(parole);
        SorgentiParoleChiave sorgenti{indice, dati, variabili, titoli, numeri, debug};
        return SostituisciParoleChiave(parole, sorgenti, TestoComposto{testo, rtf});
    }
    void SetUp() override
    {
        ProvaComposizione::SetUp();
        ASSERT_NE(doc->nodo(1, QStringLiteral("Articolo uno")), 0);
    }
};

TEST_F(ParoleChiaveTest, CasiDelleParoleChiave)
{
    ASSERT_TRUE(doc->importo(QStringLiteral("PENALE-GIORNALIERA"), 5000));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 10000000));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-ONERI-SICUREZZA"), 123450));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI-MISURA"), 6000000));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI-CORPO"), 100));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI"), 123456750));
    ASSERT_TRUE(doc->importo(QStringLiteral("COSTO-MANODOPERA"), 100000));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-ONERI-SICUREZZA-DIR"), 50000));
    ASSERT_TRUE(doc->importo(QStringLiteral("SOMMA-AMMINISTRAZIONE"), 0));
    ASSERT_TRUE(doc->dato(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE"), 120));
    ASSERT_TRUE(doc->dato(QStringLiteral("COMUNE"), QStringLiteral("Bologna")));
    ASSERT_TRUE(doc->dato(QStringLiteral("TESTO1"), QStringLiteral("riga uno\r\nriga due")));
    ASSERT_TRUE(doc->dato(QStringLiteral("DATA-INIZIO-LAVORI"), QDate(2026, 3, 9)));
    ASSERT_TRUE(doc->variabile(QStringLiteral("$IMPRESA$"), QStringLiteral("Edil Rossi")));
    ASSERT_TRUE(doc->variabile(QStringLiteral("$PROGETTISTA$"), QString()));
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"$ARGOMENTO.NUMERO$", "1.1"},
        {"$argomento.titolo$", "Articolo uno"},
        {"$PENALE-GIORNALIERA-LETTERE$", "cinquanta"},
        {"$IMPORTO-ALNETTO-ONERISIC$", "98.765,50"},
        {"$IMPORTO-ALNETTO-MANODOPERA$", "1.233.567,50"},
        {"$PENALE-GIORNALIERA-PERMILLE$", "0,50"},
        {"$NUMERO-GIORNI-ULTIMAZIONE-LETTERE$", "centoventi"},
        {"x$DICUI-COSTO-MANODOPERA-SICUREZZA$",
         "x (di cui € 1.000,00 per costo della manodopera e € 500,00 per oneri di sicurezza diretti)"},
        {"$Comune$", "Bologna"},
        {"$IMPORTO-LAVORI$", "1.234.567,50"},
        {"$SOMMA-AMMINISTRAZIONE$", "0,00"},
        {"$DATA-INIZIO-LAVORI$", "09/03/2026"},
        {"$PROVINCIA$", "$PROVINCIA$"},
        {"$impresa$ e $PROGETTISTA$", "Edil Rossi e $PROGETTISTA$"},
        {"$Articolo(articolo UNO)$", "1.1"},
        {"$Articolo(Capitolo inesistente)$", "$Articolo(Capitolo inesistente)$"},
        {"$Articolo(QUALITA' DEI MATERIALI)$", "2"},
        {"$NUMERO-FOGLI$ $DATI-ECONOMICI$", "$NUMERO-FOGLI$ $DATI-ECONOMICI$"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(sostituisci(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
    // In words: the gross amount, the three works amounts, works plus labour.
    const std::pair<const char*, Importo> lettere[] = {{"$IMPORTO-LORDO-LAVORI-LETTERE$", 10000000},
                                                       {"$IMPORTO-ALNETTO-ONERISIC-LETTERE$", 6000100},
                                                       {"$IMPORTO-ALNETTO-MANODOPERA-LETTERE$", 123556750}};
    for (const auto& [chiave, importo] : lettere)
        EXPECT_EQ(sostituisci(QLatin1String(chiave)), ImportoInLettere(importo)) << chiave;
    EXPECT_EQ(ImportoInLettere(6000100).remove(u' '), QStringLiteral("sessantamilauno"));
}

TEST_F(ParoleChiaveTest, ImportiAZeroLascianoLeParoleInLettere)
{
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 0));
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"$PENALE-GIORNALIERA-LETTERE$", "$PENALE-GIORNALIERA-LETTERE$"},
        {"$IMPORTO-LORDO-LAVORI-LETTERE$", "$IMPORTO-LORDO-LAVORI-LETTERE$"},
        {"a$PENALE-GIORNALIERA-PERMILLE$b", "ab"},
        {"$IMPORTO-ALNETTO-ONERISIC$", "0,00"},
        {"$IMPORTO-ALNETTO-MANODOPERA-LETTERE$", "$IMPORTO-ALNETTO-MANODOPERA-LETTERE$"},
        {"$NUMERO-GIORNI-ULTIMAZIONE-LETTERE$", "$NUMERO-GIORNI-ULTIMAZIONE-LETTERE$"},
        {"a$DICUI-COSTO-MANODOPERA-SICUREZZA$b", "ab"},
        {"$IMPORTO-LORDO-LAVORI$", "0,00"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(sostituisci(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

TEST_F(ParoleChiaveTest, ValoriEscapatiNellRtf)
{
    ASSERT_TRUE(doc->dato(QStringLiteral("COMUNE"), QStringLiteral("Forlì {centro} \\ nord")));
    ASSERT_TRUE(doc->dato(QStringLiteral("TESTO2"), QStringLiteral("uno\r\ndue")));
    ASSERT_TRUE(doc->variabile(QStringLiteral("$DITTA$"), QStringLiteral("A}B")));
    EXPECT_EQ(sostituisci(QStringLiteral("{\\rtf1 $COMUNE$}"), true),
              QStringLiteral("{\\rtf1 Forl\\'ec \\{centro\\} \\\\ nord}"));
    EXPECT_EQ(sostituisci(QStringLiteral("{\\rtf1 $TESTO2$}"), true), QStringLiteral("{\\rtf1 uno\\par due}"));
    EXPECT_EQ(sostituisci(QStringLiteral("{\\rtf1 $DITTA$}"), true), QStringLiteral("{\\rtf1 A\\}B}"));
    // A title with an accented capital is found in its escaped and in its raw form.
    EXPECT_EQ(sostituisci(QStringLiteral("{\\rtf1 $Articolo(Citt\\'e0 \\'c8)$}"), true), QStringLiteral("{\\rtf1 3}"));
}

TEST_F(ParoleChiaveTest, InDebugIRiferimentiRestano)
{
    EXPECT_EQ(sostituisci(QStringLiteral("$Articolo(PRESCRIZIONI TECNICHE)$"), false, true),
              QStringLiteral("$Articolo(PRESCRIZIONI TECNICHE)$"));
    EXPECT_EQ(sostituisci(QStringLiteral("$Articolo(PRESCRIZIONI TECNICHE)$")), QStringLiteral("2"));
}

} // namespace
