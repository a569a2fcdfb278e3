/*
 * Checks how ComponiDaModello builds a document tree from the archive, the wizard's state and an
 * optional user template, and what it leaves in the texts for the questions. Each ProvaCostruzione
 * test fills the fixture through helpers such as alberoBase, materiale, norma, modalita, nodo, si,
 * no and importo, and sets fields of stato. It then calls costruisci once and reads the result
 * back through figli, idDi, risposta and checkDomande, where an idDi of 0 is read as the title
 * being absent from the built tree. Free-standing tests cover NumeroDaTesto and CopiaModello on
 * their own.
 */
#include "ProvaCostruzione.h"

#include "modelli/CopiaModello.h"
#include "modelli/ModalitaEsecuzione.h"

#include "tables/Database.h"

#include <QDir>
#include <QFile>

namespace {

// Title of the materials chapter, checked by id in more than one test.
const QString kMateriali = QStringLiteral("QUALITA' DEI MATERIALI");

} // namespace

// With no mode ticked (the last argument of modalita is false), node 200 comes out empty and the
// materials chapter is gone, although the material and the rule passed here are both flagged true.
TEST_F(ProvaCostruzione, NoModeTickedDeletesTheFixedChaptersEvenWithItemsAlwaysIncluded)
{
    alberoBase();
    materiale(2, QStringLiteral("MATERIALI IN GENERE"), true);
    norma(2, QStringLiteral("NORME GENERALI"), true);
    modalita(5, 1, QStringLiteral("SCAVI"), QStringLiteral("2"), 2, false);
    costruisci();
    EXPECT_EQ(figli(200), QStringList());
    EXPECT_EQ(idDi(kMateriali), 0);
}

TEST_F(ProvaCostruzione, TickedModesBringTheirMaterialsAndRulesOnceInTheirOrder)
{
    alberoBase();
    materiale(2, QStringLiteral("MATERIALI IN GENERE"), true);
    materiale(3, QStringLiteral("ACQUA"), false);
    materiale(4, QStringLiteral("SABBIA"), false);
    materiale(9, QStringLiteral("LEGNO"), false);
    norma(2, QStringLiteral("NORME GENERALI"), true);
    norma(5, QStringLiteral("SCAVI A MISURA"), false);
    norma(7, QStringLiteral("MURATURE A MISURA"), false);
    // Listed in the archive's id order; the modes come out by ORDINE.
    modalita(5, 20, QStringLiteral("SCAVI"), QStringLiteral("4; 3; x; 99; 3,7"), 7, true);
    modalita(6, 10, QStringLiteral("MURATURE"), QStringLiteral("4; 9"), 5, true);
    modalita(8, 15, QStringLiteral("INTONACI"), QStringLiteral("9"), 5, false);
    costruisci();
    EXPECT_EQ(figli(200), (QStringList{kMateriali, QStringLiteral("MODALITA' DI ESECUZIONE"),
                                       QStringLiteral("NORME DI MISURAZIONE")}));
    // The materials come out in ascending id, 2, 3, 4, 9, each once. Of SCAVI's entries only 4 and
    // 3 name materials defined here: "x" and "99" add none, "3,7" repeats 3, and the 4 shared with
    // MURATURE is not doubled.
    EXPECT_EQ(figli(208), (QStringList{QStringLiteral("MATERIALI IN GENERE"), QStringLiteral("ACQUA"),
                                       QStringLiteral("SABBIA"), QStringLiteral("LEGNO")}));
    // MURATURE (ORDINE 10) comes before SCAVI (ORDINE 20), and INTONACI, left unticked, does not
    // appear.
    EXPECT_EQ(figli(209), (QStringList{QStringLiteral("MURATURE"), QStringLiteral("SCAVI")}));
    // The rules follow ascending id too, 2, 5, 7, with NORME GENERALI first because it is flagged
    // true.
    EXPECT_EQ(figli(210), (QStringList{QStringLiteral("NORME GENERALI"), QStringLiteral("SCAVI A MISURA"),
                                       QStringLiteral("MURATURE A MISURA")}));
}

// Digits are gathered wherever they stand and a minus sign kept, while the first comma or dot ends
// the number: "a1b2" gives 12, "3,7" gives 3, "4.9" gives 4. Text with no digit, the empty string
// included, gives 0.
TEST(NumeroDaTesto, KeepsDigitsSignAndCutsTheFraction)
{
    const std::pair<const char*, int> casi[] = {{"12", 12}, {" 7 ", 7}, {"3,7", 3}, {"4.9", 4},
                                                {"a1b2", 12}, {"-3", -3}, {"x", 0}, {"", 0}};
    for (auto [testo, atteso] : casi)
        EXPECT_EQ(NumeroDaTesto(QString::fromLatin1(testo)), atteso) << testo;
}

// Adds a user template to the base fixture: a document in the modelli subfolder with CAPITOLO 1
// holding A and its child A1, and CAPITOLO 2 holding B. Its INDICE table is opened and handed to
// stato.modelloUtente, with idModello 10 unless a test changes it.
class ModelloUtente : public ProvaCostruzione {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because dir, where the template folder goes, is set up there.
        ProvaCostruzione::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("modelli"));
        modelli = QDir(dir.path()).filePath(QStringLiteral("modelli"));
        utente = std::make_unique<fixtures::DocumentoProva>(modelli);
        // crea must succeed before any nodo call can add rows to the template.
        ASSERT_TRUE(utente->crea());
        const int cap1 = utente->nodo(1, QStringLiteral("CAPITOLO 1"));
        const int a = utente->nodo(cap1, QStringLiteral("A"));
        utente->nodo(a, QStringLiteral("A1"));
        const int cap2 = utente->nodo(1, QStringLiteral("CAPITOLO 2"));
        utente->nodo(cap2, QStringLiteral("B"));
        // The template tree is read through its own table on the template folder, so albero must
        // stay open while costruisci runs.
        albero.setDatabaseName(modelli);
        albero.setTableName(QStringLiteral("INDICE"));
        ASSERT_TRUE(albero.open());
        stato.modelloUtente = &albero;
        stato.idModello = 10;
    }
    void TearDown() override
    {
        // Closed before the base TearDown, while the template folder from the base fixture still
        // exists.
        albero.close();
        ProvaCostruzione::TearDown();
    }
    // Path of the template folder, also the database name of albero.
    QString modelli;
    // Owns the template document that the tests read through albero.
    std::unique_ptr<fixtures::DocumentoProva> utente;
    tables::Table albero;
};

// The contents of the template's chapters, A and B with A1 still under A, land under node 200,
// while the chapter titles themselves are not copied. Under model 10 the CRITERI AMBIENTALI MINIMI
// chapter is dropped as well.
TEST_F(ModelloUtente, ChapterContentsGoInsideTechnicalPrescriptions)
{
    alberoBase();
    costruisci();
    EXPECT_EQ(figli(200), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(figli(idDi(QStringLiteral("A"))), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(idDi(QStringLiteral("CAPITOLO 1")), 0);
    EXPECT_EQ(idDi(QStringLiteral("CRITERI AMBIENTALI MINIMI")), 0) << "any other model drops the chapter";
}

TEST_F(ModelloUtente, MergedArticlesFollowTheChaptersOwnInTemplateOrder)
{
    // The template's chapters each number their articles from 1, as the
    // target chapter does: the merged ones come after its own.
    alberoBase();
    nodo(200, QStringLiteral("Osservanza"));
    nodo(200, QStringLiteral("Accettazione"));
    costruisci();
    // Osservanza and Accettazione, already under 200, keep their places, and the template's
    // articles follow them.
    EXPECT_EQ(figli(200), (QStringList{QStringLiteral("Osservanza"), QStringLiteral("Accettazione"), QStringLiteral("A"),
                                       QStringLiteral("B")}));
    EXPECT_EQ(figli(idDi(QStringLiteral("A"))), QStringList{QStringLiteral("A1")});
}

// There is no alberoBase here, so the base has no node 200 and nothing from the template arrives.
// The criteria chapter built by hand, with its child SPECIFICHE, is still removed under model 10.
TEST_F(ModelloUtente, BaseWithoutTheChapterCopiesNothingButStillAppliesTheCriteriaRule)
{
    const int cam = nodo(1, QStringLiteral("CRITERI AMBIENTALI MINIMI"));
    nodo(cam, QStringLiteral("SPECIFICHE"));
    costruisci();
    EXPECT_EQ(idDi(QStringLiteral("A")), 0);
    EXPECT_EQ(idDi(QStringLiteral("CRITERI AMBIENTALI MINIMI")), 0);
    EXPECT_EQ(idDi(QStringLiteral("SPECIFICHE")), 0);
}

// Model 7 keeps the criteria chapter with both its children, and the template's A and B still
// reach node 200.
TEST_F(ModelloUtente, ModelSevenKeepsTheMinimumEnvironmentalCriteria)
{
    alberoBase();
    stato.idModello = 7;
    costruisci();
    EXPECT_EQ(figli(200), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(figli(idDi(QStringLiteral("CRITERI AMBIENTALI MINIMI"))),
              (QStringList{QStringLiteral("CRITERI DI AGGIUDICAZIONE (CRITERI PREMIANTI)"),
                           QStringLiteral("SPECIFICHE TECNICHE")}));
}

// Model 13 with private works and pair 46 answered no removes every node titled SOSTITUZIONE
// INFISSI or ISOLAMENTO TERMICO, at the second or the third level, together with TELAI beneath one
// of them. COLLETTORI SOLARI stays. In the criteria chapter only the awarding-criteria child is
// removed.
TEST_F(ModelloUtente, EnergyModelRemovesTheChaptersOfPairsAnsweredNoAtAnyDepth)
{
    alberoBase();
    const int interventi = nodo(1, QStringLiteral("INTERVENTI"));
    const int involucro = nodo(interventi, QStringLiteral("INVOLUCRO"));
    nodo(nodo(involucro, QStringLiteral("SOSTITUZIONE INFISSI")), QStringLiteral("TELAI"));
    nodo(involucro, QStringLiteral("ISOLAMENTO TERMICO"));
    nodo(interventi, QStringLiteral("ISOLAMENTO TERMICO"));
    nodo(interventi, QStringLiteral("COLLETTORI SOLARI"));
    stato.idModello = 13;
    stato.operePrivate = true;
    no(46);
    si(47);
    costruisci();
    for (const char* via : {"SOSTITUZIONE INFISSI", "TELAI", "ISOLAMENTO TERMICO"})
        EXPECT_EQ(idDi(QString::fromLatin1(via)), 0) << via;
    EXPECT_NE(idDi(QStringLiteral("COLLETTORI SOLARI")), 0);
    EXPECT_NE(idDi(QStringLiteral("CRITERI AMBIENTALI MINIMI")), 0);
    EXPECT_EQ(idDi(QStringLiteral("CRITERI DI AGGIUDICAZIONE (CRITERI PREMIANTI)")), 0);
    EXPECT_NE(idDi(QStringLiteral("SPECIFICHE TECNICHE")), 0);
}

// One case of the answer table: the mode, the buttons down, the amounts
// (hundredths) and the answer expected for one question.
struct CasoRisposta {
    // Also used as the name of the generated test.
    const char* nome;
    int modo;
    // Button names inserted into giu before building, such as "cxButtonNO4".
    std::vector<const char*> pulsanti;
    // 15000000 hundredths is 150.000,00 €.
    qint64 lordo;
    qint64 manodopera;
    // The question whose marker the article holds and whose answer is read back.
    int domanda;
    // A marker such as "|DOMANDA.138|" as the expected text means the question stays unanswered.
    const char* attesa;
    // Copied into stato.operePrivate; the default lets most cases leave it out.
    bool privati = false;
};

// Parameterised over CasoRisposta on the ProvaCostruzione fixture, so each case builds its own
// document.
class TabellaRisposte : public ProvaCostruzione, public ::testing::WithParamInterface<CasoRisposta> {};

TEST_P(TabellaRisposte, GivesTheAnswer)
{
    const CasoRisposta& c = GetParam();
    stato.modo = c.modo;
    stato.operePrivate = c.privati;
    for (const char* p : c.pulsanti)
        giu.insert(QString::fromLatin1(p));
    // Both amounts are written before building because several questions are decided on them.
    importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), c.lordo);
    importo(QStringLiteral("COSTO-MANODOPERA"), c.manodopera);
    // A question the texts use, as every question left after the pruning.
    nodo(1, QStringLiteral("ART"), 0, fixtures::Rtf({MarcatoreDomanda(c.domanda)}));
    costruisci();
    EXPECT_EQ(risposta(c.domanda), QString::fromUtf8(c.attesa));
}

// Thresholds are tested one cent either side. In mode 1, 15000000 reaches 150.000,00 € and
// 14999999 falls below, while question 13 stays NO at exactly 1045000000 and turns SI one cent
// over. In mode 4 the bands of question 64 meet between 15493707 and 15493708. A negative gross
// lands in the lowest band, while a zero gross leaves 138 and 64 unanswered and still gives SI to
// 146.
INSTANTIATE_TEST_SUITE_P(
    Casi, TabellaRisposte,
    ::testing::Values(
        CasoRisposta{"No4", 1, {"cxButtonNO4"}, 100, 1, 108, "SI"},
        CasoRisposta{"Si4", 1, {"cxButtonSI4"}, 100, 1, 108, "NO"},
        CasoRisposta{"No8", 1, {"cxButtonNO8"}, 100, 1, 117, "SI"},
        CasoRisposta{"Soglia150000", 1, {}, 15000000, 1, 138, "Pari o superiore a 150.000,00 €"},
        CasoRisposta{"SottoSoglia150000", 1, {}, 14999999, 1, 138, "Inferiore a 150.000,00 €"},
        CasoRisposta{"Soglia10450000", 1, {}, 1045000000, 1, 13, "NO"},
        CasoRisposta{"Oltre10450000", 1, {}, 1045000001, 1, 13, "SI"},
        CasoRisposta{"Contratto154937_07", 4, {}, 15493707, 1, 64, "Pari o inferiore a 154.937,07 €"},
        CasoRisposta{"Contratto154937_08", 4, {}, 15493708, 1, 64, "Compreso fra 154.937,08 € e 5.278.000,00 €"},
        CasoRisposta{"Contratto5278000", 4, {}, 527800000, 1, 64, "Compreso fra 154.937,08 € e 5.278.000,00 €"},
        CasoRisposta{"ContrattoOltre", 4, {}, 527800001, 1, 64, "Maggiore di 5.278.000,00 €"},
        CasoRisposta{"LordoNegativo", 1, {}, -500, 1, 138, "Inferiore a 150.000,00 €"},
        CasoRisposta{"LordoNegativoContratto", 4, {}, -500, 1, 64, "Pari o inferiore a 154.937,07 €"},
        CasoRisposta{"LordoZero", 1, {}, 0, 1, 138, "|DOMANDA.138|"},
        CasoRisposta{"LordoZero146", 1, {}, 0, 1, 146, "SI"},
        CasoRisposta{"ContrattoLordoZero", 4, {}, 0, 1, 64, "|DOMANDA.064|"},
        CasoRisposta{"ManodoperaZero", 1, {}, 100, 0, 124, "SI"},
        CasoRisposta{"Manodopera", 1, {}, 100, 1, 124, "NO"},
        CasoRisposta{"Coppia30Aperta", 1, {"cxButtonNO3"}, 100, 1, 77, "|DOMANDA.077|"},
        CasoRisposta{"Coppia1Si", 1, {"cxButtonSI1"}, 100, 1, 35, "Offerta a prezzi unitari"},
        CasoRisposta{"CorpoMisuraTiene35", 3, {"cxButtonSI1"}, 100, 1, 35, "master"},
        CasoRisposta{"Scavi", 1, {"cxButtonSI24", "cxButtonNO25"}, 100, 1, 29,
                     "Materiali di scavo ceduti all'appaltatore (prezzo da dedurre)"},
        CasoRisposta{"ScaviNonCeduti", 1, {"cxButtonNO24"}, 100, 1, 29,
                     "Materiali di scavo non ceduti all'appaltatore"},
        CasoRisposta{"Demolizioni", 1, {"cxButtonSI26", "cxButtonSI27"}, 100, 1, 30,
                     "Materiali di demolizione ceduti all'appaltatore (prezzo già dedotto)"},
        CasoRisposta{"Domanda23", 1, {}, 100, 1, 23, "NO"},
        CasoRisposta{"Contratto130", 5, {}, 100, 1, 130, "NO"},
        CasoRisposta{"Contratto129", 5, {"cxButtonSI34"}, 100, 1, 129, "SI"},
        CasoRisposta{"Privati3", 2, {"cxButtonNO45"}, 0, 0, 3, "NO", true},
        CasoRisposta{"PrivatiSenzaImporti", 2, {"cxButtonNO45"}, 0, 0, 138, "master", true},
        CasoRisposta{"PrivatiCoppia44Aperta", 4, {}, 100, 1, 145, "|DOMANDA.145|", true}),
    [](const ::testing::TestParamInfo<CasoRisposta>& info) { return std::string(info.param.nome); });

// All 56 pairs are answered SI, but with a zero gross amount these five questions keep their
// markers, stato.nonRisposte is set and the questions check is switched on.
TEST_F(ProvaCostruzione, AmountsLeftAtZeroKeepTheirMarkersAndAskForTheQuestionCheck)
{
    for (int n = 1; n <= 56; ++n)
        si(n);
    importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 0);
    nodo(1, QStringLiteral("ART"), 0,
         fixtures::Rtf({QStringLiteral("|DOMANDA.013| |DOMANDA.138| |DOMANDA.141| |DOMANDA.011| |DOMANDA.124|")}));
    costruisci();
    for (int n : {13, 138, 141, 11, 124})
        EXPECT_EQ(risposta(n), MarcatoreDomanda(n));
    EXPECT_TRUE(stato.nonRisposte);
    EXPECT_TRUE(checkDomande());
}

// When every marker is answered, the check stays off, the article holds the applied answer "testo
// SI 2" where |DOMANDA.002| stood, and no dialog text was raised.
TEST_F(ProvaCostruzione, EveryPairAnsweredLeavesTheQuestionCheckOff)
{
    for (int n = 1; n <= 56; ++n)
        si(n);
    nodo(1, QStringLiteral("ART"), 0, fixtures::Rtf({QStringLiteral("Sicurezza: |DOMANDA.002|.")}));
    costruisci();
    EXPECT_FALSE(checkDomande());
    // The built INDICE in cartella is opened to read the article's stored RTF bytes.
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.locate({QStringLiteral("TITOLO")}, {QStringLiteral("ART")}));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("TESTO")).asBytes().contains("testo SI 2"));
    EXPECT_TRUE(dialoghi->texts().isEmpty()) << dialoghi->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ProvaCostruzione, AMarkerTheWizardDoesNotAnswerAsksForTheQuestionCheck)
{
    for (int n = 1; n <= 56; ++n)
        si(n);
    // Question 160 has SI and NO but no answer texts, so the wizard leaves its marker in the
    // article and the check is switched on.
    ASSERT_TRUE(master->domanda(160, QStringLiteral("Più tardi"), QStringLiteral("|DOMANDA.160|"),
                                {QStringLiteral("SI"), QStringLiteral("NO")}, {}));
    nodo(1, QStringLiteral("ART"), 0, fixtures::Rtf({QStringLiteral("Vedi |DOMANDA.160|.")}));
    costruisci();
    EXPECT_TRUE(checkDomande());
}

// After the building the questions page offers only the questions whose
// markers are left in the texts, directly or inside the answer of an offered
// question: an answer the wizard put into the texts, and a question reached
// only through an answer that was not chosen, are no longer offered.
TEST_F(ProvaCostruzione, OnlyQuestionsWhoseMarkersRemainAreOffered)
{
    for (int n = 1; n <= 56; ++n)
        si(n); // question 8 "SI", question 145 "SI"
    {
        // Done in its own scope so t is gone before the building; question 145's NO text now holds
        // marker 163.
        tables::Table t;
        t.setDatabaseName(sistema);
        t.setTableName(QStringLiteral("DOMANDE"));
        ASSERT_TRUE(t.open());
        ASSERT_TRUE(t.findKey({145}));
        t.edit();
        t.fieldByName(QStringLiteral("TESTO2")).setString(QStringLiteral("testo NO 145 |DOMANDA.163|"));
        ASSERT_TRUE(t.post());
    }
    const QStringList siNo{QStringLiteral("SI"), QStringLiteral("NO")};
    // 160's first answer text carries marker 162, so 162 can be reached only through 160, which
    // the wizard leaves open.
    ASSERT_TRUE(master->domanda(160, QStringLiteral("Più tardi"), QStringLiteral("|DOMANDA.160|"), siNo,
                                {QStringLiteral("con |DOMANDA.162|"), QStringLiteral("senza")}));
    ASSERT_TRUE(master->domanda(162, QStringLiteral("Dentro la 160"), QStringLiteral("|DOMANDA.162|"), siNo,
                                {QStringLiteral("a 162"), QStringLiteral("b 162")}));
    ASSERT_TRUE(master->domanda(163, QStringLiteral("Dentro il NO della 145"), QStringLiteral("|DOMANDA.163|"), siNo,
                                {QStringLiteral("a 163"), QStringLiteral("b 163")}));
    nodo(1, QStringLiteral("ART"), 0,
         fixtures::Rtf({QStringLiteral("Premio: |DOMANDA.008|"), QStringLiteral("Subappalto: |DOMANDA.145|"),
                        QStringLiteral("Anticipo: |DOMANDA.160|")}));
    costruisci();
    EXPECT_TRUE(checkDomande());

    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DOMANDE"));
    ASSERT_TRUE(t.open());
    QList<int> offerte;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName(QStringLiteral("VISIBILEINPRATICA")).asBoolean())
            offerte << t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    // Only 160, left in the text, and 162, inside 160's answer, are offered. 163 sits only in
    // 145's NO text, which was not chosen because 145 got SI.
    EXPECT_EQ(offerte, (QList<int>{160, 162}));
    // Applied answers stay as they are; the unreached question loses its
    // marker, so that opening the document does not offer it again.
    EXPECT_EQ(risposta(8), QStringLiteral("SI"));
    EXPECT_EQ(risposta(145), QStringLiteral("SI"));
    // An empty answer shows that 163's marker was removed, while 162 keeps its own.
    EXPECT_EQ(risposta(163), QString());
    EXPECT_EQ(risposta(162), QStringLiteral("|DOMANDA.162|"));
}

TEST_F(ProvaCostruzione, AQuestionMissingFromTheQuestionnaireIsReportedAndTheRestAnswered)
{
    {
        // Question 108 is deleted from the system questionnaire before the building.
        tables::Table t;
        t.setDatabaseName(sistema);
        t.setTableName(QStringLiteral("DOMANDE"));
        ASSERT_TRUE(t.open());
        ASSERT_TRUE(t.findKey({108}));
        ASSERT_TRUE(t.deleteRecord());
    }
    si(5);
    costruisci();
    // The missing question is reported through this dialog text, and the building goes on:
    // question 2 is still answered.
    EXPECT_TRUE(dialoghi->texts().contains(QStringLiteral("DOMANDA.108 non trovata."))) <<
        dialoghi->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(risposta(2), QStringLiteral("SI"));
}

TEST_F(ProvaCostruzione, GeneralDataAndEconomicRowsComeFromTheWizard)
{
    // COMUNE set on the wizard's general data must reach the built DATI table, which has one row.
    // With private works, SUPERBONUS comes out true, and CHECKDATIMANCANTI is set.
    dati.edit();
    dati.fieldByName(QStringLiteral("COMUNE")).setString(QStringLiteral("Pavia"));
    ASSERT_TRUE(dati.post());
    stato.operePrivate = true;
    costruisci();
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DATI"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("COMUNE")).asString(), QStringLiteral("Pavia"));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("CHECKDATIMANCANTI")).asBoolean());
    EXPECT_TRUE(t.fieldByName(QStringLiteral("SUPERBONUS")).asBoolean());
    tables::Table q;
    q.setDatabaseName(cartella);
    q.setTableName(QStringLiteral("QUADRO"));
    ASSERT_TRUE(q.open());
    // The built QUADRO has as many rows as the fixture's quadro.
    EXPECT_EQ(q.recordCount(), quadro.recordCount());
}

// Each of the six template files holds its own name, so reading a copied file shows its source:
// with TipoModello(5) and flags (true, false), INDICE.DAT receives CONTRATTOCORPO's content.
TEST(CopiaModello, CopiesTheChosenTreeAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QDir base(dir.path());
    base.mkpath(QStringLiteral("MODELLO"));
    base.mkpath(QStringLiteral("doc"));
    for (const char* nome : {"DATI", "QUADRO", "VARIABILI", "INDICEMISURA", "CONTRATTOCORPO", "INDICESUPERBONUS"}) {
        QFile f(base.filePath(QStringLiteral("MODELLO/%1.DAT").arg(QString::fromLatin1(nome))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nome);
    }
    const auto leggi = [&](const QString& nome) {
        QFile f(base.filePath(QStringLiteral("doc/") + nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    CopiaModello(base.filePath(QStringLiteral("MODELLO")), base.filePath(QStringLiteral("doc")), TipoModello(5), true,
                 false);
    EXPECT_EQ(leggi(QStringLiteral("INDICE.DAT")), QByteArray("CONTRATTOCORPO"));
    EXPECT_EQ(leggi(QStringLiteral("DATI.DAT")), QByteArray("DATI"));
    // A second call, with another type and flags, into the same folder leaves INDICE.DAT as it
    // was, and the folder ends with four files.
    CopiaModello(base.filePath(QStringLiteral("MODELLO")), base.filePath(QStringLiteral("doc")), TipoModello(1), false,
                 true);
    EXPECT_EQ(leggi(QStringLiteral("INDICE.DAT")), QByteArray("CONTRATTOCORPO")) << "never overwritten";
    EXPECT_EQ(QDir(base.filePath(QStringLiteral("doc"))).entryList(QDir::Files).size(), 4);
}

TEST_F(ProvaCostruzione, AMissingTreeFailsTheBuilding)
{
    // Once the built document's INDICE table is deleted, ComponiDaModello must return false and
    // fill the error string.
    ASSERT_TRUE(tables::deleteTable(cartella, QStringLiteral("INDICE")));
    QString errore;
    EXPECT_FALSE(ComponiDaModello(stato, &errore));
    EXPECT_FALSE(errore.isEmpty());
}
