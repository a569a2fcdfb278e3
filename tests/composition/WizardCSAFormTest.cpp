#include "wizard/ModelloDefault.h"
#include "wizard/WizardCSAForm.h"
#include "computo/SelectCMLPForm.h"

#include "ArchiviProva.h"
#include "DialogoModale.h"
#include "PaginaDatiEconomici.h"
#include "Settaggi.h"
#include "WizardProva.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/ScriptedDialogs.h"

#include "tables/Database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

tables::TableDef DefinizioneModalita()
{
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("ORDINE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 200)
               << tables::makeField(QStringLiteral("DESCRIZIONE"), FieldType::FmtMemo)
               << tables::makeField(QStringLiteral("NORMAMISURAZIONE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("QUALITAMATERIALI"), FieldType::String, 255);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique)
                << tables::makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), tables::IndexUnique);
    return def;
}

// The strip " CATEGORIE OMOGENEE DEI LAVORI" of the economic page.
QLabel* StrisciaCategorie(const TWizardCSAForm& form)
{
    for (QLabel* l : form.paginaDatiEconomici->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("CATEGORIE OMOGENEE DEI LAVORI")))
            return l;
    return nullptr;
}

class ProvaWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settaggi::SystemPath = dir.path();
        Settaggi::ModelliPath = dir.path();
        const QString archivi = QDir(dir.path()).filePath(QStringLiteral("2018"));
        QDir().mkpath(archivi);
        ASSERT_TRUE(tables::createTable(archivi, QStringLiteral("DEFAULTMODELLI"), archiviprova::DefinizioneDefaultModelli()));
        ASSERT_TRUE(tables::createTable(archivi, QStringLiteral("MODALITAESECUZIONE"), DefinizioneModalita()));
        tables::Table t;
        t.setDatabaseName(archivi);
        t.setTableName(QStringLiteral("MODALITAESECUZIONE"));
        ASSERT_TRUE(t.open());
        for (int id = 1; id <= 8; ++id) {
            t.append();
            t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
            t.fieldByName(QStringLiteral("ORDINE")).setInteger(id);
            t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("LAVORAZIONE %1").arg(id));
            ASSERT_TRUE(t.post());
        }
        modello(3, QStringLiteral("Manutenzione"), QStringLiteral("3; 7"));
        modello(4, QStringLiteral("Vuoto"), QString());
        modello(9, QStringLiteral("Da computo"), QStringLiteral("2"));
        modello(11, QStringLiteral("Fuori posto"), QString(), QStringLiteral("../ALTRO"));
    }
    void TearDown() override
    {
        form.reset();
    }
    void modello(int id, const QString& titolo, const QString& modalita, const QString& nome = QString())
    {
        tables::Table t;
        t.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("2018")));
        t.setTableName(QStringLiteral("DEFAULTMODELLI"));
        ASSERT_TRUE(t.open());
        t.setExplicitAutoInc(true);
        t.append();
        t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
        t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
        t.fieldByName(QStringLiteral("NOMEMODELLO")).setString(nome);
        t.fieldByName(QStringLiteral("MODALITAESECUZIONE")).setString(modalita);
        ASSERT_TRUE(t.post());
    }
    void apri(int modo, int idModello = 0, bool privati = false, bool daComputo = false)
    {
        form = std::make_unique<TWizardCSAForm>();
        form->Cartella = QDir(dir.path()).filePath(QStringLiteral("doc"));
        form->Modo = modo;
        form->IdModello = idModello;
        form->OperePrivate = privati;
        form->DaComputo = daComputo;
        QString errore;
        ASSERT_TRUE(form->FormShow(&errore)) << errore.toStdString();
    }
    QList<QWidget*> pagineVisibili() const
    {
        QList<QWidget*> pagine;
        for (int i = 0; i < form->dxWizardControl1->pageCount(); ++i)
            if (form->dxWizardControl1->isPageVisible(form->dxWizardControl1->page(i)))
                pagine << form->dxWizardControl1->page(i);
        return pagine;
    }
    QAbstractButton* b(const char* lato, int n) const
    {
        return form->pulsante(QStringLiteral("cxButton%1%2").arg(QString::fromLatin1(lato)).arg(n));
    }
    void clic(const char* lato, int n) { b(lato, n)->click(); }
    QList<int> spuntate() const { return wizardprova::ModalitaSpuntate(*form->cxDBTreeListMODALITAESECUZIONE); }
    void lordo(qint64 centesimi)
    {
        form->TableDATI.first();
        form->TableDATI.edit();
        form->TableDATI.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).setAmount(centesimi);
        ASSERT_TRUE(form->TableDATI.post());
    }

    SettaggiSalvati salvati;
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;
    std::unique_ptr<TWizardCSAForm> form;
};

} // namespace

TEST_F(ProvaWizard, ContractSchemeShowsItsPagesWithoutTheCategories)
{
    apri(4);
    EXPECT_EQ(pagineVisibili(), (QList<QWidget*>{form->dxWizardControlPageDATIGENERALI, form->dxWizardControlPageSEZ1_1BIS,
                                                 form->dxWizardControlPageSEZ1_3}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Autocomposizione schema di contratto"));
    EXPECT_EQ(form->cxComboBoxAPPALTO->currentText(), QStringLiteral("A misura"));
    EXPECT_TRUE(form->paginaDatiEconomici->cxPageControlQUADRO()->isHidden());
    EXPECT_TRUE(form->paginaDatiEconomici->griglia()->isHidden());
    ASSERT_NE(StrisciaCategorie(*form), nullptr);
    EXPECT_TRUE(StrisciaCategorie(*form)->isHidden()) << "no title over a hidden grid";
    EXPECT_EQ(b("SI", 31)->text(), QStringLiteral("A PREZZI UNITARI"));
    EXPECT_EQ(b("NO", 31)->text(), QStringLiteral("A RIBASSO % SU ELENCO PREZZI"));
    EXPECT_FALSE(b("SI", 43)->isEnabled());
}

TEST_F(ProvaWizard, SpecificationAndPrivateWorksPages)
{
    apri(2);
    EXPECT_EQ(pagineVisibili(),
              (QList<QWidget*>{form->dxWizardControlPageDATIGENERALI, form->dxWizardControlPageSEZ1_1,
                               form->dxWizardControlPageSEZ1_2, form->dxWizardControlPageSEZ1_3,
                               form->dxWizardControlPageSEZ2}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Autocomposizione capitolato speciale d'appalto"));
    ASSERT_NE(StrisciaCategorie(*form), nullptr);
    EXPECT_FALSE(StrisciaCategorie(*form)->isHidden());
    const QString vuota = QStringLiteral("Nessuna categoria inserita\r\nUtilizzare il comando \"Appendi\" del popup menu "
                                         "associato al tasto destro del mouse");
    EXPECT_EQ(form->paginaDatiEconomici->griglia()->emptyText(), vuota);
    form->paginaDatiEconomici->cxPageControlQUADRO()->setCurrentIndex(2);
    EXPECT_EQ(form->paginaDatiEconomici->griglia()->emptyText(), vuota) << "on every tab";
    apri(1, 0, true);
    EXPECT_EQ(pagineVisibili(), (QList<QWidget*>{form->dxWizardControlPageDATIGENERALI,
                                                 form->dxWizardControlPageSEZ1_1TER, form->dxWizardControlPageSEZ1_3}));
    EXPECT_TRUE(b("SI", 46)->isChecked());
    EXPECT_FALSE(b("SI", 44)->isChecked());
}

TEST_F(ProvaWizard, DependentPairFollowsItsMasterAndKeepsItsAnswer)
{
    apri(1);
    EXPECT_FALSE(b("SI", 30)->isEnabled());
    clic("SI", 3);
    EXPECT_TRUE(b("SI", 30)->isEnabled());
    clic("NO", 30);
    clic("NO", 3);
    EXPECT_FALSE(b("SI", 3)->isChecked()) << "one of the two at most";
    EXPECT_FALSE(b("NO", 30)->isEnabled());
    EXPECT_TRUE(b("NO", 30)->isChecked()) << "a disabled pair keeps its state";
    clic("SI", 3);
    clic("SI", 3); // up again: both up, question open
    EXPECT_FALSE(b("SI", 30)->isEnabled());
}

TEST_F(ProvaWizard, AnsweredPagePassesWithTheDisabledPairOpen)
{
    apri(1);
    form->dxWizardControl1->setActivePage(form->dxWizardControlPageSEZ1_1);
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 20, 42})
        clic("NO", n);
    clic("NO", 3); // pair 30 stays disabled and unanswered
    EXPECT_TRUE(form->VerificaRisposte(1, 15) && form->VerificaRisposte(30, 30));
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageSEZ1_2);
    EXPECT_TRUE(dialoghi.texts().isEmpty());

    clic("NO", 17);
    clic("SI", 19);
    EXPECT_FALSE(form->VerificaRisposte(16, 19)) << "16 open";
    clic("SI", 16);
    EXPECT_TRUE(form->VerificaRisposte(16, 19)) << "an SI down always passes";
    dialoghi.setNextAnswer(ui::Button::No);
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageSEZ1_2) << "21-29 unanswered, No stays";
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Attenzione per una corretta compilazione del Capitolato Speciale "
                                                  "d'Appalto è necessario rispondere a tutte le domande.\r\n\r\n"
                                                  "Proseguire ugualmente?"));
}

TEST_F(ProvaWizard, EconomicQuestionOnZeroAndNegativeAmounts)
{
    apri(4);
    const QString domanda = QStringLiteral("Attenzione per una corretta compilazione dello Schema di Contratto è "
                                           "necessario specificare i dati economici dell'opera.\r\n\r\n"
                                           "Proseguire ugualmente?");
    form->dxWizardControl1->setActivePage(form->dxWizardControlPageSEZ1_3);
    for (const qint64 importo : {qint64(0), qint64(-100)}) {
        lordo(importo);
        for (const auto pulsante : {ui::WizardButton::Finish, ui::WizardButton::Next}) {
            dialoghi.clear();
            dialoghi.setNextAnswer(ui::Button::No);
            form->dxWizardControl1->press(pulsante);
            EXPECT_EQ(dialoghi.texts(), QStringList{domanda}) << importo;
            EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageSEZ1_3);
            EXPECT_FALSE(form->Risultato);
            EXPECT_TRUE(QDir(form->Cartella).entryList(QDir::Files).isEmpty()) << "nothing built";
        }
    }
}

TEST_F(ProvaWizard, EconomicQuestionAtAvantiOnTheEconomicPage)
{
    apri(2, 0);
    form->dxWizardControl1->setActivePage(form->dxWizardControlPageSEZ1_3);
    lordo(0);
    dialoghi.setNextAnswer(ui::Button::No);
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageSEZ1_3);
    dialoghi.setNextAnswer(ui::Button::Yes);
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageSEZ2);
    EXPECT_EQ(dialoghi.texts().size(), 2);
}

// The pages edit DATI's one record, the one the building copies.
TEST_F(ProvaWizard, AmountsTypedThenACategoryTotalSurviveAvanti)
{
    apri(1);
    form->dxWizardControl1->setActivePage(form->dxWizardControlPageSEZ1_3);
    PaginaDatiEconomici* pagina = form->paginaDatiEconomici;
    for (const auto& [campo, testo] : {std::pair{"IMPORTO-LAVORI-MISURA", "250.000,00"},
                                       std::pair{"SOMMA-AMMINISTRAZIONE", "30.000,00"}}) {
        ui::DbEdit* editor = pagina->editor(QString::fromLatin1(campo));
        ASSERT_TRUE(editor) << campo;
        editor->setFocus();
        editor->setText(QString::fromLatin1(testo));
        ASSERT_TRUE(editor->commit()) << campo;
    }
    QAbstractItemModel* righe = pagina->griglia()->model();
    const QString totale = QStringLiteral("Totale, €");
    int colonna = 0;
    while (colonna < righe->columnCount() && righe->headerData(colonna, Qt::Horizontal).toString() != totale)
        ++colonna;
    ASSERT_LT(colonna, righe->columnCount());
    ASSERT_TRUE(righe->setData(righe->index(0, colonna), QStringLiteral("50000"), Qt::EditRole));
    dialoghi.setNextAnswer(ui::Button::No);
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(dialoghi.texts(), QStringList{}) << "the amounts are there";
    EXPECT_EQ(form->TableDATI.recordCount(), 1);
    form->TableDATI.first();
    EXPECT_EQ(form->TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-MISURA")).asAmount(), qint64(25000000));
    EXPECT_EQ(form->TableDATI.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).asAmount(), qint64(28000000));
}

TEST_F(ProvaWizard, DefaultTemplatePreselectsItsModesAndNamesTheCaption)
{
    apri(1, 3);
    EXPECT_EQ(spuntate(), (QList<int>{3, 7}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Autocomposizione capitolato speciale d'appalto [MANUTENZIONE]"));
    EXPECT_FALSE(form->dxWizardControl1->isPageVisible(form->dxWizardControlPageSEZ2)) << "shown only for 9";
    apri(1, 4);
    EXPECT_EQ(spuntate(), QList<int>{});
    EXPECT_EQ(form->cxDBTreeListMODALITAESECUZIONE->topLevelItemCount(), 8);
    apri(2, 99);
    EXPECT_EQ(form->IdModello, 0) << "a missing id counts as none";
    EXPECT_EQ(spuntate(), QList<int>{});
    apri(1, 11);
    EXPECT_FALSE(form->TableMODELLO.isOpen()) << "only a bare name of the templates folder";
}

TEST_F(ProvaWizard, TemplateNineLoadedTwiceAppendsTheTitleTwice)
{
    apri(0, 9, false, true);
    form->CaricaModelloDefault();
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Autocomposizione capitolato speciale d'appalto [DA COMPUTO] [DA COMPUTO]"));
    EXPECT_TRUE(form->dxWizardControl1->isPageVisible(form->dxWizardControlPageSEZ2));
    EXPECT_EQ(spuntate(), QList<int>{2});
}

TEST_F(ProvaWizard, TickingAModeWritesTheList)
{
    apri(1);
    form->cxDBTreeListMODALITAESECUZIONE->topLevelItem(4)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(form->TableMODALITA.locate({QStringLiteral("IDUNICO")}, {5}));
    EXPECT_TRUE(form->TableMODALITA.fieldByName(QStringLiteral("SELEZIONATO")).asBoolean());
    EXPECT_EQ(form->TableMODALITA.fieldByName(QStringLiteral("PADRE")).asInteger(), 1);
}

TEST_F(ProvaWizard, FinishWithoutABillShowsTheBillMessageAndStays)
{
    apri(0, 0, false, true);
    lordo(100);
    form->dxWizardControl1->press(ui::WizardButton::Finish);
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Per proseguire con la creazione del Capitolato Speciale d'Appalto è "
                                                  "necessario indicare il computo metrico da analizzare."));
    EXPECT_FALSE(form->Risultato);
    EXPECT_TRUE(QDir(form->Cartella).entryList(QDir::Files).isEmpty());
    dialoghi.clear();
    testsupport::AlPrimoDialogo<TSelectCMLPForm>([](TSelectCMLPForm& d) { d.reject(); });
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(dialoghi.texts().size(), 1) << "no bill chosen: Avanti shows the same message, then the bill chooser";
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageDATIGENERALI);
}

TEST_F(ProvaWizard, PrivateBillRowsAnswerTheEnergyPairs)
{
    apri(1, 0, true);
    form->TableQUADRO.cancelRange();
    for (const char* id : {"4", "21"}) {
        form->TableQUADRO.append();
        form->TableQUADRO.fieldByName(QStringLiteral("TIPO")).setInteger(6);
        form->TableQUADRO.fieldByName(QStringLiteral("ID")).setString(QString::fromLatin1(id));
        ASSERT_TRUE(form->TableQUADRO.post());
    }
    form->ImpostaCoppieDaComputo();
    for (int n = 46; n <= 56; ++n) {
        const bool si = n == 46 || n == 55;
        EXPECT_EQ(b("SI", n)->isChecked(), si) << n;
        EXPECT_EQ(b("NO", n)->isChecked(), !si) << n;
    }
}
