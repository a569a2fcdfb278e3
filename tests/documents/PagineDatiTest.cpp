// The data pages of the document window on the tables of a new document.
#include "ComandiPagineDati.h"
#include "MethodsGenerali.h"
#include "PaginaCampiLiberi.h"
#include "PaginaDatiEconomici.h"
#include "PaginaDatiOpera.h"
#include "PaginaDomande.h"
#include "PaginaVariabili.h"
#include "TabelleDocumento.h"
#include "tables/Tables.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbMemo.h"
#include "ui/FieldBinding.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace tables;

namespace {

// A category table of the system folder: SIGLA, DESCRIZIONE.
void CreaCategorie(const QString& cartella, const QString& nome, const QList<std::pair<QString, QString>>& righe)
{
    TableDef def;
    def.fields << makeField("IDUNICO", FieldType::AutoInc) << makeField("SIGLA", FieldType::String, 5)
               << makeField("DESCRIZIONE", FieldType::String, 250);
    def.indexes << makeIndex("", "IDUNICO", IndexPrimary | IndexUnique);
    ASSERT_TRUE(createTable(cartella, nome, def));
    Table t;
    t.setDatabaseName(cartella);
    t.setTableName(nome);
    ASSERT_TRUE(t.open());
    for (const auto& [sigla, descrizione] : righe) {
        t.append();
        t.fieldByName("SIGLA").setString(sigla);
        t.fieldByName("DESCRIZIONE").setString(descrizione);
        ASSERT_TRUE(t.post());
    }
}

class PagineDatiTest : public ::testing::Test {
protected:
    QTemporaryDir documento;
    QTemporaryDir sistema;
    Table dati, quadro, variabili, catDpr207, catDetFis;
    int modifiche = 0;

    void SetUp() override
    {
        ASSERT_TRUE(CreaTabelleDocumento(documento.path()));
        CreaCategorie(sistema.path(), "CATDPR207", {{"OG1", "Edifici civili e industriali"}, {"OS30", "Impianti interni"}});
        CreaCategorie(sistema.path(), "CATDETFIS", {{"TR1", "Isolamento termico"}});
        const std::pair<Table*, const char*> tabelle[] = {
            {&dati, "DATI"}, {&quadro, "QUADRO"}, {&variabili, "VARIABILI"}, {&catDpr207, "CATDPR207"}, {&catDetFis, "CATDETFIS"}};
        for (const auto& [t, nome] : tabelle) {
            t->setDatabaseName(t == &catDpr207 || t == &catDetFis ? sistema.path() : documento.path());
            t->setTableName(nome);
            ASSERT_TRUE(t->open()) << nome;
        }
        for (Table* t : {&dati, &quadro, &variabili})
            t->afterPost = t->afterDelete = [this](Table&) { ++modifiche; };
        quadro.setRange({1}, {1});
        CollegaEventiCampi(dati, &quadro);
    }

    void Attiva(QWidget& w)
    {
        CollegaEventiControlli(&w);
        w.resize(900, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w);
    }

    void Digita(QWidget* w, const QString& testo)
    {
        w->setFocus();
        QTest::keyClicks(w, testo);
    }

    // Replaces an editor's text by typing, then Enter.
    void Sostituisci(QWidget* w, const QString& testo)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClicks(w, testo);
        QTest::keyClick(w, Qt::Key_Return);
    }

    // Types into a cell as the user does: the first key opens the cell's
    // editor, the others go to whatever has the focus, Enter ends.
    void DigitaNellaCella(ui::DbGrid* griglia, const QModelIndex& cella, const QString& testo)
    {
        griglia->setFocus();
        griglia->setCurrentIndex(cella);
        for (QChar c : testo)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits a cell on Enter a moment later
    }

    QList<int> Ordini()
    {
        QList<int> ordini;
        for (quadro.first(); !quadro.eof(); quadro.next())
            ordini << quadro.fieldByName("ORDINE").asInteger();
        return ordini;
    }
};

TEST_F(PagineDatiTest, TypingTheLumpSumUpdatesTheTotals)
{
    PaginaDatiEconomici pagina(dati, quadro, catDpr207, catDetFis);
    Attiva(pagina);
    Digita(pagina.editor("IMPORTO-LAVORI-CORPO"), "100000");
    QTest::keyClick(pagina.editor("IMPORTO-LAVORI-CORPO"), Qt::Key_Return);
    EXPECT_EQ(dati.fieldByName("IMPORTO-LAVORI").asAmount(), 10000000);
    EXPECT_EQ(dati.fieldByName("IMPORTO-LORDO-LAVORI").asAmount(), 10000000);
    EXPECT_EQ(pagina.editor("IMPORTO-LAVORI-CORPO")->text(), "100.000,00");
    EXPECT_EQ(pagina.editor("IMPORTO-LAVORI")->text(), "100.000,00");
    EXPECT_EQ(pagina.editor("IMPORTO-LORDO-LAVORI")->text(), "100.000,00");
    EXPECT_GT(modifiche, 0);
    // Enter went on to the next amount; totals take no focus.
    EXPECT_TRUE(pagina.editor("IMPORTO-LAVORI-ECONOMIA")->hasFocus());
    QTest::keyClick(pagina.editor("IMPORTO-LAVORI-ECONOMIA"), Qt::Key_Return);
    EXPECT_TRUE(pagina.editor("IMPORTO-ONERI-SICUREZZA-DIR")->hasFocus());
    Digita(pagina.editor("IMPORTO-ONERI-SICUREZZA-DIR"), "1234567.5");
    EXPECT_EQ(pagina.editor("IMPORTO-ONERI-SICUREZZA-DIR")->text(), "1234567,5");
    QTest::keyClick(pagina.editor("IMPORTO-ONERI-SICUREZZA-DIR"), Qt::Key_Return);
    EXPECT_EQ(pagina.editor("IMPORTO-ONERI-SICUREZZA-DIR")->text(), "1.234.567,50");
    EXPECT_EQ(dati.fieldByName("IMPORTO-LORDO-LAVORI").asAmount(), 10000000);
}

TEST_F(PagineDatiTest, TypedAmountsAreStoredExactlyOrRefused)
{
    ui::ScriptedDialogs dialoghi;
    PaginaDatiEconomici pagina(dati, quadro, catDpr207, catDetFis);
    Attiva(pagina);
    ui::DbEdit* misura = pagina.editor("IMPORTO-LAVORI-MISURA");
    ui::DbGrid* griglia = pagina.griglia();
    ui::TableModel* modello = griglia->tableModel();
    const QModelIndex totale = modello->index(0, modello->columnOf("IMPORTO"));
    const auto importoRiga = [&] {
        quadro.setRecNo(1);
        return quadro.fieldByName("IMPORTO").asAmount();
    };
    constexpr qint64 kRifiutato = -1;
    const struct {
        const char* digitato;
        qint64 centesimi;
    } casi[] = {
        {"1.234,56", 123456}, {"2.500", 250000},      {"1234,5", 123450},        {"1.250,5", 125050},
        {"1.5", 150},         {"1.234.567", 123456700}, {"1,2,3", kRifiutato},   {"0,005", kRifiutato},
        {"abc", kRifiutato},  {"1.234,567", kRifiutato},
    };
    for (const auto& c : casi) {
        const QString digitato = QString::fromLatin1(c.digitato);
        const qint64 atteso = c.centesimi == kRifiutato ? 99900 : c.centesimi;
        Sostituisci(misura, "999");
        ASSERT_EQ(dati.fieldByName("IMPORTO-LAVORI-MISURA").asAmount(), 99900);
        dialoghi.clear();
        Sostituisci(misura, digitato);
        EXPECT_EQ(dati.fieldByName("IMPORTO-LAVORI-MISURA").asAmount(), atteso) << c.digitato;
        EXPECT_EQ(dati.fieldByName("IMPORTO-LAVORI").asAmount(), atteso) << c.digitato;
        EXPECT_EQ(dialoghi.texts(), c.centesimi == kRifiutato ? QStringList{"Importo non valido"} : QStringList())
            << c.digitato;

        ASSERT_TRUE(modello->setData(totale, "999", Qt::EditRole));
        dialoghi.clear();
        DigitaNellaCella(griglia, totale, digitato);
        EXPECT_EQ(importoRiga(), atteso) << "cella " << c.digitato;
        EXPECT_EQ(dialoghi.texts(), c.centesimi == kRifiutato ? QStringList{"Importo non valido"} : QStringList())
            << "cella " << c.digitato;
    }
    // The percentage of the category follows the exact amount.
    Sostituisci(misura, "10.000");
    DigitaNellaCella(griglia, totale, "2.500");
    quadro.setRecNo(1);
    EXPECT_EQ(quadro.fieldByName("PERC").asAmount(), 2500);
    EXPECT_EQ(totale.data().toString(), "2.500,00");
}

TEST_F(PagineDatiTest, ADropDownLeftWithoutAChoiceChangesNothing)
{
    ui::ScriptedDialogs dialoghi;
    PaginaDatiEconomici pagina(dati, quadro, catDpr207, catDetFis);
    Attiva(pagina);
    pagina.cxPageControlQUADRO()->setCurrentIndex(4);
    pagina.Appendi(); // an empty row
    pagina.Appendi();
    quadro.edit();
    quadro.fieldByName("DESCRIZIONE").setString("Categoria di un vecchio elenco");
    quadro.fieldByName("ID").setString("OGX");
    ASSERT_TRUE(quadro.post());
    ui::DbGrid* griglia = pagina.griglia();
    ui::TableModel* modello = griglia->tableModel();
    const int colonna = modello->columnOf("DESCRIZIONE");
    const int prima = modifiche;
    for (int riga : {0, 1}) {
        const QModelIndex cella = modello->index(riga, colonna);
        griglia->setFocus();
        griglia->setCurrentIndex(cella);
        griglia->edit(cella);
        auto* tendina = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_TRUE(tendina) << riga;
        tendina->showPopup();
        tendina->hidePopup();
        griglia->setCurrentIndex(modello->index(riga, modello->columnOf("IMPORTO"))); // leaves the cell
    }
    quadro.first();
    EXPECT_TRUE(quadro.fieldByName("DESCRIZIONE").asString().isEmpty());
    EXPECT_TRUE(quadro.fieldByName("ID").asString().isEmpty());
    quadro.next();
    EXPECT_EQ(quadro.fieldByName("DESCRIZIONE").asString(), "Categoria di un vecchio elenco");
    EXPECT_EQ(quadro.fieldByName("ID").asString(), "OGX");
    EXPECT_EQ(modifiche, prima);
}

TEST_F(PagineDatiTest, AnAmountOfACategoryGetsItsShareOfTheBase)
{
    dati.edit();
    dati.fieldByName("IMPORTO-LAVORI-CORPO").setAmount(10000000);
    dati.post();
    PaginaDatiEconomici pagina(dati, quadro, catDpr207, catDetFis);
    Attiva(pagina);
    pagina.cxPageControlQUADRO()->setCurrentIndex(1);
    EXPECT_EQ(pagina.griglia()->tableModel()->rowCount(), 0);
    EXPECT_EQ(pagina.griglia()->emptyText(), "Nessuna categoria inserita");
    pagina.Appendi();
    ui::TableModel* modello = pagina.griglia()->tableModel();
    ASSERT_EQ(modello->rowCount(), 1);
    const int colonnaImporto = modello->columnOf("IMPORTO");
    EXPECT_TRUE(modello->setData(modello->index(0, colonnaImporto), "25000", Qt::EditRole));
    EXPECT_EQ(quadro.fieldByName("TIPO").asInteger(), 2);
    EXPECT_EQ(quadro.fieldByName("PERC").asAmount(), 2500);
    EXPECT_EQ(modello->index(0, modello->columnOf("PERC")).data().toString(), "25,00");
    EXPECT_EQ(modello->index(0, colonnaImporto).data().toString(), "25.000,00");
    EXPECT_FALSE(modello->flags(modello->index(0, modello->columnOf("PERC"))) & Qt::ItemIsEditable);
}

TEST_F(PagineDatiTest, CategoryTabsFollowSuperbonus)
{
    for (const bool superbonus : {false, true}) {
        dati.edit();
        dati.fieldByName("SUPERBONUS").setBoolean(superbonus);
        dati.post();
        PaginaDatiEconomici pagina(dati, quadro, catDpr207, catDetFis);
        QTabBar* schede = pagina.cxPageControlQUADRO();
        ASSERT_EQ(schede->count(), 6);
        EXPECT_EQ(schede->tabText(3), "Voci più significative (75%)");
        EXPECT_FALSE(schede->isTabVisible(3));
        EXPECT_EQ(schede->isTabVisible(4), !superbonus);
        EXPECT_EQ(schede->isTabVisible(5), superbonus);
        for (int i : {0, 1, 2})
            EXPECT_TRUE(schede->isTabVisible(i));
        if (superbonus) {
            schede->setCurrentIndex(5);
            const ui::Choices scelte =
                pagina.griglia()->tableModel()->column(pagina.griglia()->tableModel()->columnOf("DESCRIZIONE")).choices();
            ASSERT_EQ(scelte.size(), 1);
            EXPECT_EQ(scelte[0].first, "(TR1) Isolamento termico");
        }
    }
}

TEST_F(PagineDatiTest, TabsRestrictTheTableAndChooseFromTheCategoryLists)
{
    PaginaDatiEconomici pagina(dati, quadro, catDpr207, catDetFis);
    Attiva(pagina);
    ui::TableModel* modello = pagina.griglia()->tableModel();
    EXPECT_EQ(modello->rowCount(), 22);
    pagina.cxPageControlQUADRO()->setCurrentIndex(2);
    EXPECT_EQ(modello->rowCount(), 2);
    EXPECT_EQ(modello->index(0, modello->columnOf("DESCRIZIONE")).data().toString(), "PER FORNITURE");
    const int colonnaId = modello->columnOf("ID");
    EXPECT_TRUE(modello->flags(modello->index(0, colonnaId)) & Qt::ItemIsEditable);
    EXPECT_TRUE(pagina.griglia()->isColumnHidden(modello->columnOf("SCORPORABILE")));

    pagina.cxPageControlQUADRO()->setCurrentIndex(4);
    EXPECT_FALSE(pagina.griglia()->isColumnHidden(modello->columnOf("SCORPORABILE")));
    pagina.Appendi();
    ASSERT_EQ(modello->rowCount(), 1);
    EXPECT_FALSE(modello->flags(modello->index(0, colonnaId)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modello->column(colonnaId).focusable);
    const ui::Choices scelte = modello->column(modello->columnOf("DESCRIZIONE")).choices();
    ASSERT_EQ(scelte.size(), 2);
    EXPECT_EQ(scelte[1].first, "(OS30) Impianti interni");
    EXPECT_TRUE(modello->setData(modello->index(0, modello->columnOf("DESCRIZIONE")), scelte[1].second, Qt::EditRole));
    EXPECT_EQ(quadro.fieldByName("DESCRIZIONE").asString(), "Impianti interni");
    EXPECT_EQ(quadro.fieldByName("ID").asString(), "OS30");
    EXPECT_EQ(quadro.state(), DataSetState::Browse);
    EXPECT_EQ(modello->index(0, modello->columnOf("DESCRIZIONE")).data().toString(), "(OS30) Impianti interni");

    pagina.cxPageControlQUADRO()->setCurrentIndex(0);
    EXPECT_TRUE(modello->column(modello->columnOf("DESCRIZIONE")).choices().isEmpty());
    EXPECT_TRUE(modello->flags(modello->index(0, colonnaId)) & Qt::ItemIsEditable);
    // The description handler is attached again to a reopened table.
    quadro.close();
    ASSERT_TRUE(quadro.open());
    pagina.cxPageControlQUADRO()->setCurrentIndex(4);
    pagina.Appendi();
    ASSERT_EQ(modello->rowCount(), 2);
    EXPECT_TRUE(modello->setData(modello->index(modello->currentRow(), modello->columnOf("DESCRIZIONE")),
                                 "Edifici civili e industriali", Qt::EditRole));
    EXPECT_EQ(quadro.fieldByName("ID").asString(), "OG1");
}

TEST_F(PagineDatiTest, AppendInsertAndMoveKeepTheOrderOfTheCategory)
{
    quadro.setRange({3}, {3}); // "PER FORNITURE" (23), "PER MANODOPERA" (24)
    EXPECT_TRUE(AppendiRigaQuadro(quadro, 3));
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 25);
    EXPECT_EQ(Ordini(), (QList<int>{1, 2, 25}));
    // Insert before the second row.
    quadro.first();
    quadro.next();
    EXPECT_TRUE(InserisciRigaQuadro(quadro, 3));
    EXPECT_EQ(quadro.fieldByName("ORDINE").asInteger(), 2);
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 26);
    EXPECT_EQ(Ordini(), (QList<int>{1, 2, 3, 26}));
    quadro.first();
    quadro.next();
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 26);
    // Down and up swap ORDINE with the neighbour; the moved row stays current.
    EXPECT_TRUE(SpostaRigaQuadro(quadro, true));
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 26);
    EXPECT_EQ(quadro.fieldByName("ORDINE").asInteger(), 3);
    quadro.first();
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 23);
    EXPECT_FALSE(SpostaRigaQuadro(quadro, false)); // nothing above the first row
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 23);
    quadro.last();
    EXPECT_FALSE(SpostaRigaQuadro(quadro, true));
    EXPECT_TRUE(SpostaRigaQuadro(quadro, false));
    EXPECT_EQ(quadro.fieldByName("IDUNICO").asInteger(), 25);
    EXPECT_EQ(Ordini(), (QList<int>{1, 2, 3, 26}));
    quadro.cancelRange();
    EXPECT_EQ(quadro.recordCount(), 26); // no other category touched
}

TEST_F(PagineDatiTest, DeletingAsksFirst)
{
    ui::ScriptedDialogs dialoghi;
    dialoghi.setNextAnswer(ui::Button::Cancel);
    EXPECT_FALSE(EliminaRigaQuadro(quadro));
    EXPECT_EQ(quadro.recordCount(), 22);
    EXPECT_EQ(dialoghi.lastText(), "Eliminare la riga di quadro economico attualmente selezionata?");
    EXPECT_EQ(dialoghi.messages().last().focus, ui::Button::Cancel);
    dialoghi.setNextAnswer(ui::Button::Ok);
    EXPECT_TRUE(EliminaRigaQuadro(quadro));
    EXPECT_EQ(quadro.recordCount(), 21);
    quadro.setRange({2}, {2});
    const int domande = int(dialoghi.messages().size());
    EXPECT_FALSE(EliminaRigaQuadro(quadro)); // empty category: no question
    EXPECT_EQ(dialoghi.messages().size(), domande);

    AppendiVariabile(variabili);
    dialoghi.setNextAnswer(ui::Button::Ok);
    EXPECT_TRUE(EliminaVariabile(variabili));
    EXPECT_EQ(dialoghi.lastText(), "Eliminare la variabile attualmente selezionata?");
    EXPECT_TRUE(variabili.isEmpty());
}

TEST_F(PagineDatiTest, AppendingTwiceLeavesOneEmptyVariable)
{
    PaginaVariabili pagina(variabili);
    EXPECT_EQ(pagina.griglia()->emptyText(),
              "Nessuna variabile libera memorizzata (utilizzare il pulsante [+] per inserire)");
    pagina.Appendi();
    pagina.Appendi();
    EXPECT_EQ(variabili.recordCount(), 1);
    ui::TableModel* modello = pagina.griglia()->tableModel();
    EXPECT_EQ(modello->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nome variabile");
    EXPECT_TRUE(modello->setData(modello->index(0, 0), "$DITTA$", Qt::EditRole));
    pagina.Appendi();
    EXPECT_EQ(variabili.recordCount(), 2);
}

TEST_F(PagineDatiTest, NameTabValueEnterStoresBoth)
{
    ui::ScriptedDialogs dialoghi;
    for (const char* nome : {"$ZETA$", "$ALFA$"})
        ASSERT_TRUE(AppendiVariabile(variabili) && ui::writeFieldValue(variabili, "NOME", nome));
    PaginaVariabili pagina(variabili);
    Attiva(pagina);
    ui::DbGrid* griglia = pagina.griglia();
    ui::TableModel* modello = griglia->tableModel();
    pagina.Appendi();
    const QModelIndex nome = modello->index(modello->currentRow(), 0);
    ASSERT_EQ(nome.row(), 0); // the empty name sorts first
    griglia->setFocus();
    griglia->setCurrentIndex(nome);
    // The new name sorts last: the post moves the row while its editor is open.
    for (QChar c : QStringLiteral("$ZZZ$"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rossi S.p.A."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(variabili.locate({"NOME"}, {"$ZZZ$"}));
    EXPECT_EQ(variabili.fieldByName("VALORE").asString(), "Rossi S.p.A.");
    EXPECT_EQ(variabili.recordCount(), 3);
    QStringList righe;
    for (int r = 0; r < modello->rowCount(); ++r)
        righe << modello->index(r, 0).data().toString() + "=" + modello->index(r, 1).data().toString();
    EXPECT_EQ(righe, (QStringList{"$ALFA$=", "$ZETA$=", "$ZZZ$=Rossi S.p.A."}));
}

TEST_F(PagineDatiTest, GeneralDataAndFreeTextsCarryTheirKeywords)
{
    PaginaDatiOpera opera(dati);
    Attiva(opera);
    auto* etichettaComune = opera.findChild<QLabel*>("LabelCOMUNE");
    ASSERT_NE(etichettaComune, nullptr);
    EXPECT_EQ(etichettaComune->text(), " Comune:");
    EXPECT_EQ(etichettaComune->toolTip(), "$COMUNE$");
    EXPECT_EQ(opera.findChild<QLabel*>("LabelCIG")->toolTip(), "");
    EXPECT_NE(opera.findChild<ui::DbMemo*>("DBEditOGGETTO"), nullptr);
    auto* cig = opera.findChild<ui::DbEdit*>("DBEditCIG");
    Digita(cig, "ab12");
    QTest::keyClick(cig, Qt::Key_Return);
    EXPECT_EQ(dati.fieldByName("CIG").asString(), "AB12");
    auto* penale = opera.findChild<ui::DbEdit*>("DBEditPENALE-GIORNALIERA");
    Digita(penale, "150.5");
    QTest::keyClick(penale, Qt::Key_Return);
    EXPECT_EQ(dati.fieldByName("PENALE-GIORNALIERA").asAmount(), 15050);
    EXPECT_EQ(penale->text(), "150,50");

    PaginaCampiLiberi liberi(dati);
    const QList<QLabel*> etichette = liberi.findChildren<QLabel*>();
    ASSERT_EQ(etichette.size(), 20);
    EXPECT_EQ(etichette.last()->text(), " Campo libero n. 20:");
    EXPECT_EQ(etichette.last()->toolTip(), "$TESTO20$");
}

class PaginaDomandeTest : public ::testing::Test {
protected:
    QTemporaryDir cartella;
    Table domande;

    void SetUp() override
    {
        TableDef def;
        def.fields << makeField("IDUNICO", FieldType::Integer) << makeField("DOMANDA", FieldType::Memo)
                   << makeField("RISPOSTA", FieldType::String, 250);
        for (const char* n : {"RISPOSTA1", "RISPOSTA2", "RISPOSTA3"})
            def.fields << makeField(n, FieldType::String, 250);
        def.indexes << makeIndex("", "IDUNICO", IndexPrimary | IndexUnique);
        ASSERT_TRUE(createTable(cartella.path(), "DOMANDE", def));
        domande.setDatabaseName(cartella.path());
        domande.setTableName("DOMANDE");
        ASSERT_TRUE(domande.open());
        const QStringList righe[] = {{"1", "Tipo di appalto?", "A corpo", "A misura", ""},
                                     {"2", "Anticipazione?", "", "", "Sì"}};
        for (const QStringList& r : righe) {
            domande.append();
            domande.fieldByName("IDUNICO").setInteger(r[0].toInt());
            domande.fieldByName("DOMANDA").setString(r[1]);
            for (int i = 0; i < 3; ++i)
                domande.fieldByName(QStringLiteral("RISPOSTA%1").arg(i + 1)).setString(r[2 + i]);
            ASSERT_TRUE(domande.post());
        }
        domande.first();
    }
};

TEST_F(PaginaDomandeTest, ChoicesFollowTheCurrentQuestionAndAnswersAreChanges)
{
    PaginaDomande pagina(domande);
    QSignalSpy modificato(&pagina, &PaginaDomande::Modificato);
    const auto testi = [&pagina] {
        QStringList t;
        for (const auto& s : pagina.Risposte())
            t << s.first;
        return t;
    };
    EXPECT_EQ(testi(), (QStringList{"", "A corpo", "A misura"}));
    domande.next();
    EXPECT_EQ(testi(), (QStringList{"", "Sì"}));
    ui::TableModel* modello = pagina.griglia()->tableModel();
    EXPECT_FALSE(modello->flags(modello->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modello->flags(modello->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(pagina.griglia()->horizontalHeader()->isHidden());
    // An edit of the first row's answer moves to it, so its choices come back.
    EXPECT_TRUE(modello->setData(modello->index(0, 2), "A misura", Qt::EditRole));
    EXPECT_EQ(testi(), (QStringList{"", "A corpo", "A misura"}));
    EXPECT_EQ(domande.fieldByName("RISPOSTA").asString(), "A misura");
    EXPECT_EQ(modificato.count(), 1);
}

} // namespace
