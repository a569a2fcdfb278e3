#include "ComposizioneDocumento.h"
#include "ProvaComposizione.h"

namespace {

using fixtures::Rtf;

// One article with the given paragraphs, composed to RTF; the tables of the
// article come first (the table of contents is the last table).
class TabelleEconomicheTest : public ProvaComposizione {
protected:
    QString componi(const QStringList& paragrafi)
    {
        doc->nodo(1, QStringLiteral("Articolo"), Rtf(paragrafi));
        engine = std::make_unique<ComposizioneDocumento>(doc->cartella(), QStringLiteral("Prova.qk5"), false, false);
        EXPECT_TRUE(engine->Prepara());
        EXPECT_FALSE(engine->Componi().isEmpty());
        EXPECT_TRUE(dialoghi->messages().isEmpty()) << dialoghi->lastText().toStdString();
        return engine->TX().text();
    }
    // Ids of the tables in text order, the table of contents left out.
    QList<int> ordine()
    {
        QList<std::pair<int, int>> trovate;
        for (int id = 1; id < 100; ++id)
            if (tx().tableColumns(id) > 0)
                trovate.append({tx().cellStart(id, 1, 1), id});
        std::sort(trovate.begin(), trovate.end());
        QList<int> ids;
        for (const auto& t : trovate)
            ids << t.second;
        if (!ids.isEmpty())
            ids.removeLast();
        return ids;
    }
    int tabelle() { return int(ordine().size()); }
    // k-th table of the text, from 1.
    int tab(int k) { return ordine().value(k - 1); }
    QString cella(int k, int riga, int colonna) { return tx().cellText(tab(k), riga, colonna); }
    int attributo(int k, int riga, int colonna, int quale) { return tx().cellAttribute(tab(k), riga, colonna, quale); }
    int righe(int k) { return tx().tableRows(tab(k)); }
    richtext::TextControlModel& tx() { return engine->TX(); }

    std::unique_ptr<ComposizioneDocumento> engine;
};

TEST_F(TabelleEconomicheTest, DatiEconomiciSoloDeiTipiPresenti)
{
    doc->rigaQuadro(1, QStringLiteral("1"), QStringLiteral("DEMOLIZIONI"), 123456750, 6000);
    doc->rigaQuadro(1, QStringLiteral("2"), QStringLiteral("SCAVI"), 100, 4000);
    doc->rigaQuadro(5, QStringLiteral("OG1"), QStringLiteral("Edifici civili"), 500000, 10000);
    const QString testo = componi({QStringLiteral("Prima $DATI-ECONOMICI$"), QStringLiteral("Dopo le tabelle.")});
    EXPECT_TRUE(testo.contains(QStringLiteral("LAVORI A MISURA")));
    EXPECT_TRUE(testo.contains(QStringLiteral("CATEGORIE ALL. A - D.P.R. 207/2010")));
    for (const char* assente : {"LAVORI A CORPO", "LAVORI IN ECONOMIA", "ELENCO VOCI", "DETRAZIONI", "$DATI-ECONOMICI$"})
        EXPECT_FALSE(testo.contains(QLatin1String(assente))) << assente;
    EXPECT_LT(testo.indexOf(QStringLiteral("CATEGORIE ALL.")), testo.indexOf(QStringLiteral("Dopo le tabelle.")));
    ASSERT_EQ(tabelle(), 2);
    EXPECT_EQ(righe(1), 3);
    const char* attese[][4] = {{"", "CATEGORIE OMOGENEE", "Importi in €", "Perc."},
                               {"1", "DEMOLIZIONI", "1.234.567,50", "60,00%"},
                               {"2", "SCAVI", "1,00", "40,00%"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cella(1, r + 1, c + 1), QString::fromUtf8(attese[r][c])) << r << c;
    EXPECT_EQ(attributo(1, 1, 1, richtext::CellWidth), 500);
    EXPECT_EQ(attributo(2, 1, 1, richtext::CellWidth), 1000);
    EXPECT_EQ(attributo(2, 1, 2, richtext::CellWidth), 6500);
    EXPECT_EQ(attributo(1, 1, 1, richtext::CellTextDistance), 150);
    EXPECT_EQ(attributo(1, 2, 1, richtext::CellTextDistance), 40);
    EXPECT_EQ(cella(2, 2, 1), QStringLiteral("OG1"));
}

TEST_F(TabelleEconomicheTest, LavoriInEconomiaSenzaIntestazione)
{
    doc->rigaQuadro(3, QString(), QStringLiteral("PER FORNITURE"), 1000, 0);
    componi({QStringLiteral("$DATI-ECONOMICI$")});
    ASSERT_EQ(tabelle(), 1);
    EXPECT_EQ(righe(1), 1);
    EXPECT_EQ(cella(1, 1, 2), QStringLiteral("PER FORNITURE"));
}

TEST_F(TabelleEconomicheTest, QuadroEconomicoConISoliImportiPositivi)
{
    doc->importo(QStringLiteral("IMPORTO-LAVORI-MISURA"), 10000000);
    doc->importo(QStringLiteral("IMPORTO-LAVORI"), 10000000);
    doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 10000000);
    componi({QStringLiteral("$QUADROECONOMICO$")});
    ASSERT_EQ(tabelle(), 1);
    ASSERT_EQ(righe(1), 4);
    const char* attese[][3] = {{"", "", "Importi in €"},
                               {"LM", "Importo lavori a misura", "100.000,00"},
                               {"LM", "Importo lavori", "100.000,00"},
                               {"LM", "Importo complessivo dei lavori", "100.000,00"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cella(1, r + 1, c + 1), QString::fromUtf8(attese[r][c])) << r << c;
}

TEST_F(TabelleEconomicheTest, QuadroEconomicoCodiciEDiCui)
{
    const std::pair<const char*, qint64> importi[] = {
        {"IMPORTO-LAVORI-MISURA", 100}, {"IMPORTO-LAVORI-ECONOMIA", 200}, {"IMPORTO-LAVORI", 300},
        {"COSTO-MANODOPERA", 50},       {"IMPORTO-ONERI-SICUREZZA", 400}, {"SOMMA-AMMINISTRAZIONE", 500},
        {"IMPORTO-LORDO-LAVORI", 1200}};
    for (const auto& [campo, valore] : importi)
        doc->importo(QLatin1String(campo), valore);
    componi({QStringLiteral("$QUADROECONOMICO$")});
    ASSERT_EQ(righe(1), 8);
    const char* colonna1[] = {"LM", "LE", "LM + LE", "di cui", "OS", "SD", "LM + LE + OS + SD"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(cella(1, r + 2, 1), QLatin1String(colonna1[r])) << r;
    EXPECT_EQ(cella(1, 5, 2), QStringLiteral("costo della manodopera"));
    EXPECT_EQ(cella(1, 8, 3), QStringLiteral("12,00"));
}

TEST_F(TabelleEconomicheTest, QuadroEconomicoVuotoTogliSoloLaParola)
{
    const QString testo = componi({QStringLiteral("a$QUADROECONOMICO$b")});
    EXPECT_EQ(tabelle(), 0);
    EXPECT_TRUE(testo.contains(QStringLiteral("ab")));
}

TEST_F(TabelleEconomicheTest, ProspettoImporti)
{
    doc->importo(QStringLiteral("IMPORTO-LAVORI"), 100000);
    doc->importo(QStringLiteral("IMPORTO-ONERI-SICUREZZA"), 5000);
    doc->importo(QStringLiteral("SOMMA-AMMINISTRAZIONE"), 20000);
    doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 125000);
    componi({QStringLiteral("$PROSPETTO-IMPORTI$")});
    ASSERT_EQ(tabelle(), 1);
    ASSERT_EQ(righe(1), 8);
    const char* attese[][2] = {{"", "Euro"},
                               {"Totale importo esecuzione lavorazioni", "1.000,00"},
                               {"Oneri indiretti per l'attuazione dei piani di sicurezza", "50,00"},
                               {"Importo totale a base d'appalto", "1.050,00"},
                               {"", ""},
                               {"Somme a disposizione dell'amministrazione", "200,00"},
                               {"", ""},
                               {"Totale progetto", "1.250,00"}};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(cella(1, r + 1, c + 1), QString::fromUtf8(attese[r][c])) << r << c;
    EXPECT_EQ(attributo(1, 1, 1, richtext::CellWidth), 7000);
    EXPECT_EQ(attributo(1, 1, 2, richtext::CellWidth), 1900);
}

TEST_F(TabelleEconomicheTest, ParolaDoppiaSostituitaUnaVolta)
{
    doc->importo(QStringLiteral("IMPORTO-LAVORI"), 100);
    const QString testo = componi({QStringLiteral("$QUADROECONOMICO$"), QStringLiteral("ancora $QUADROECONOMICO$")});
    EXPECT_EQ(tabelle(), 1);
    EXPECT_TRUE(testo.contains(QStringLiteral("ancora $QUADROECONOMICO$")));
}

// Categories: OG1 100000, OS30 30000 (separable), OG11 100000, A1 900000.
class CategorieLavoriTest : public TabelleEconomicheTest {
protected:
    void categorie(bool prevalenti, bool scorporabili)
    {
        if (prevalenti)
            doc->rigaQuadro(5, QStringLiteral("OG1"), QStringLiteral("Edifici civili"), 10000000, 5000);
        if (scorporabili)
            doc->rigaQuadro(5, QStringLiteral("OS30"), QStringLiteral("Impianti interni"), 3000000, 1500, true);
        if (prevalenti)
            doc->rigaQuadro(5, QStringLiteral("OG11"), QStringLiteral("Impianti tecnologici"), 10000000, 3500);
        doc->rigaQuadro(5, QStringLiteral("A1"), QStringLiteral("Altro"), 90000000, 0);
        doc->rigaQuadro(1, QStringLiteral("OG9"), QStringLiteral("Non di tipo 5"), 99000000, 0);
    }
};

TEST_F(CategorieLavoriTest, PrevalenteEImportoNetto)
{
    categorie(true, true);
    const QString testo = componi({QStringLiteral("Prevalente: $CATEGORIA-PREVALENTE$ fine."),
                                   QStringLiteral("Importo $CATEGORIA-PREVALENTE-IMPORTO$ euro.")});
    EXPECT_TRUE(testo.contains(QStringLiteral("Prevalente: generali <OG1> Edifici civili fine.")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Importo 70.000,00 euro.")));
}

TEST_F(CategorieLavoriTest, SoloScorporabili)
{
    categorie(false, true);
    const QString testo = componi({QStringLiteral("P $CATEGORIA-PREVALENTE$"), QStringLiteral("I $CATEGORIA-PREVALENTE-IMPORTO$"),
                                   QStringLiteral("$CATEGORIE-DEI-LAVORI$")});
    EXPECT_TRUE(testo.contains(QStringLiteral("P #DATI-MANCANTI#")));
    EXPECT_TRUE(testo.contains(QStringLiteral("I -30.000,00")));
    EXPECT_TRUE(testo.contains(QStringLiteral("CATEGORIA PREVALENTE\r\n\r\n#DATI-MANCANTI#")));
    EXPECT_TRUE(testo.contains(QStringLiteral("CATEGORIE SCORPORABILI E SUBAPPALTABILI")));
    ASSERT_EQ(tabelle(), 1);
    EXPECT_EQ(cella(1, 1, 2), QStringLiteral("Descrizione"));
    EXPECT_EQ(cella(1, 2, 1), QStringLiteral("OS30"));
    EXPECT_EQ(cella(1, 2, 3), QStringLiteral("30.000,00"));
    EXPECT_EQ(cella(1, 2, 4), QStringLiteral("15,00%"));
}

TEST_F(CategorieLavoriTest, SenzaScorporabili)
{
    categorie(true, false);
    const QString testo = componi({QStringLiteral("S $CATEGORIE-DPR207-SCORPORABILI$"), QStringLiteral("$CATEGORIE-DEI-LAVORI$")});
    EXPECT_TRUE(testo.contains(QStringLiteral("S #DATI-MANCANTI#")));
    EXPECT_FALSE(testo.contains(QStringLiteral("CATEGORIE SCORPORABILI")));
    ASSERT_EQ(tabelle(), 1);
    EXPECT_EQ(righe(1), 2);
    EXPECT_EQ(cella(1, 2, 1), QStringLiteral("OG1"));
}

TEST_F(CategorieLavoriTest, TabellaScorporabiliETabellePoiTutteVisibili)
{
    categorie(true, true);
    const QString testo = componi({QStringLiteral("$CATEGORIE-DPR207-SCORPORABILI$"),
                                   QStringLiteral("$CATEGORIA-PREVALENTE-IMPORTO$"), QStringLiteral("$DATI-ECONOMICI$")});
    // The separable table (built in the control), then the amount, then the
    // economic tables of types 1 and 5 with every row: the text moved behind
    // a keyword keeps its tables.
    ASSERT_GE(tabelle(), 1);
    EXPECT_EQ(cella(1, 1, 2), QStringLiteral("CATEGORIE OMOGENEE"));
    EXPECT_EQ(righe(1), 2);
    EXPECT_EQ(cella(1, 2, 1), QStringLiteral("OS30"));
    EXPECT_EQ(attributo(1, 1, 1, richtext::CellWidth), 800);
    QStringList ordine{QStringLiteral("OS30"), QStringLiteral("70.000,00"), QStringLiteral("LAVORI A MISURA"),
                       QStringLiteral("Non di tipo 5"), QStringLiteral("CATEGORIE ALL. A - D.P.R. 207/2010"),
                       QStringLiteral("Edifici civili"), QStringLiteral("Impianti interni"),
                       QStringLiteral("Impianti tecnologici"), QStringLiteral("Altro")};
    qsizetype da = 0;
    for (const QString& parte : ordine) {
        const qsizetype i = testo.indexOf(parte, da);
        EXPECT_GE(i, 0) << parte.toStdString();
        da = std::max(da, i);
    }
}

TEST_F(CategorieLavoriTest, PrevalenteNonLaPrimaDellaTabella)
{
    doc->rigaQuadro(5, QStringLiteral("OS5"), QStringLiteral("Piccola"), 1000, 0);
    doc->rigaQuadro(5, QStringLiteral("OG2"), QStringLiteral("Grande"), 50000, 0);
    const QString testo = componi({QStringLiteral("$CATEGORIE-DEI-LAVORI$")});
    ASSERT_EQ(tabelle(), 1);
    EXPECT_EQ(cella(1, 2, 1), QStringLiteral("OG2"));
    EXPECT_EQ(cella(1, 2, 2), QStringLiteral("Grande"));
}

} // namespace
