// The program's cloud commands through the built library, as the user gives
// them: the backstage items load libNubelio.so beside the program, its dialog
// is answered through Qt's widget tree, and each drive is an imitation.

#include "CloudDocumento.h"
#include "CollegaDocumenti.h"
#include "ImitazioniCloud.h"
#include "MainFormFixture.h"
#include "NuvolaProva.h"
#include "PraticaForm.h"
#include "Settaggi.h"
#include "ui/Backstage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMap>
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

    void apriDalBackstage(int servizio)
    {
        form->backstage()->popup();
        form->galleria(QStringLiteral("bwgcAPRI"))->clickItem(1, servizio - 1);
    }

    void salvaDalBackstage(int servizio)
    {
        form->backstage()->popup();
        form->backstage()->clickTab(form->backstage()->tabIndex(QStringLiteral("Salva su cloud")));
        form->galleria(QStringLiteral("bwgcSALVACLOUD"))->clickItem(0, servizio - 1);
    }

    // The folder of that name in the dialog's tree becomes the current one.
    static void scegliCartella(QDialog& d, const QString& cartella)
    {
        auto* albero = d.findChild<QTreeWidget*>(QStringLiteral("TreeViewSTRUTTURA"));
        const QList<QTreeWidgetItem*> nodi = albero->findItems(cartella, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodi.size(), 1) << cartella.toStdString();
        albero->setCurrentItem(nodi.first());
    }

    // The user picks the document in that folder and opens it.
    static std::function<void(QDialog&)> scegli(const QString& cartella, const QString& documento)
    {
        return [cartella, documento](QDialog& d) {
            scegliCartella(d, cartella);
            auto* griglia = d.findChild<QTableWidget*>(QStringLiteral("cxGridSTRUTTURA"));
            for (int r = 0; r < griglia->rowCount(); ++r)
                if (griglia->item(r, 1)->text() == documento)
                    griglia->setCurrentCell(r, 1);
            d.findChild<QPushButton*>(QStringLiteral("cxButtonAPRI"))->click();
        };
    }

    // "Salva" rests for five seconds after a Google Drive save only.
    void salvaRiposaDopo(Servizio servizio)
    {
        QAction* salva = form->azione(QStringLiteral("ActionSalva"));
        EXPECT_EQ(salva->isEnabled(), servizio != GoogleDrive);
        EXPECT_EQ(form->timerSAVEGD()->isActive(), servizio == GoogleDrive);
        EXPECT_EQ(form->timerSAVEGD()->interval(), 5000);
        form->TimerSAVEGDTimer(); // what the timer's timeout runs
        EXPECT_TRUE(salva->isEnabled());
        EXPECT_FALSE(form->timerSAVEGD()->isActive());
    }

    static NuvolaProva* nuvola;
    AmbienteMainForm ambiente;
    TMainForm* form = nullptr;
    RisposteLibreria risposte;
};

NuvolaProva* CloudProgramma::nuvola = nullptr;

class CloudProgrammaServizio : public CloudProgramma, public ::testing::WithParamInterface<Servizio> {
protected:
    void SetUp() override
    {
        CloudProgramma::SetUp();
        QString motivo;
        ASSERT_TRUE(nuvola->accedi(GetParam(), &motivo)) << motivo.toStdString();
        drive = ImitazioneDi(*nuvola, GetParam());
    }
    // Names of this service's own folders and documents: the imitations serve the whole process.
    QString proprio(const QString& nome) const { return nome + u' ' + QString::number(GetParam()); }
    // The message of an upload answered 500, with its reason.
    QString erroreSalvataggio() const
    {
        return QStringLiteral("Riscontrato un errore errore durante il salvataggio su ") + NomeServizio(GetParam())
            + QStringLiteral(".\nIl servizio ha risposto con un errore (HTTP 500%1).")
                  .arg(GetParam() == Dropbox ? QStringLiteral(": internal_error/") : QString());
    }

    UtenteNuvola utente{*nuvola};
    Imitazione drive;
};

// Backstage open from the drive; "Salva" sends the document back over the same
// file without a dialog; an upload answered 500 leaves it modified under its
// name and the drive as it was.
TEST_P(CloudProgrammaServizio, OpensThenSavesBackOverTheSameFile)
{
    const Servizio servizio = GetParam();
    const QString cartella = proprio(QStringLiteral("Lavori"));
    const QString documento = proprio(QStringLiteral("Perizia")) + QStringLiteral(".qk5");
    const QByteArray originale = documentoLocale(documento);
    ASSERT_FALSE(originale.isEmpty());
    drive.aggiungi(cartella, documento, originale);

    risposte.dialogo = scegli(cartella, documento);
    apriDalBackstage(servizio);
    EXPECT_EQ(risposte.dialoghi, 1);
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica) << ambiente.dialoghi.texts().join(u'|').toStdString() << risposte.messaggi.join(u'|').toStdString();
    EXPECT_FALSE(form->backstage()->isOpen());
    EXPECT_TRUE(pratica->DaCloud);
    EXPECT_EQ(pratica->ServizioCloud, servizio);
    EXPECT_EQ(pratica->CartellaCloud, QStringLiteral("\\Documenti Orvilo Tarvesi\\") + cartella);
    EXPECT_EQ(form->finestreDocumento().first()->windowTitle(), QFileInfo(documento).completeBaseName());
    const QString copia = pratica->FileDocumento();
    EXPECT_EQ(QFileInfo(copia).absolutePath(), QDir(Settaggi::TempPath).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(copia)); // the downloaded copy goes once unpacked

    modifica(*pratica, QStringLiteral("AGGIUNTO"));
    QAction* salva = form->azione(QStringLiteral("ActionSalva"));
    ASSERT_TRUE(salva->isEnabled());
    salva->trigger();
    EXPECT_EQ(risposte.dialoghi, 1);
    EXPECT_TRUE(risposte.messaggi.isEmpty()) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_TRUE(form->SalvataggioRiuscito);
    EXPECT_FALSE(pratica->Modificato());
    EXPECT_EQ(pratica->ServizioCloud, servizio);
    EXPECT_EQ(pratica->FileDocumento(), copia);
    const QByteArray caricato = testsupport::readAll(copia);
    EXPECT_NE(caricato, originale);
    EXPECT_EQ(drive.contenuto(cartella, documento), caricato);
    EXPECT_EQ(drive.nomi(cartella), QStringList{documento}); // the same file: no copy, no backup left
    salvaRiposaDopo(servizio);

    drive.rifiutaCaricamento(cartella, documento);
    modifica(*pratica, QStringLiteral("NON CARICATO"));
    salva->trigger();
    EXPECT_EQ(risposte.messaggi, QStringList{erroreSalvataggio()});
    EXPECT_FALSE(form->SalvataggioRiuscito);
    EXPECT_TRUE(pratica->Modificato());
    EXPECT_EQ(pratica->FileDocumento(), copia);
    EXPECT_EQ(pratica->ServizioCloud, 0);
    EXPECT_TRUE(pratica->DaCloud);
    EXPECT_EQ(drive.contenuto(cartella, documento), caricato);
    EXPECT_EQ(drive.nomi(cartella), QStringList{documento});
    EXPECT_TRUE(salva->isEnabled());
    EXPECT_FALSE(form->timerSAVEGD()->isActive());

    // "Salva" now opens the library's save dialog for that service, where the
    // user chooses the folder and the name again.
    bool modoSalva = false;
    QString proposto;
    const QString seconda = proprio(QStringLiteral("Perizia bis")) + QStringLiteral(".qk5");
    risposte.dialogo = [&modoSalva, &proposto, cartella, seconda](QDialog& d) {
        modoSalva = d.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->isVisibleTo(&d);
        proposto = d.findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->text();
        scegliCartella(d, cartella);
        d.findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->setText(seconda);
        d.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click();
    };
    risposte.messaggi.clear();
    salva->trigger();
    EXPECT_EQ(risposte.dialoghi, 2);
    EXPECT_TRUE(modoSalva);
    EXPECT_EQ(proposto, documento);
    EXPECT_TRUE(risposte.messaggi.isEmpty()) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_TRUE(form->SalvataggioRiuscito);
    EXPECT_FALSE(pratica->Modificato());
    EXPECT_EQ(pratica->ServizioCloud, servizio);
    EXPECT_EQ(pratica->CartellaCloud, QStringLiteral("\\Documenti Orvilo Tarvesi\\") + cartella);
    EXPECT_EQ(drive.nomi(cartella), (QStringList{documento, seconda}));
    EXPECT_EQ(drive.contenuto(cartella, seconda), testsupport::readAll(pratica->FileDocumento()));
    EXPECT_EQ(drive.contenuto(cartella, documento), caricato);

    // The library logged its requests, and none of the secrets it was handed.
    const QByteArray registri = nuvola->registri();
    EXPECT_FALSE(registri.isEmpty());
    for (const QString& segreto : drive.segreti())
        EXPECT_FALSE(registri.contains(segreto.toUtf8())) << segreto.toStdString();
}

// "Salva su cloud" of a local document: the library's dialog chooses the
// folder and the document then belongs to the drive. Closing it with "Sì"
// while the drive refuses the upload keeps the window and the changes.
TEST_P(CloudProgrammaServizio, SavesALocalDocumentThenAFailedUploadKeepsTheWindowOpen)
{
    const Servizio servizio = GetParam();
    const QString cartella = proprio(QStringLiteral("Consegne"));
    const QString documento = proprio(QStringLiteral("Relazione")) + QStringLiteral(".qk5");
    drive.aggiungi(cartella, QStringLiteral("Altro.qk5"), "un altro documento");
    form->azione(QStringLiteral("ActionNuovo"))->trigger();
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica);
    ambiente.dialoghi.setNextFileName(ambiente.cartella(QStringLiteral("dati/") + documento));
    form->azione(QStringLiteral("ActionSalva"))->trigger();
    modifica(*pratica, QStringLiteral("PER IL CLOUD"));

    QString proposto;
    risposte.dialogo = [&proposto, cartella](QDialog& d) {
        proposto = d.findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->text();
        scegliCartella(d, cartella);
        d.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click();
    };
    salvaDalBackstage(servizio);
    EXPECT_EQ(proposto, documento);
    EXPECT_TRUE(risposte.messaggi.isEmpty()) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_TRUE(form->SalvataggioRiuscito);
    EXPECT_FALSE(form->backstage()->isOpen());
    EXPECT_TRUE(pratica->DaCloud);
    EXPECT_EQ(pratica->ServizioCloud, servizio);
    EXPECT_EQ(pratica->CartellaCloud, QStringLiteral("\\Documenti Orvilo Tarvesi\\") + cartella);
    EXPECT_FALSE(pratica->Modificato());
    EXPECT_EQ(drive.nomi(cartella), (QStringList{QStringLiteral("Altro.qk5"), documento}));
    const QByteArray caricato = testsupport::readAll(pratica->FileDocumento());
    EXPECT_EQ(drive.contenuto(cartella, documento), caricato);
    salvaRiposaDopo(servizio);

    drive.rifiutaCaricamento(cartella, documento);
    modifica(*pratica, QStringLiteral("ALLA CHIUSURA"));
    QMdiSubWindow* finestra = form->finestreDocumento().first();
    ambiente.dialoghi.clear();
    ambiente.dialoghi.setNextAnswer(ui::Button::Yes);
    EXPECT_FALSE(finestra->close());
    EXPECT_EQ(ambiente.dialoghi.texts(),
              QStringList{QStringLiteral("Salvare le modifiche a ") + QFileInfo(documento).completeBaseName() + u'?'});
    EXPECT_EQ(risposte.messaggi, QStringList{erroreSalvataggio()});
    ASSERT_EQ(form->finestreDocumento().size(), 1);
    EXPECT_TRUE(pratica->Modificato());
    EXPECT_EQ(drive.contenuto(cartella, documento), caricato);

    // "Sì" again offers the save dialog of that service; cancelled, the window stays.
    const int dialoghi = risposte.dialoghi;
    risposte.dialogo = [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cxButtonANNULLA"))->click(); };
    ambiente.dialoghi.setNextAnswer(ui::Button::Yes);
    EXPECT_FALSE(finestra->close());
    EXPECT_EQ(risposte.dialoghi, dialoghi + 1);
    ASSERT_EQ(form->finestreDocumento().size(), 1);
    EXPECT_TRUE(pratica->Modificato());

    // "No" lets it go.
    ambiente.dialoghi.setNextAnswer(ui::Button::No);
    EXPECT_TRUE(finestra->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->finestreDocumento().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servizi, CloudProgrammaServizio, ::testing::Values(GoogleDrive, OneDrive, Dropbox),
                         [](const ::testing::TestParamInfo<Servizio>& p) {
                             return NomeServizio(p.param).remove(u' ').toStdString();
                         });

// A Dropbox document whose name holds "\" goes back under that very name,
// never as a document named after what follows the "\".
TEST_F(CloudProgramma, ADropboxNameHoldingABackslashIsSavedBackUnderItself)
{
    UtenteNuvola utente(*nuvola);
    QString motivo;
    ASSERT_TRUE(nuvola->accedi(Dropbox, &motivo)) << motivo.toStdString();
    Imitazione drive = ImitazioneDi(*nuvola, Dropbox);
    const QString cartella = QStringLiteral("Prezzi");
    const QString documento = QStringLiteral("Prezzi A\\B.qk5");
    drive.aggiungi(cartella, documento, documentoLocale(QStringLiteral("Prezzi locali.qk5")));
    risposte.dialogo = scegli(cartella, documento);
    apriDalBackstage(Dropbox);
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_EQ(form->finestreDocumento().first()->windowTitle(), QStringLiteral("Prezzi A\\B"));

    modifica(*pratica, QStringLiteral("PREZZI RIVISTI"));
    form->azione(QStringLiteral("ActionSalva"))->trigger();
    EXPECT_TRUE(form->SalvataggioRiuscito) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(pratica->FileDocumento()).fileName(), documento);
    EXPECT_EQ(drive.nomi(cartella), QStringList{documento});
    EXPECT_EQ(drive.contenuto(cartella, documento), testsupport::readAll(pratica->FileDocumento()));
}

// Every file below the folder, with its bytes, but those below `esclusa`.
QMap<QString, QByteArray> contenutiFuori(const QString& radice, const QString& esclusa)
{
    QMap<QString, QByteArray> contenuti;
    const QString dentro = QDir(esclusa).absolutePath() + u'/';
    QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if ((info.absoluteFilePath() + u'/').startsWith(dentro))
            continue;
        contenuti.insert(info.absoluteFilePath(), info.isFile() ? testsupport::readAll(info.absoluteFilePath()) : "<dir>");
    }
    return contenuti;
}

// A name on the drive is data, never a path. Whatever a service allows in a
// name, its document is downloaded into the temporary folder under a bare
// name and deleted there once opened: the user's document beside that folder
// and everything else outside it stay as they were.
class CloudProgrammaNomi : public CloudProgrammaServizio {};

TEST_P(CloudProgrammaNomi, ADownloadLandsInTheTemporaryFolderWhateverItsName)
{
    const Servizio servizio = GetParam();
    // Dropbox names hold no "/", but may hold "\".
    const QStringList nomi = servizio == Dropbox
        ? QStringList{QStringLiteral("..\\x.qk5"), QStringLiteral("a\\..\\..\\x.qk5"), QStringLiteral("\\abs.qk5")}
        : QStringList{QStringLiteral("../x.qk5"), QStringLiteral("a/../../x.qk5"), QStringLiteral("/abs.qk5"),
                      QStringLiteral("sub/x.qk5"), QStringLiteral(".."), QStringLiteral("..\\x.qk5")};
    const QString cartella = proprio(QStringLiteral("Titoli"));
    const QByteArray documento = documentoLocale(proprio(QStringLiteral("Sorgente")) + QStringLiteral(".qk5"));
    ASSERT_FALSE(documento.isEmpty());
    for (const QString& nome : nomi)
        drive.aggiungi(cartella, nome, documento);

    const QString temp = QDir(Settaggi::TempPath).absolutePath();
    const QString radice = QFileInfo(temp).absolutePath();
    // The user's document beside the temporary folder, and the folders that
    // would let "a/.." and "sub/" be followed.
    ASSERT_TRUE(testsupport::writeAll(radice + QStringLiteral("/x.qk5"), "documento dell'utente"));
    ASSERT_TRUE(QDir(temp).mkpath(QStringLiteral("a")) && QDir(temp).mkpath(QStringLiteral("sub")));
    const bool assolutoPresente = QFileInfo::exists(QStringLiteral("/abs.qk5"));

    for (const QString& nome : nomi) {
        SCOPED_TRACE(nome.toStdString());
        const QMap<QString, QByteArray> prima = contenutiFuori(radice, temp);
        bool elencato = false;
        risposte.messaggi.clear();
        risposte.dialogo = [&elencato, cartella, nome](QDialog& d) {
            scegliCartella(d, cartella);
            auto* griglia = d.findChild<QTableWidget*>(QStringLiteral("cxGridSTRUTTURA"));
            for (int r = 0; r < griglia->rowCount(); ++r)
                if (griglia->item(r, 1)->text() == nome) {
                    elencato = true;
                    griglia->setCurrentCell(r, 1);
                    d.findChild<QPushButton*>(QStringLiteral("cxButtonAPRI"))->click();
                }
        };
        apriDalBackstage(servizio);

        // A name without the documents' extension is not listed at all.
        EXPECT_EQ(elencato, nome != QStringLiteral(".."));
        if (elencato) {
            TPraticaForm* pratica = praticaAperta();
            ASSERT_TRUE(pratica) << risposte.messaggi.join(u'|').toStdString();
            EXPECT_TRUE(risposte.messaggi.isEmpty()) << risposte.messaggi.join(u'|').toStdString();
            const QFileInfo copia(pratica->FileDocumento());
            EXPECT_EQ(copia.absolutePath(), temp);
            EXPECT_FALSE(copia.fileName().contains(u'/'));
            EXPECT_FALSE(copia.exists());
            form->azione(QStringLiteral("ActionChiudi"))->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(form->finestreDocumento().isEmpty());
        form->backstage()->closeView();
        EXPECT_EQ(testsupport::readAll(radice + QStringLiteral("/x.qk5")), "documento dell'utente");
        const QMap<QString, QByteArray> dopo = contenutiFuori(radice, temp);
        EXPECT_EQ(dopo.keys(), prima.keys());
        EXPECT_TRUE(dopo == prima);
        EXPECT_EQ(QFileInfo::exists(QStringLiteral("/abs.qk5")), assolutoPresente);
    }
}

INSTANTIATE_TEST_SUITE_P(Servizi, CloudProgrammaNomi, ::testing::Values(GoogleDrive, OneDrive, Dropbox),
                         [](const ::testing::TestParamInfo<Servizio>& p) {
                             return NomeServizio(p.param).remove(u' ').toStdString();
                         });

// A folder path "\...\Lotto 7\Fase 2" reads both as the folder "Lotto 7\Fase 2"
// and as "Fase 2" inside "Lotto 7", which Google Drive and Dropbox both allow.
// The direct save of a document opened from the first one fails with the
// reason while both exist, and leaves both documents as they were; the next
// "Salva" lets the user choose the folder, and only its document changes.
class CloudProgrammaCartellaAmbigua : public CloudProgrammaServizio {};

TEST_P(CloudProgrammaCartellaAmbigua, ADirectSaveNeverGuessesTheFolder)
{
    const Servizio servizio = GetParam();
    const QString cartella = QStringLiteral("Lotto 7\\Fase 2");
    const QString nome = QStringLiteral("Perizia lotto.qk5");
    const QByteArray originale = documentoLocale(proprio(QStringLiteral("Perizia lotto")) + QStringLiteral(".qk5"));
    drive.aggiungi(cartella, nome, originale);
    // The sibling "Lotto 7" holding "Fase 2" with a document of the same name.
    const QString prodotto = QStringLiteral("Documenti Orvilo Tarvesi");
    std::function<QByteArray()> altro;
    if (servizio == GoogleDrive) {
        fakes::GoogleDriveFake& gd = nuvola->google;
        const std::string lotto = gd.addFolder("Lotto 7", gd.findId(prodotto.toStdString()));
        const std::string id = gd.addFile(nome.toStdString(), gd.addFolder("Fase 2", lotto), "l'altro documento");
        altro = [&gd, id] { return QByteArray::fromStdString(gd.file(id).content); };
    } else {
        fakes::DropBoxFake& db = nuvola->dropbox;
        const QString fase = u'/' + prodotto + QStringLiteral("/Lotto 7/Fase 2");
        db.addFolder(u'/' + prodotto + QStringLiteral("/Lotto 7"));
        db.addFolder(fase);
        db.addFile(fase + u'/' + nome, "l'altro documento");
        altro = [&db, fase, nome] { return db.content(fase + u'/' + nome); };
    }

    risposte.dialogo = scegli(cartella, nome);
    apriDalBackstage(servizio);
    TPraticaForm* pratica = praticaAperta();
    ASSERT_TRUE(pratica) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_EQ(pratica->CartellaCloud, u'\\' + prodotto + u'\\' + cartella);

    modifica(*pratica, QStringLiteral("MAI INDOVINATO"));
    risposte.messaggi.clear();
    QAction* salva = form->azione(QStringLiteral("ActionSalva"));
    salva->trigger();
    EXPECT_EQ(risposte.messaggi,
              QStringList{QStringLiteral("Riscontrato un errore errore durante il salvataggio su ") + NomeServizio(servizio)
                          + QStringLiteral(".\nIl percorso \"\\Documenti Orvilo Tarvesi\\Lotto 7\\Fase 2\" indica più di "
                                           "una cartella su ")
                          + NomeServizio(servizio)
                          + QStringLiteral(" (cartelle con lo stesso nome, o il cui nome contiene \"\\\"): il documento non "
                                           "è stato salvato. Salvarlo scegliendo la cartella.")});
    EXPECT_FALSE(form->SalvataggioRiuscito);
    EXPECT_TRUE(pratica->Modificato());
    EXPECT_EQ(drive.contenuto(cartella, nome), originale);
    EXPECT_EQ(altro(), "l'altro documento");
    EXPECT_EQ(drive.nomi(cartella), QStringList{nome});

    // The next "Salva" shows the save dialog: the folder chosen there is the one saved into.
    const QString rivista = QStringLiteral("Perizia lotto rivista.qk5");
    risposte.messaggi.clear();
    risposte.dialogo = [cartella, rivista](QDialog& d) {
        scegliCartella(d, cartella);
        d.findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->setText(rivista);
        d.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click();
    };
    salva->trigger();
    EXPECT_TRUE(form->SalvataggioRiuscito) << risposte.messaggi.join(u'|').toStdString();
    EXPECT_FALSE(pratica->Modificato());
    EXPECT_EQ(drive.nomi(cartella), (QStringList{rivista, nome})); // sorted
    EXPECT_EQ(drive.contenuto(cartella, rivista), testsupport::readAll(pratica->FileDocumento()));
    EXPECT_EQ(drive.contenuto(cartella, nome), originale);
    EXPECT_EQ(altro(), "l'altro documento");
}

INSTANTIATE_TEST_SUITE_P(Servizi, CloudProgrammaCartellaAmbigua, ::testing::Values(GoogleDrive, Dropbox),
                         [](const ::testing::TestParamInfo<Servizio>& p) {
                             return NomeServizio(p.param).remove(u' ').toStdString();
                         });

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
    salvaDalBackstage(OneDrive);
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
    for (Servizio servizio : {GoogleDrive, OneDrive, Dropbox}) {
        QString motivo;
        ASSERT_TRUE(nuvola->accedi(servizio, &motivo)) << motivo.toStdString();
        EXPECT_EQ(form->galleria(QStringLiteral("bwgcAPRI"))->item(1, servizio - 1).caption, NomeServizio(servizio));
        QString titolo;
        risposte.dialogo = [&titolo](QDialog& d) { titolo = d.windowTitle(); }; // then cancelled
        apriDalBackstage(servizio);
        EXPECT_EQ(risposte.dialoghi, int(servizio));
        EXPECT_TRUE(titolo.startsWith(QStringLiteral("Apri da ") + NomeServizio(servizio))) << titolo.toStdString();
        EXPECT_TRUE(titolo.endsWith(QStringLiteral(" - v. 1.02e"))) << titolo.toStdString();
        EXPECT_EQ(form->ServizioCloudAperto, QString::number(servizio));
        EXPECT_TRUE(form->finestreDocumento().isEmpty());
        EXPECT_TRUE(form->backstage()->isOpen());
        form->backstage()->closeView();
    }
}

} // namespace
