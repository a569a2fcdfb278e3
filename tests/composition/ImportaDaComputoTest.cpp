// Import of a bill of quantities into a document's tables.

#include "ComputoProva.h"
#include "DocumentoProva.h"
#include "SettaggiSalvati.h"
#include "computo/ImportaDaComputo.h"
#include "tables/Table.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using fixtures::VoceComputo;

namespace {

// One QUADRO row as the tests compare it; the defaulted == lets whole lists be matched with
// EXPECT_EQ.
struct RigaLetta {
    int tipo;
    int ordine;
    QString id;
    QString descrizione;
    // importo and perc are read with asAmount; perc is the share of a base scaled so that 10000 is
    // the whole base, for example 70000 of 130000 gives 5385.
    qint64 importo;
    qint64 perc;
    bool operator==(const RigaLetta&) const = default;
};

// Prints a row in the same literal form the tests write, so gtest failure messages can be read
// against the expected lists.
std::ostream& operator<<(std::ostream& os, const RigaLetta& r)
{
    return os << "{" << r.tipo << "," << r.ordine << ",\"" << r.id.toStdString() << "\",\""
              << r.descrizione.toStdString() << "\"," << r.importo << "," << r.perc << "}";
}

class ImportaDaComputoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<fixtures::DocumentoProva> doc;
    std::unique_ptr<fixtures::ComputoProva> bill;
    tables::Table dati, variabili, quadro;
    // Declared before SetUp reassigns Settaggi::SystemPath and TempPath, and kept for the whole
    // test.
    SettaggiSalvati salvati;

    QString Percorso(const QString& nome) const { return QDir(dir.path()).filePath(nome); }
    // Where the bill is packed; BadBillsChangeNothing writes plain text over this file for its
    // not-a-ZIP case.
    QString Qkm() const { return Percorso(QStringLiteral("Lavori.qkm")); }
    QString System() const { return Percorso(QStringLiteral("system")); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // doc, bill, system and temp sit side by side in the temporary folder; temp is checked
        // empty at the end of BadBillsChangeNothing.
        for (const char* c : {"doc", "bill", "system", "temp"})
            QDir(dir.path()).mkpath(QLatin1String(c));
        Settaggi::SystemPath = System();
        Settaggi::TempPath = Percorso(QStringLiteral("temp"));
        // The system knows modes 5 and 6 only; a link to any other mode, such as 77, is reported
        // as a work item found missing.
        ASSERT_TRUE(fixtures::CreaSistemaComputo(System(), {5, 6}));
        doc = std::make_unique<fixtures::DocumentoProva>(Percorso(QStringLiteral("doc")));
        ASSERT_TRUE(doc->crea());
        // One existing QUADRO row (TIPO 1, ID A, 100); the tests that expect no change check it is
        // still the only row.
        ASSERT_TRUE(doc->rigaQuadro(1, QStringLiteral("A"), QStringLiteral("Riga esistente"), 100, 0));
        bill = std::make_unique<fixtures::ComputoProva>(Percorso(QStringLiteral("bill")));
    }
    void TearDown() override
    {
        dati.close();
        variabili.close();
        quadro.close();
    }

    // Closes and reopens the three document tables so each import and the reads after it start
    // from the files on disk; it runs once per import.
    void Apri()
    {
        for (auto [t, nome] : {std::pair{&dati, "DATI"}, {&variabili, "VARIABILI"}, {&quadro, "QUADRO"}}) {
            t->close();
            t->setDatabaseName(doc->cartella());
            t->setTableName(QLatin1String(nome));
            ASSERT_TRUE(t->open());
        }
        // The general data are read from dati's current record, so the cursor is put on the first.
        dati.first();
    }

    // Packs the bill and imports it; the tables stay open for reading.
    bool Importa(int risposta, bool opereprivate = false, const QString& collegamenti = {}, QString* errore = nullptr,
                 int* tipo = nullptr)
    {
        EXPECT_TRUE(bill->impacchetta(Qkm()));
        Apri();
        int tipoContratto = 0;
        QString e;
        // tipoContratto is written by the call; starting it at 0 lets an unwritten value show.
        const bool ok = ImportaDaComputo(Qkm(), risposta, dati, variabili, quadro, tipoContratto, opereprivate,
                                         collegamenti, &e);
        // With no errore pointer any message fails the test; passing one lets a test assert on the
        // message instead.
        if (errore)
            *errore = e;
        else
            EXPECT_TRUE(e.isEmpty()) << e.toStdString();
        if (tipo)
            *tipo = tipoContratto;
        // The import may move the cursor, and the field reads that follow need the first record
        // again.
        dati.first();
        return ok;
    }

    qint64 Importo(const char* campo) { return dati.fieldByName(QLatin1String(campo)).asAmount(); }

    QList<RigaLetta> Righe(int tipo = 0)
    {
        QList<RigaLetta> righe;
        // refresh picks up the rows the import added before the walk; tipo 0 returns every row.
        quadro.refresh();
        for (quadro.first(); !quadro.eof(); quadro.next()) {
            RigaLetta r{quadro.fieldByName("TIPO").asInteger(),        quadro.fieldByName("ORDINE").asInteger(),
                        quadro.fieldByName("ID").asString(),           quadro.fieldByName("DESCRIZIONE").asString(),
                        quadro.fieldByName("IMPORTO").asAmount(),      quadro.fieldByName("PERC").asAmount()};
            if (tipo == 0 || r.tipo == tipo)
                righe << r;
        }
        return righe;
    }

    QString Variabile(const QString& nome)
    {
        // <manca> marks a variable that is not there, kept apart from an empty value.
        return variabili.locate({QStringLiteral("NOME")}, {nome}) ? variabili.fieldByName("VALORE").asString()
                                                                  : QStringLiteral("<manca>");
    }

    QString Report() const
    {
        QFile f(QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT")));
        // Returns an empty string when the report file is missing or cannot be opened.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ImportaDaComputoTest, GeneralDataSumsVariablesAndFieldsOfTheSameName)
{
    ASSERT_TRUE(bill->crea());
    const std::pair<const char*, qint64> importi[] = {
        {"TOTALEMISURA", 100000}, {"TOTALECORPO", 50000},    {"TOTALEECONOMIA", 20000}, {"IMPORTOONERISIC", 5000},
        {"IMPORTOONERIIND", 8000}, {"IMPORTOMANO", 10000},   {"IMPORTORIBASSO", 3000},  {"IMPORTORIBASSOLE", 500},
        {"IMPORTOSOMME", 2000},   {"PENALEGG", 15050}};
    for (auto [campo, valore] : importi)
        ASSERT_TRUE(bill->importo(QLatin1String(campo), valore));
    ASSERT_TRUE(bill->dato("DATAINIZIOLAV", QDateTime(QDate(2026, 3, 2), QTime(0, 0))));
    ASSERT_TRUE(doc->variabile(QStringLiteral("$IMPRESA$"), QStringLiteral("Vecchia impresa")));

    int tipo = 0;
    // Answer No still imports the general data but makes the call return false; tipo is 3 because
    // both measure and lump sum are positive.
    EXPECT_FALSE(Importa(kRispostaNo, false, {}, nullptr, &tipo));
    EXPECT_EQ(tipo, 3);
    EXPECT_EQ(dati.fieldByName("COMUNE").asString(), QStringLiteral("Roccafonda"));
    EXPECT_EQ(dati.fieldByName("DATA-INIZIO-LAVORI").asDate(), QDate(2026, 3, 2));
    EXPECT_EQ(Importo("PENALE-GIORNALIERA"), 15050);
    // IMPORTO-LAVORI is measure plus lump sum plus economy: 100000 + 50000 + 20000 = 170000.
    EXPECT_EQ(Importo("IMPORTO-LAVORI"), 170000);
    // Economy, direct safety charges and labour are taken out: 170000 - 35000 = 135000.
    EXPECT_EQ(Importo("IMPORTO-LAVORI-SOGGETTI-RIB"), 170000 - 20000 - 5000 - 10000);
    EXPECT_EQ(Importo("IMPORTO-ONERI-SICUREZZA-DIR"), 5000);
    EXPECT_EQ(Importo("IMPORTO-ONERI-SICUREZZA"), 8000);
    EXPECT_EQ(Importo("COSTO-MANODOPERA"), 10000);
    // The gross amount adds indirect safety charges and the sums to 170000, giving 180000; the net
    // then subtracts both discounts, giving 176500.
    EXPECT_EQ(Importo("IMPORTO-LORDO-LAVORI"), 170000 + 8000 + 2000);
    EXPECT_EQ(Importo("IMPORTO-NETTO-LAVORI"), 180000 - 3000 - 500);
    EXPECT_EQ(Importo("IMPORTO-RIBASSO-ECO"), 500);
    EXPECT_EQ(Importo("SOMMA-AMMINISTRAZIONE"), 2000);
    EXPECT_EQ(Variabile(QStringLiteral("$IMPRESA$")), QStringLiteral("Edilvalle S.r.l."));
    EXPECT_EQ(Variabile(QStringLiteral("$PROGETTISTA$")), QStringLiteral("Ing. Marta Ricci"));
    EXPECT_EQ(variabili.recordCount(), 2); // the existing variable was edited, not doubled
}

TEST_F(ImportaDaComputoTest, ContractTypeFromMeasureAndLumpSum)
{
    const struct {
        qint64 misura, corpo;
        int tipo;
    } casi[] = {{0, 0, 1}, {-500, 10000, 1}, {0, 10000, 2}, {1000, 10000, 3}, {1000, 0, 1}};
    ASSERT_TRUE(bill->crea());
    for (const auto& c : casi) {
        ASSERT_TRUE(bill->importo(QStringLiteral("TOTALEMISURA"), c.misura));
        ASSERT_TRUE(bill->importo(QStringLiteral("TOTALECORPO"), c.corpo));
        int tipo = 0;
        // The same bill is repacked and imported each round, so each case overwrites the one
        // before.
        Importa(kRispostaNo, false, {}, nullptr, &tipo);
        EXPECT_EQ(tipo, c.tipo) << c.misura << " " << c.corpo;
    }
}

TEST_F(ImportaDaComputoTest, DaysToCompletionCutTheFractionAndZeroKeepsTheOldValue)
{
    ASSERT_TRUE(doc->dato(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE"), 30));
    ASSERT_TRUE(bill->crea());
    const QDateTime inizio(QDate(2026, 3, 2), QTime(6, 0));
    ASSERT_TRUE(bill->dato("DATAINIZIOLAV", inizio));
    Importa(kRispostaNo);
    // With no end date the day count is 0, which keeps the 30 already in the document.
    EXPECT_EQ(dati.fieldByName("NUMERO-GIORNI-ULTIMAZIONE").asInteger(), 30);
    // Ten days and eighteen hours after the start gives 10: the fraction is cut, not rounded.
    ASSERT_TRUE(bill->dato("DATAULTIMAZIONE", inizio.addSecs(qint64(10.75 * 86400))));
    Importa(kRispostaNo);
    EXPECT_EQ(dati.fieldByName("NUMERO-GIORNI-ULTIMAZIONE").asInteger(), 10);
}

TEST_F(ImportaDaComputoTest, AnswerNoLeavesTheEconomicTableAndRunsNoLinkCheck)
{
    ASSERT_TRUE(bill->crea());
    bill->voce(1, {3, QStringLiteral("Scavo"), 1000, 0, {}, QStringLiteral("A.01")});
    const QString links = QDir(System()).filePath(QStringLiteral("COLLEGAMENTI2017/LISTINO.DAT"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(links, {}));
    EXPECT_FALSE(Importa(kRispostaNo, false, links));
    // With No, QUADRO keeps only its existing row, no report is written and template 9 gets no
    // modes, even though a link table was given.
    EXPECT_EQ(Righe(), (QList<RigaLetta>{{1, 1, "A", "Riga esistente", 100, 0}}));
    EXPECT_FALSE(QFileInfo::exists(QDir(Settaggi::TempPath).filePath("DATIMANCANTI.TXT")));
    EXPECT_EQ(fixtures::ModalitaModello9(System()), QString());

    // Cancel changes nothing at all.
    ASSERT_TRUE(bill->importo(QStringLiteral("TOTALEMISURA"), 99900));
    // Cancel returns false and leaves even the general data alone, so the measure total stays 0
    // despite the 99900 in the bill.
    EXPECT_FALSE(Importa(kRispostaAnnulla));
    EXPECT_EQ(Importo("IMPORTO-LAVORI-MISURA"), 0);
}

TEST_F(ImportaDaComputoTest, WorksByMeasureLumpSumAndEconomy)
{
    ASSERT_TRUE(bill->crea());
    ASSERT_TRUE(bill->importo(QStringLiteral("TOTALEMISURA"), 130000));
    ASSERT_TRUE(bill->importo(QStringLiteral("TOTALECORPO"), 80000));
    ASSERT_TRUE(bill->importo(QStringLiteral("TOTALEECONOMIA"), 30000));
    const int g1 = bill->voce(1, {1, QStringLiteral("Scavi"), 100000});
    bill->voce(g1, {3, QStringLiteral("Scavo a sezione"), 70000});
    bill->voce(g1, {5, QStringLiteral("Economia"), 30000, 0, {}, {}, 12000, 18000});
    const int g11 = bill->voce(g1, {1, QStringLiteral("Scavi a mano"), 20000});
    bill->voce(g11, {3, QStringLiteral("Scavo a mano"), 20000});
    bill->voce(1, {1, QStringLiteral("Murature"), 30000});
    const int corpo = bill->voce(1, {4, QStringLiteral("Copertura"), 80000});
    const int nelCorpo = bill->voce(corpo, {1, QStringLiteral("Gruppo nel corpo"), 10000});
    bill->voce(nelCorpo, {1, QStringLiteral("Gruppo ancora piu' interno"), 5000});

    EXPECT_TRUE(Importa(kRispostaSi));
    // Top groups get IDs 1 and 2 by position and the nested group an empty ID; shares are against
    // TOTALEMISURA, so 20000/130000 gives 1538 and 30000/130000 gives 2308. The groups under the
    // lump-sum item Copertura do not appear here.
    EXPECT_EQ(Righe(1), (QList<RigaLetta>{{1, 1, "1", "Scavi", 70000, 5385},
                                          {1, 2, "", "Scavi a mano", 20000, 1538},
                                          {1, 3, "2", "Murature", 30000, 2308}}));
    // Lump-sum rows use TOTALECORPO as base: 80000 of 80000 is 10000.
    EXPECT_EQ(Righe(2), (QList<RigaLetta>{{2, 1, "1", "Copertura", 80000, 10000}}));
    // The economy item's two further amounts become the supply and labour rows, each against
    // TOTALEECONOMIA 30000: 12000 gives 4000 and 18000 gives 6000.
    EXPECT_EQ(Righe(3), (QList<RigaLetta>{{3, 1, "", "PER FORNITURE", 12000, 4000},
                                          {3, 2, "", "PER MANODOPERA", 18000, 6000}}));
}

TEST_F(ImportaDaComputoTest, EconomyWithoutTotalGivesNoRowsAndAZeroBaseGivesZeroPercent)
{
    ASSERT_TRUE(bill->crea());
    ASSERT_TRUE(bill->importo(QStringLiteral("IMPORTOSOMME"), 5000)); // IMPORTO-LAVORI stays 0
    bill->voce(1, {5, QStringLiteral("Economia"), 0, 0, {}, {}, 700, 300});
    bill->voce(1, {3, QStringLiteral("Voce"), 40000, 2});
    EXPECT_TRUE(Importa(kRispostaSi));
    // With no economy total, the item's 700 and 300 give no rows.
    EXPECT_TRUE(Righe(3).isEmpty());
    // Category 2 becomes OG2; with IMPORTO-LAVORI at 0 its share is 0.
    EXPECT_EQ(Righe(5), (QList<RigaLetta>{{5, 1, "OG2", "Categoria OG2", 40000, 0}}));
}

TEST_F(ImportaDaComputoTest, CategoriesLargestFirstStoppingAtTheFirstNotPositive)
{
    ASSERT_TRUE(bill->crea());
    ASSERT_TRUE(bill->importo(QStringLiteral("TOTALEMISURA"), 100000));
    // Totals per category: 1 is 30000 + 20000 = 50000, 3 is the 40000 of group c (groups count
    // too), 2 is 10000 - 10000 = 0 and 4 is -5000; sorted largest first, the list stops at 2, the
    // first that is not positive.
    const VoceComputo voci[] = {{3, "a", 30000, 1}, {3, "b", 20000, 1}, {1, "c", 40000, 3}, {3, "d", 10000, 2},
                                {3, "e", -10000, 2}, {3, "f", -5000, 4}};
    for (const VoceComputo& v : voci)
        bill->voce(1, v);
    EXPECT_TRUE(Importa(kRispostaSi));
    EXPECT_EQ(Righe(5), (QList<RigaLetta>{{5, 1, "OG1", "Categoria OG1", 50000, 5000},
                                          {5, 2, "OG3", "Categoria OG3", 40000, 4000}}));

    // Private works: the tax-deduction types, matched by SIGLA, as TIPO 6.
    bill = std::make_unique<fixtures::ComputoProva>(Percorso(QStringLiteral("bill2")));
    QDir().mkpath(Percorso(QStringLiteral("bill2")));
    ASSERT_TRUE(bill->crea());
    ASSERT_TRUE(bill->importo(QStringLiteral("TOTALEMISURA"), 100000));
    // The fifth field is the SIGLA that private works are grouped by.
    bill->voce(1, {3, "Pannelli", 60000, 0, QStringLiteral("19")});
    bill->voce(1, {3, "Cappotto", 40000, 0, QStringLiteral("1")});
    // With opereprivate the categories are written as TIPO 6 with the SIGLA as ID, and no TIPO 5
    // rows are written.
    EXPECT_TRUE(Importa(kRispostaSi, true));
    EXPECT_TRUE(Righe(5).isEmpty());
    EXPECT_EQ(Righe(6), (QList<RigaLetta>{{6, 1, "19", "Categoria 19", 60000, 6000},
                                          {6, 2, "1", "Categoria 1", 40000, 4000}}));
    // The shared tables are only read.
    tables::Table cat;
    cat.setDatabaseName(System());
    cat.setTableName(QStringLiteral("CATDETFIS"));
    ASSERT_TRUE(cat.open());
    // After the import every row of CATDETFIS still has a null IMPORTO.
    for (cat.first(); !cat.eof(); cat.next())
        EXPECT_TRUE(cat.fieldByName("IMPORTO").value().isNull());
}

TEST_F(ImportaDaComputoTest, ACycleOfParentsEndsTheWalk)
{
    ASSERT_TRUE(bill->crea());
    const int g = bill->voce(1, {1, QStringLiteral("Gruppo"), 1000});
    const int h = bill->voce(g, {1, QStringLiteral("Sotto"), 500});
    // g's parent becomes h, its own child, so the two form a loop that no longer hangs from the
    // root; only Altro is imported.
    ASSERT_TRUE(bill->padre(g, h));
    bill->voce(1, {1, QStringLiteral("Altro"), 700});
    EXPECT_TRUE(Importa(kRispostaSi));
    EXPECT_EQ(Righe(1), (QList<RigaLetta>{{1, 1, "1", "Altro", 700, 0}}));
}

TEST_F(ImportaDaComputoTest, BadBillsChangeNothing)
{
    const QString links = QDir(System()).filePath(QStringLiteral("COLLEGAMENTI2017/MANCA.DAT"));
    const struct {
        const char* caso;
        bool voci;
        QString senzaCampo;
        QString collegamenti;
        bool nonZip;
    } casi[] = {{"not a ZIP", true, {}, {}, true},
                {"no VOCI", false, {}, {}, false},
                {"no TOTALE1", true, QStringLiteral("TOTALE1"), {}, false},
                {"no TOTALEMISURA", true, QStringLiteral("TOTALEMISURA"), {}, false},
                {"missing link table", true, {}, links, false}};
    // Each bad bill gets its own folder, cattivo1, cattivo2 and so on.
    int n = 0;
    for (const auto& c : casi) {
        const QString cartella = Percorso(QStringLiteral("cattivo%1").arg(++n));
        QDir().mkpath(cartella);
        bill = std::make_unique<fixtures::ComputoProva>(cartella);
        ASSERT_TRUE(bill->crea(c.voci, c.senzaCampo));
        // A lump sum is set so that an import that went through would show a non-zero
        // IMPORTO-LAVORI-CORPO.
        ASSERT_TRUE(bill->importo(QStringLiteral("TOTALECORPO"), 5000) || c.senzaCampo == "TOTALECORPO");
        QString errore;
        // Importa would repack the bill over the plain text, so this case opens the tables and
        // calls ImportaDaComputo directly.
        if (c.nonZip) {
            QFile f(Qkm());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("questo non e' un archivio");
            f.close();
            Apri();
            int tipo = 0;
            EXPECT_FALSE(ImportaDaComputo(Qkm(), kRispostaSi, dati, variabili, quadro, tipo, false, {}, &errore));
        } else {
            EXPECT_FALSE(Importa(kRispostaSi, false, c.collegamenti, &errore)) << c.caso;
        }
        // Every case must give a message and leave the general data, the variables and QUADRO as
        // they were.
        EXPECT_FALSE(errore.isEmpty()) << c.caso;
        EXPECT_EQ(Importo("IMPORTO-LAVORI-CORPO"), 0) << c.caso;
        EXPECT_EQ(Variabile(QStringLiteral("$IMPRESA$")), QStringLiteral("<manca>")) << c.caso;
        EXPECT_EQ(Righe().size(), 1) << c.caso;
    }
    // Nothing of the bills is left in the temporary folder.
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

class CollegamentiComputoTest : public ImportaDaComputoTest {
protected:
    QString Links(const QString& nome) const
    {
        // Link tables live under COLLEGAMENTI2017 in the system folder; the report names each by
        // its base name in capitals.
        return QDir(System()).filePath(QStringLiteral("COLLEGAMENTI2017/") + nome);
    }
};

TEST_F(CollegamentiComputoTest, ReportListsUnlinkedItemsThenMissingModes)
{
    ASSERT_TRUE(bill->crea());
    // A.01 appears twice and b.02 is in lower case, to cover repeated items and matching that
    // ignores case.
    const QStringList codici = {"A.01", "b.02", "C.03", "D.04", "E.05", "A.01"};
    for (const QString& c : codici)
        bill->voce(1, {3, QStringLiteral("Voce ") + c, 1000, 0, {}, c});
    // A group whose code has no link row; the report does not list it.
    bill->voce(1, {1, QStringLiteral("Gruppo con codice"), 0, 0, {}, QStringLiteral("Z.99")});
    const QString links = Links(QStringLiteral("prezzi2020.DAT"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(links, {{"a.01", 5, "Scavi"},      // case differs: linked
                                                   {"A.01", 5, "Scavi bis"},  // same mode twice
                                                   {"B.02", 77, "Posa inesistente"},
                                                   {"B.02", 77, "Posa ripetuta"},
                                                   {"C.03", 0, "Fase zero"},
                                                   {"D.04", -3, "Fase negativa"},
                                                   {"E.05", 6, "Intonaci"}}));
    EXPECT_TRUE(Importa(kRispostaSi, false, links));
    // C.03 and D.04 have links, but with modes 0 and -3, so they are listed as not linked; mode 77
    // is not among the system's 5 and 6, so its work is listed as missing, once, as Posa
    // inesistente.
    const QString atteso = QStringLiteral(
        " IL CAPITOLATO GENERATO RISULTA ESSERE INCOMPLETO A CAUSA DELLA MANCANZA\r\n"
        " DI ALCUNI DATI. E' POSSIBILE INTEGRARE LE INFORMAZIONI NECESSARIE\r\n"
        " AGENDO DAL MENU FILE | COLLEGAMENTI CON I LISTINI PREZZI\r\n"
        "\r\n"
        " ------------------------------\r\n"
        " VOCI DI LISTINO NON COLLEGATE:\r\n"
        " ------------------------------\r\n"
        " C.03 (PREZZI2020)\r\n"
        " D.04 (PREZZI2020)\r\n"
        "\r\n"
        " -------------------------------------------\r\n"
        " LAVORAZIONI RIFERITE RISULTATE INESISTENTI:\r\n"
        " -------------------------------------------\r\n"
        " Posa inesistente\r\n");
    EXPECT_EQ(Report(), atteso);
    // Template 9 gets one mode for each matching link row with a positive mode: a.01 and A.01 give
    // 5; 5, the two B.02 rows 77; 77 and E.05 gives 6. The repeated A.01 item adds nothing, and
    // the missing 77 is still saved.
    EXPECT_EQ(fixtures::ModalitaModello9(System()), QStringLiteral("5; 5; 77; 77; 6"));
}

TEST_F(CollegamentiComputoTest, EveryItemLinkedWritesNoReport)
{
    ASSERT_TRUE(bill->crea());
    bill->voce(1, {3, QStringLiteral("Scavo"), 1000, 0, {}, QStringLiteral("A.01")});
    const QString links = Links(QStringLiteral("LISTINO.DAT"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(links, {{"A.01", 6, "Intonaci"}}));
    EXPECT_TRUE(Importa(kRispostaSi, false, links));
    // When every item is linked no report file is written, and template 9 gets the single mode 6.
    EXPECT_FALSE(QFileInfo::exists(QDir(Settaggi::TempPath).filePath("DATIMANCANTI.TXT")));
    EXPECT_EQ(fixtures::ModalitaModello9(System()), QStringLiteral("6"));
}

TEST_F(CollegamentiComputoTest, AReportThatCannotBeWrittenIsReportedAndTheImportStays)
{
    ASSERT_TRUE(bill->crea());
    bill->voce(1, {4, QStringLiteral("Corpo"), 1000, 0, {}, QStringLiteral("A.01")});
    bill->voce(1, {3, QStringLiteral("Scavo"), 1000, 0, {}, QStringLiteral("A.01")});
    const QString links = Links(QStringLiteral("LISTINO.DAT"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(links, {}));
    // A folder where the report should go: it cannot be written over.
    QDir().mkpath(QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT")));
    QString errore;
    // The import still returns true; the error names the report file, and the lump-sum row shows
    // the imported data stayed.
    EXPECT_TRUE(Importa(kRispostaSi, false, links, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("DATIMANCANTI.TXT"))) << errore.toStdString();
    EXPECT_EQ(Righe(2).size(), 1);
}

TEST(SalvaLavorazioniComputo, WithoutTemplate9NothingIsWritten)
{
    QTemporaryDir dir;
    // Held for the whole test while SystemPath points at this folder.
    const SettaggiSalvati salvati;
    Settaggi::SystemPath = dir.path();
    // The final false builds the system without template 9.
    ASSERT_TRUE(fixtures::CreaSistemaComputo(dir.path(), {}, false));
    // The call returns true although there is no template 9 to write to, and it is still absent
    // afterwards.
    EXPECT_TRUE(SalvaLavorazioniComputo({"4", "", "5"}));
    EXPECT_EQ(fixtures::ModalitaModello9(dir.path()), QStringLiteral("<manca>"));
}

} // namespace
