// The wizard and bills of quantities: the from-bill mode's bill panel and
// "Preleva da computo metrico", on a copy of the shipped system data (the
// import writes into CATDPR207, CATDETFIS and default template 9) with bills
// built by code; the from-bill document is built and composed to PDF.

#include "wizard/WizardCSAForm.h"

#include "ComposizioneDocumento.h"
#include "ComputoProva.h"
#include "DialogoModale.h"
#include "InstallazioneSistema.h"
#include "PaginaDatiEconomici.h"
#include "Settaggi.h"
#include "TestSupport.h"
#include "WizardProva.h"
#include "computo/SelectCMLPForm.h"
#include "ui/ScriptedDialogs.h"

#include "tables/Table.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using fixtures::VoceComputo;

namespace {

QString Leggi(const QString& file)
{
    return QString::fromLocal8Bit(testsupport::readAll(file));
}

const QString kMessaggioComputo = QStringLiteral("Per proseguire con la creazione del Capitolato Speciale d'Appalto è "
                                                 "necessario indicare il computo metrico da analizzare.");

class WizardComputo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString costruiti = testsupport::binaryDir() + QStringLiteral("/data");
        if (!QFileInfo::exists(costruiti + QStringLiteral("/system/2018/MODELLO/INDICEMISURA.DAT")))
            GTEST_SKIP() << "the system data are not built";
        ASSERT_TRUE(dir.isValid());
        // Installed as ./run.sh installs the shipped data.
        ASSERT_TRUE(InstallaDatiSistema(costruiti + QStringLiteral("/system"), percorso("system")));
        ASSERT_TRUE(InstallaDatiSistema(costruiti + QStringLiteral("/modelli"), percorso("modelli")));
        QDir().mkpath(percorso("temp"));
        Settaggi::SystemPath = percorso("system");
        Settaggi::ModelliPath = percorso("modelli");
        Settaggi::TempPath = percorso("temp");
        Settaggi::TipoWP = 3;
    }
    void TearDown() override { form.reset(); }

    QString percorso(const char* nome) const { return QDir(dir.path()).filePath(QLatin1String(nome)); }

    // A bill packed as nome.qkm: general data with the amount by measure,
    // then the items that riempi appends.
    QString computo(const char* nome, qint64 misura, const std::function<void(fixtures::ComputoProva&)>& riempi)
    {
        const QString cartella = percorso(nome);
        QDir().mkpath(cartella);
        fixtures::ComputoProva bill(cartella);
        const QString file = cartella + QStringLiteral(".qkm");
        if (!bill.crea() || !bill.importo(QStringLiteral("TOTALEMISURA"), misura)
            || !bill.importo(QStringLiteral("IMPORTOMANO"), misura / 5))
            return QString();
        riempi(bill);
        return bill.impacchetta(file) ? file : QString();
    }

    // Two groups by measure; items linked in PREZZI2020 to the execution
    // modes 5, 10 and 11, and one item that the price list lacks.
    QString computoScuola()
    {
        return computo("Scuola", 25000000, [](fixtures::ComputoProva& b) {
            const int scavi = b.voce(1, VoceComputo{1, QStringLiteral("Scavi e demolizioni"), 15000000});
            const QString scavo = QStringLiteral("A.01.001"), fuoriListino = QStringLiteral("Z.99.999");
            b.voce(scavi, VoceComputo{3, QStringLiteral("Scavo a sezione obbligata"), 10000000, 1, {}, scavo});
            b.voce(scavi, VoceComputo{3, QStringLiteral("Demolizione di tramezzi"), 5000000, 1, {}, fuoriListino});
            const int strutture = b.voce(1, VoceComputo{1, QStringLiteral("Strutture in elevazione"), 10000000});
            b.voce(strutture, VoceComputo{3, QStringLiteral("Pilastri"), 10000000, 1, {}, QStringLiteral("B.01.001")});
        });
    }

    void apri(int modo, bool privati, bool daComputo)
    {
        form = std::make_unique<TWizardCSAForm>();
        form->Cartella = percorso("doc");
        QDir().mkpath(form->Cartella);
        form->Modo = modo;
        form->OperePrivate = privati;
        form->DaComputo = daComputo;
        QString errore;
        ASSERT_TRUE(form->FormShow(&errore)) << errore.toStdString();
    }

    // Chooses the bill and the price list in "Creazione da computo metrico"
    // when the wizard shows it.
    void sceltaComputo(const QString& bill, const QString& listino)
    {
        dialoghi.setNextFileName(bill);
        testsupport::AlPrimoDialogo<TSelectCMLPForm>([listino](TSelectCMLPForm& d) {
            d.cxButtonEditCMPropertiesButtonClick();
            d.cxComboBoxLP->setCurrentIndex(std::max(0, d.cxComboBoxLP->findText(listino)));
            d.cxButtonOKClick();
        });
    }

    QList<int> spuntate() const { return wizardprova::ModalitaSpuntate(*form->cxDBTreeListMODALITAESECUZIONE); }

    // The descriptions of the wizard's QUADRO rows of that TIPO (0: every
    // row, as TIPO: DESCRIZIONE).
    QStringList righeQuadro(int tipo) const
    {
        tables::Table t;
        t.setDatabaseName(form->TableQUADRO.databaseName());
        t.setTableName(form->TableQUADRO.tableName());
        QStringList righe;
        if (!t.open())
            return righe;
        if (tipo)
            t.setRange({tipo}, {tipo});
        for (t.first(); !t.eof(); t.next())
            righe << (tipo ? QString() : t.fieldByName(QStringLiteral("TIPO")).asString() + QStringLiteral(": "))
                         + t.fieldByName(QStringLiteral("DESCRIZIONE")).asString();
        return righe;
    }

    qint64 importo(const char* campo)
    {
        form->TableDATI.first();
        return form->TableDATI.fieldByName(QLatin1String(campo)).asAmount();
    }

    bool si(int n) const { return form->PulsanteGiu(QStringLiteral("cxButtonSI%1").arg(n)); }
    bool no(int n) const { return form->PulsanteGiu(QStringLiteral("cxButtonNO%1").arg(n)); }

    SettaggiSalvati salvati;
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;
    std::unique_ptr<TWizardCSAForm> form;
};

} // namespace

TEST_F(WizardComputo, FromBillModeImportsThroughTheBillPanelAndBuildsTheDocument)
{
    const QString bill = computoScuola();
    ASSERT_FALSE(bill.isEmpty());
    apri(0, false, true);
    EXPECT_EQ(form->pannelli->currentIndex(), 1) << "the bill panel";
    EXPECT_EQ(form->cxComboBoxAPPALTO->currentIndex(), -1);

    // "A&vanti" without a bill: the message, then the bill chooser.
    sceltaComputo(bill, QStringLiteral("PREZZI2020"));
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(dialoghi.texts().value(0), kMessaggioComputo);
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageDATIGENERALI);
    EXPECT_EQ(form->cxButtonEditCM->text(), bill);
    EXPECT_EQ(form->Modo, 1) << "the bill's contract type";
    EXPECT_EQ(form->cxComboBoxAPPALTO->currentText(), QStringLiteral("A misura"));
    EXPECT_EQ(form->IdModello, 9);
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Autocomposizione capitolato speciale d'appalto [DOCUMENTO DA COMPUTO METRICO]"));
    EXPECT_TRUE(form->dxWizardControl1->isPageVisible(form->dxWizardControlPageSEZ2));
    EXPECT_EQ(spuntate(), (QList<int>{5, 10, 11})) << "the modes linked to the bill's items";
    EXPECT_EQ(importo("IMPORTO-LAVORI-MISURA"), 25000000);
    EXPECT_EQ(importo("COSTO-MANODOPERA"), 5000000);
    EXPECT_EQ(form->TableDATI.fieldByName(QStringLiteral("COMUNE")).asString(), QStringLiteral("Roccafonda"));
    EXPECT_EQ(righeQuadro(1),
              (QStringList{QStringLiteral("Scavi e demolizioni"), QStringLiteral("Strutture in elevazione")}));
    EXPECT_EQ(righeQuadro(5).size(), 1);
    EXPECT_TRUE(Leggi(QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT")))
                    .contains(QStringLiteral(" Z.99.999 (PREZZI2020)")));

    // With the bill chosen "A&vanti" goes on.
    dialoghi.clear();
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageSEZ1_1);
    for (int n = 1; n <= 56; ++n)
        if (QAbstractButton* b = form->pulsante(QStringLiteral("cxButtonSI%1").arg(n)); b && !b->isChecked())
            b->click();
    form->dxWizardControl1->setActivePage(form->dxWizardControlPageSEZ1_3);
    form->dxWizardControl1->press(ui::WizardButton::Finish);
    ASSERT_TRUE(form->Risultato) << dialoghi.texts().join(u'\n').toStdString();
    for (const QString& testo : dialoghi.texts())
        EXPECT_FALSE(testo.contains(QStringLiteral("non trovata"))) << testo.toStdString();
    const QString cartella = form->Cartella;
    form.reset();

    // The firm and the designer of the bill replace the template's empty rows.
    tables::Table variabili;
    variabili.setDatabaseName(cartella);
    variabili.setTableName(QStringLiteral("VARIABILI"));
    ASSERT_TRUE(variabili.open());
    QMap<QString, QStringList> valori;
    for (variabili.first(); !variabili.eof(); variabili.next())
        valori[variabili.fieldByName(QStringLiteral("NOME")).asString()]
            << variabili.fieldByName(QStringLiteral("VALORE")).asString();
    variabili.close();
    EXPECT_EQ(valori.value(QStringLiteral("$IMPRESA$")), QStringList{QStringLiteral("Edilvalle S.r.l.")});
    EXPECT_EQ(valori.value(QStringLiteral("$PROGETTISTA$")), QStringList{QStringLiteral("Ing. Marta Ricci")});
    EXPECT_TRUE(valori.contains(QStringLiteral("$RUP$"))) << "the template's other variables stay";

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    ComposizioneDocumento composizione(cartella, QStringLiteral("computo.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString file = composizione.Componi();
    ASSERT_TRUE(file.endsWith(QStringLiteral(".PDF"))) << file.toStdString();
    const QString testo = wizardprova::TestoPdf(file);
    ASSERT_FALSE(testo.isEmpty());
    EXPECT_FALSE(testo.contains(QStringLiteral("|ERRORE.")));
    for (const char* atteso : {"COMUNE DI Roccafonda", "Scavi e demolizioni", "Strutture in elevazione", "250.000,00",
                               "SCAVI A SEZIONE OBBLIGATA", "ACCIAIO PER CEMENTO ARMATO",
                               "OPERE IN CALCESTRUZZO ARMATO IN ELEVAZIONE"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso;
}

TEST_F(WizardComputo, FromBillModeWithoutABillStaysOnItsFirstPage)
{
    apri(0, false, true);
    testsupport::AlPrimoDialogo<TSelectCMLPForm>([](TSelectCMLPForm& d) { d.reject(); });
    form->dxWizardControl1->press(ui::WizardButton::Next);
    EXPECT_EQ(dialoghi.texts(), QStringList{kMessaggioComputo});
    EXPECT_EQ(form->dxWizardControl1->activePage(), form->dxWizardControlPageDATIGENERALI);
    EXPECT_EQ(form->Modo, 0);
    EXPECT_EQ(form->IdModello, 0) << "a cancelled choice loads no template";
    EXPECT_TRUE(form->cxButtonEditCM->text().isEmpty());

    // The panel's ellipsis opens the same chooser, without the message.
    bool scelta = false;
    testsupport::AlPrimoDialogo<TSelectCMLPForm>([&scelta](TSelectCMLPForm& d) {
        scelta = true;
        d.reject();
    });
    dialoghi.clear();
    form->findChild<QToolButton*>(QStringLiteral("cxButtonEditCMEllipsis"))->click();
    EXPECT_TRUE(scelta);
    EXPECT_TRUE(dialoghi.texts().isEmpty());
    EXPECT_EQ(form->IdModello, 0);

    dialoghi.clear();
    form->dxWizardControl1->setActivePage(form->dxWizardControlPageSEZ1_1);
    form->dxWizardControl1->press(ui::WizardButton::Finish);
    EXPECT_EQ(dialoghi.lastText(), kMessaggioComputo);
    EXPECT_FALSE(form->Risultato);
    EXPECT_TRUE(QDir(form->Cartella).entryList(QDir::Files).isEmpty()) << "nothing copied";
}

TEST_F(WizardComputo, PrivateWorksBillAnswersTheEnergyPairs)
{
    // Types of the shipped CATDETFIS: "4" and "7" are the trailed insulation
    // and heating works of single units.
    const QString bill = computo("Villa", 9000000, [](fixtures::ComputoProva& b) {
        const int g = b.voce(1, VoceComputo{1, QStringLiteral("Involucro"), 9000000});
        b.voce(g, VoceComputo{3, QStringLiteral("Cappotto"), 5000000, 0, QStringLiteral("4")});
        b.voce(g, VoceComputo{3, QStringLiteral("Caldaia a condensazione"), 1000000, 0, QStringLiteral("7")});
        b.voce(g, VoceComputo{3, QStringLiteral("Colonnina di ricarica"), 2000000, 0, QStringLiteral("21")});
        b.voce(g, VoceComputo{3, QStringLiteral("Spese tecniche"), 1000000, 0, QStringLiteral("15")});
    });
    ASSERT_FALSE(bill.isEmpty());
    apri(1, true, false);
    for (int n = 46; n <= 56; ++n)
        ASSERT_TRUE(si(n)) << n;

    dialoghi.setNextFileName(bill);
    dialoghi.setNextAnswer(ui::Button::Yes);
    form->cxButtonPRELEVACMClick();
    for (int n = 46; n <= 56; ++n) {
        const bool atteso = n == 46 || n == 48 || n == 55;
        EXPECT_EQ(si(n), atteso) << n;
        EXPECT_EQ(no(n), !atteso) << n;
    }
    EXPECT_EQ(righeQuadro(6).size(), 4);
    EXPECT_EQ(form->Modo, 1) << "only the bill panel takes the contract type";
    // The grid is back on the active tab's rows.
    const int tipo = form->paginaDatiEconomici->TipoSelezionato();
    for (form->TableQUADRO.first(); !form->TableQUADRO.eof(); form->TableQUADRO.next())
        EXPECT_EQ(form->TableQUADRO.fieldByName(QStringLiteral("TIPO")).asInteger(), tipo);
}

TEST_F(WizardComputo, ButtonImportWithAnswerNoOrABrokenBill)
{
    const QString bill = computoScuola();
    ASSERT_FALSE(bill.isEmpty());
    apri(2, false, false);
    const QStringList quadro = righeQuadro(0);

    // No: the general data only; the economic table and the mode stay.
    dialoghi.setNextFileName(bill);
    dialoghi.setNextAnswer(ui::Button::No);
    form->cxButtonPRELEVACMClick();
    EXPECT_EQ(form->TableDATI.fieldByName(QStringLiteral("COMUNE")).asString(), QStringLiteral("Roccafonda"));
    EXPECT_EQ(righeQuadro(0), quadro);
    EXPECT_EQ(form->Modo, 2);
    EXPECT_EQ(dialoghi.messages().size(), 1) << "the import question only";

    // A file that is no bill: the reason is shown and the amounts add up again.
    const QString rotto = percorso("Rotto.qkm");
    QFile f(rotto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non sono un computo");
    f.close();
    dialoghi.clear();
    dialoghi.setNextFileName(rotto);
    dialoghi.setNextAnswer(ui::Button::Yes);
    form->cxButtonPRELEVACMClick();
    EXPECT_TRUE(dialoghi.lastText().contains(QStringLiteral("Impossibile aprire il computo metrico")))
        << dialoghi.lastText().toStdString();
    form->TableDATI.first();
    form->TableDATI.edit();
    form->TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-CORPO")).setAmount(100000);
    ASSERT_TRUE(form->TableDATI.post());
    EXPECT_EQ(importo("IMPORTO-LAVORI"), 25000000 + 100000);
}
