// The program's cloud commands through the built library, as the user gives
// them: the backstage items load libNubelio.so beside the program, its dialog
// is answered through Qt's widget tree, and the drive is an imitation.

#include "CloudDocumento.h"
#include "CollegaDocumenti.h"
#include "MainFormFixture.h"
#include "NuvolaProva.h"
#include "PraticaForm.h"
#include "Settaggi.h"
#include "ui/Backstage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

enum Servizio { GoogleDrive = 1, OneDrive = 2, Dropbox = 3 };

class CloudProgramma : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nuvola = &NuvolaProva::istanza(); }

    void SetUp() override
    {
        ASSERT_TRUE(nuvola->errore.isEmpty()) << nuvola->errore.toStdString();
        CollegaComandiDocumento();
        form = &ambiente.mostra();
        form->timerOpen()->stop();
    }
    void TearDown() override { CloudDocumento::ImpostaPercorsoLibreria(QString()); }

    // A document made and saved by the program, closed again; its bytes.
    QByteArray documentoLocale(const QString& nome)
    {
        form->azione(QStringLiteral("ActionNuovo"))->trigger();
        const QString file = ambiente.cartella(QStringLiteral("dati/") + nome);
        ambiente.dialoghi.setNextFileName(file);
        form->azione(QStringLiteral("ActionSalva"))->trigger();
        form->azione(QStringLiteral("ActionChiudi"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return testsupport::readAll(file);
    }

    TPraticaForm* praticaAperta() const
    {
        const QList<QMdiSubWindow*> finestre = form->finestreDocumento();
        return finestre.size() == 1 ? qobject_cast<TPraticaForm*>(finestre.first()->widget()) : nullptr;
    }

    // A change the next save must carry.
    static void modifica(TPraticaForm& pratica, const QString& titolo)
    {
        pratica.TableINDICE.append();
        pratica.TableINDICE.fieldByName(QStringLiteral("PADRE")).setInteger(1);
        pratica.TableINDICE.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
        ASSERT_TRUE(pratica.TableINDICE.post());
        pratica.ImpostaModificato(true);
    }

    std::string cartellaGoogle(const std::string& nome)
    {
        fakes::GoogleDriveFake& drive = nuvola->google;
        std::string prodotto = drive.findId("Documenti Orvilo Tarvesi");
        if (prodotto.empty())
            prodotto = drive.addFolder("Documenti Orvilo Tarvesi");
        return drive.addFolder(nome, prodotto);
    }

    void apriDalBackstage(int servizio)
    {
        form->backstage()->popup();
        form->galleria(QStringLiteral("bwgcAPRI"))->clickItem(1, servizio - 1);
    }

    // The user picks this row of that folder under the product folder and opens it.
    static std::function<void(QDialog&)> scegli(const QString& cartella, const QString& documento)
    {
        return [cartella, documento](QDialog& d) {
            auto* albero = d.findChild<QTreeWidget*>(QStringLiteral("TreeViewSTRUTTURA"));
            const QList<QTreeWidgetItem*> nodi = albero->findItems(cartella, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(nodi.size(), 1);
            albero->setCurrentItem(nodi.first());
            auto* griglia = d.findChild<QTableWidget*>(QStringLiteral("cxGridSTRUTTURA"));
            for (int r = 0; r < griglia->rowCount(); ++r)
                if (griglia->item(r, 1)->text() == documento)
                    griglia->setCurrentCell(r, 1);
            d.findChild<QPushButton*>(QStringLiteral("cxButtonAPRI"))->click();
        };
    }

    static NuvolaProva* nuvola;
    AmbienteMainForm ambiente;
    TMainForm* form = nullptr;
    RisposteLibreria risposte;
};

NuvolaProva* CloudProgramma::nuvola = nullptr;

TEST_F(CloudProgramma, GoogleDriveOpensThenSavesToTheSameFileAndRestsSalva)
{
    UtenteNuvola utente(*nuvola);
    QString motivo;
    ASSERT_TRUE(nuvola->accedi(GoogleDrive, &motivo)) << motivo.toStdString();
    fakes::GoogleDriveFake& drive = nuvola->google;
    const QByteArray originale = documentoLocale(QStringLiteral("Perizia.qk5"));
    ASSERT_FALSE(originale.isEmpty());
    const std::string id = drive.addFile("Perizia.qk5", cartellaGoogle("Lavori GD"), originale.toStdString());

    risposte.dialogo = scegli(QStringLiteral("Lavori GD"), QStringLiteral("Perizia.qk5"));
    apriDalBackstage(GoogleDrive);
    EXPECT_EQ(risposte.dialoghi, 1);
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica) << ambiente.dialoghi.texts().join(u'|').toStdString() << risposte.messaggi.join(u'|').toStdString();
    EXPECT_FALSE(form->backstage()->isOpen());
    EXPECT_TRUE(pratica->DaCloud);
    EXPECT_EQ(pratica->ServizioCloud, GoogleDrive);
    EXPECT_EQ(pratica->CartellaCloud, QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori GD"));
    EXPECT_EQ(form->finestreDocumento().first()->windowTitle(), QStringLiteral("Perizia"));
    const QString copia = pratica->FileDocumento();
    EXPECT_EQ(QFileInfo(copia).absolutePath(), QDir(Settaggi::TempPath).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(copia)); // the downloaded copy goes once unpacked

    // "Salva" sends it back over the same file, without a dialog.
    modifica(*pratica, QStringLiteral("AGGIUNTO"));
    QAction* salva = form->azione(QStringLiteral("ActionSalva"));
    ASSERT_TRUE(salva->isEnabled());
    salva->trigger();
    EXPECT_EQ(risposte.dialoghi, 1);
    EXPECT_TRUE(risposte.messaggi.isEmpty()) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_TRUE(form->SalvataggioRiuscito);
    EXPECT_FALSE(pratica->Modificato());
    EXPECT_EQ(pratica->ServizioCloud, GoogleDrive);
    EXPECT_EQ(pratica->FileDocumento(), copia);
    const QByteArray caricato = testsupport::readAll(copia);
    EXPECT_NE(caricato, originale);
    EXPECT_EQ(QByteArray::fromStdString(drive.file(id).content), caricato);
    EXPECT_EQ(drive.findId("Perizia.qk5"), id);
    int stessoNome = 0;
    for (const auto& f : drive.files())
        stessoNome += f.title == "Perizia.qk5" ? 1 : 0;
    EXPECT_EQ(stessoNome, 1);

    // "Salva" rests for five seconds after a Google Drive save.
    EXPECT_FALSE(salva->isEnabled());
    EXPECT_TRUE(form->timerSAVEGD()->isActive());
    EXPECT_EQ(form->timerSAVEGD()->interval(), 5000);
    form->TimerSAVEGDTimer(); // what the timer's timeout runs
    EXPECT_TRUE(salva->isEnabled());
    EXPECT_FALSE(form->timerSAVEGD()->isActive());

    // An upload answered 500: the library says so, the document stays modified
    // under its name and will not be sent anywhere by the next "Salva".
    drive.failNext("PUT", "/upload/drive/v2/files/" + id, 500);
    modifica(*pratica, QStringLiteral("NON CARICATO"));
    salva->trigger();
    EXPECT_EQ(risposte.messaggi,
              QStringList{QStringLiteral("Riscontrato un errore errore durante il salvataggio su Google Drive.")});
    EXPECT_FALSE(form->SalvataggioRiuscito);
    EXPECT_TRUE(pratica->Modificato());
    EXPECT_EQ(pratica->FileDocumento(), copia);
    EXPECT_EQ(pratica->ServizioCloud, 0);
    EXPECT_TRUE(pratica->DaCloud);
    EXPECT_EQ(QByteArray::fromStdString(drive.file(id).content), caricato);
    EXPECT_TRUE(salva->isEnabled());
    EXPECT_FALSE(form->timerSAVEGD()->isActive());
}

// "Salva su cloud" of a local document: the library's dialog chooses the
// folder; the document then belongs to the drive. Closing it with "Sì" while
// the drive refuses the upload keeps the window and the changes.
TEST_F(CloudProgramma, GoogleDriveSaveFromTheBackstageAndAClosingWhoseUploadFails)
{
    UtenteNuvola utente(*nuvola);
    QString motivo;
    ASSERT_TRUE(nuvola->accedi(GoogleDrive, &motivo)) << motivo.toStdString();
    fakes::GoogleDriveFake& drive = nuvola->google;
    cartellaGoogle("Consegne GD");
    form->azione(QStringLiteral("ActionNuovo"))->trigger();
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica);
    ambiente.dialoghi.setNextFileName(ambiente.cartella(QStringLiteral("dati/Relazione.qk5")));
    form->azione(QStringLiteral("ActionSalva"))->trigger();
    modifica(*pratica, QStringLiteral("PER IL CLOUD"));

    QString proposto;
    risposte.dialogo = [&proposto](QDialog& d) {
        proposto = d.findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->text();
        auto* albero = d.findChild<QTreeWidget*>(QStringLiteral("TreeViewSTRUTTURA"));
        const QList<QTreeWidgetItem*> nodi =
            albero->findItems(QStringLiteral("Consegne GD"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodi.size(), 1);
        albero->setCurrentItem(nodi.first());
        d.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click();
    };
    form->backstage()->popup();
    form->backstage()->clickTab(form->backstage()->tabIndex(QStringLiteral("Salva su cloud")));
    form->galleria(QStringLiteral("bwgcSALVACLOUD"))->clickItem(0, GoogleDrive - 1);
    EXPECT_EQ(proposto, QStringLiteral("Relazione.qk5"));
    EXPECT_TRUE(risposte.messaggi.isEmpty()) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_TRUE(form->SalvataggioRiuscito);
    EXPECT_FALSE(form->backstage()->isOpen());
    EXPECT_TRUE(pratica->DaCloud);
    EXPECT_EQ(pratica->ServizioCloud, GoogleDrive);
    EXPECT_EQ(pratica->CartellaCloud, QStringLiteral("\\Documenti Orvilo Tarvesi\\Consegne GD"));
    EXPECT_FALSE(pratica->Modificato());
    const std::string id = drive.findId("Relazione.qk5");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(QByteArray::fromStdString(drive.file(id).content), testsupport::readAll(pratica->FileDocumento()));
    EXPECT_FALSE(form->azione(QStringLiteral("ActionSalva"))->isEnabled());
    EXPECT_TRUE(form->timerSAVEGD()->isActive());
    form->TimerSAVEGDTimer();

    drive.failNext("PUT", "/upload/drive/v2/files/" + id, 500);
    modifica(*pratica, QStringLiteral("ALLA CHIUSURA"));
    QMdiSubWindow* finestra = form->finestreDocumento().first();
    ambiente.dialoghi.clear();
    ambiente.dialoghi.setNextAnswer(ui::Button::Yes);
    EXPECT_FALSE(finestra->close());
    EXPECT_EQ(ambiente.dialoghi.texts(), QStringList{QStringLiteral("Salvare le modifiche a Relazione?")});
    EXPECT_EQ(risposte.messaggi.value(0), QStringLiteral("Riscontrato un errore errore durante il salvataggio su Google Drive."));
    ASSERT_EQ(form->finestreDocumento().size(), 1);
    EXPECT_TRUE(pratica->Modificato());

    // "No" lets it go.
    ambiente.dialoghi.setNextAnswer(ui::Button::No);
    EXPECT_TRUE(finestra->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->finestreDocumento().isEmpty());
}

TEST_F(CloudProgramma, WithoutTheLibraryEveryCloudCommandSaysSo)
{
    CloudDocumento::ImpostaPercorsoLibreria(ambiente.cartella(QStringLiteral("bin/libNubelio.so")));
    form->azione(QStringLiteral("ActionNuovo"))->trigger();
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica);
    const QString nome = pratica->FileDocumento();
    modifica(*pratica, QStringLiteral("DA SALVARE"));
    ambiente.dialoghi.clear();

    apriDalBackstage(GoogleDrive);
    apriDalBackstage(Dropbox);
    form->backstage()->clickTab(form->backstage()->tabIndex(QStringLiteral("Salva su cloud")));
    form->galleria(QStringLiteral("bwgcSALVACLOUD"))->clickItem(0, OneDrive - 1);
    EXPECT_EQ(ambiente.dialoghi.texts(), QStringList(3, QStringLiteral("La DLL Nubelio non è stata caricata.")))
        << ambiente.dialoghi.texts().join(u'|').toStdString();
    EXPECT_EQ(risposte.dialoghi, 0);
    EXPECT_EQ(form->finestreDocumento().size(), 1);
    EXPECT_TRUE(pratica->Modificato());
    EXPECT_EQ(pratica->FileDocumento(), nome);
    EXPECT_EQ(pratica->ServizioCloud, 0);
    EXPECT_FALSE(pratica->DaCloud);
    EXPECT_FALSE(form->SalvataggioRiuscito);
}

// Each backstage item of the open page reaches the library with its service:
// the window the library shows for it names the service.
TEST_F(CloudProgramma, EachBackstageItemOpensItsOwnService)
{
    UtenteNuvola utente(*nuvola);
    const struct {
        Servizio servizio;
        const char* voce; // also the service's name in the library's windows
    } casi[] = {{GoogleDrive, "Google Drive"}, {OneDrive, "Microsoft One Drive"}, {Dropbox, "Dropbox"}};
    for (const auto& c : casi) {
        QString motivo;
        ASSERT_TRUE(nuvola->accedi(c.servizio, &motivo)) << motivo.toStdString();
        EXPECT_EQ(form->galleria(QStringLiteral("bwgcAPRI"))->item(1, c.servizio - 1).caption, QLatin1String(c.voce));
        QString titolo;
        risposte.dialogo = [&titolo](QDialog& d) { titolo = d.windowTitle(); }; // then cancelled
        const int prima = risposte.dialoghi;
        apriDalBackstage(c.servizio);
        EXPECT_EQ(form->ServizioCloudAperto, QString::number(c.servizio)) << c.voce;
        EXPECT_TRUE(form->finestreDocumento().isEmpty()) << c.voce;
        EXPECT_TRUE(form->backstage()->isOpen()) << c.voce;
        if (risposte.dialoghi > prima) // the services the library serves show their dialog
            EXPECT_TRUE(titolo.startsWith(QStringLiteral("Apri da ") + QLatin1String(c.voce))) << titolo.toStdString();
        else
            EXPECT_NE(c.servizio, GoogleDrive);
        form->backstage()->closeView();
    }
}

} // namespace
