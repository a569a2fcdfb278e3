// The FTP documents dialog against a real FTPS server (pyftpdlib) on 127.0.0.1,
// and the remembered password in CHIAVE.

#include "ApriDocumentoDaWebForm.h"
#include "CredenzialiFTP.h"
#include "FtpsTestServer.h"
#include "PasswordProtetta.h"
#include "Settaggi.h"
#include "TabellaChiave.h"
#include "TestSupport.h"
#include "tables/Tables.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <filesystem>

namespace {

using namespace tables;

// Collects the texts of a list widget in row order, so a whole list can be compared with one
// QStringList.
QStringList Voci(const QListWidget* lista)
{
    QStringList voci;
    for (int i = 0; i < lista->count(); ++i)
        voci << lista->item(i)->text();
    return voci;
}

// Each test gets a settings tree and a served tree in two temporary folders, a recorder of the
// dialog's messages and an FTPS server started on the served tree, with CHIAVE already naming that
// server and user.
class FtpDialogTest : public ::testing::Test {
protected:
    // radice holds the sistema, temp and config folders; spazio is the root the server exposes, so
    // "sub/PROVA.QK5" here is "/sub/PROVA.QK5" on the server and SulServer can read uploads back
    // from disk.
    QTemporaryDir radice, spazio;
    // Records every message the form shows and answers questions as scripted with setNextAnswer;
    // tests read lastText() and messages() after each step.
    ui::ScriptedDialogs dialoghi;
    // Built in SetUp rather than as a member, because it needs spazio's path and the served files
    // are written first.
    std::unique_ptr<fakes::FtpsTestServer> server;

    void SetUp() override
    {
        for (const char* c : {"sistema", "temp", "config"})
            ASSERT_TRUE(QDir().mkpath(Percorso(c)));
        // The form reads these static paths, so they are pointed at this test's folders before any
        // form exists; TearDown clears them again.
        Settaggi::SystemPath = Percorso("sistema");
        Settaggi::TempPath = Percorso("temp");
        // The served "sub" folder gets two subfolders and three files, two with the document
        // extension in different letter cases and one with another extension, which the listing
        // test uses to check what is shown.
        ASSERT_TRUE(QDir(spazio.path()).mkpath(QStringLiteral("sub/dentro")));
        ASSERT_TRUE(QDir(spazio.path()).mkpath(QStringLiteral("sub/ba")));
        ASSERT_TRUE(testsupport::writeAll(spazio.filePath(QStringLiteral("sub/PROVA.QK5")), "documento remoto"));
        ASSERT_TRUE(testsupport::writeAll(spazio.filePath(QStringLiteral("sub/report.qk5")), "minuscolo"));
        ASSERT_TRUE(testsupport::writeAll(spazio.filePath(QStringLiteral("sub/note.txt")), "altro"));
        server = std::make_unique<fakes::FtpsTestServer>(spazio.path().toStdString());
        // Two accounts: "utente" for most tests, "lettore" for the test where writing must be
        // refused.
        server->addUser("utente", "segreta", "elradfmwMT");
        server->addUser("lettore", "lettura", "elr");
        std::string errore;
        // On failure the server's own error text is printed with the assertion.
        ASSERT_TRUE(server->start(&errore)) << errore;
        // The password is left empty, so the form prefills site and user from CHIAVE and each test
        // types only the password.
        ASSERT_TRUE(CreaChiave(QString::fromStdString(server->hostAndPort()), QStringLiteral("utente"), QString()));
    }
    // Cleared so a later test never finds the folders of a deleted temporary directory.
    void TearDown() override { Settaggi::SystemPath = Settaggi::TempPath = QString(); }

    QString Percorso(const char* nome) const { return radice.filePath(QString::fromUtf8(nome)); }
    // Passed to the form as FileChiave; the password test checks that this file ends up readable
    // and writable by its owner only.
    QString FileChiave() const { return Percorso("config/secrets.key"); }

    bool CreaChiave(const QString& sito, const QString& utente, const QString& password) const
    {
        return CreaTabellaChiave(Settaggi::SystemPath, {{QStringLiteral("SITO"), sito, 120},
                                                        {QStringLiteral("USERNAME"), utente, 40},
                                                        {QStringLiteral("PASSWORD"), password, 255}});
    }
    // Opens CHIAVE in the system folder and moves to its first record; returns false when the
    // table cannot be opened so the caller can fail.
    static bool ApriChiave(Table& t)
    {
        t.setDatabaseName(Settaggi::SystemPath);
        t.setTableName(QStringLiteral("CHIAVE"));
        if (!t.open())
            return false;
        t.first();
        return true;
    }
    // A fresh table each time, so the value read is what the form last wrote; "?" on failure
    // matches no expected value.
    static QString Campo(const char* nome)
    {
        Table t;
        return ApriChiave(t) ? t.fieldByName(QString::fromLatin1(nome)).asString() : QStringLiteral("?");
    }

    // FileChiave must be set before the form's Prepara, because Prepara already fills the password
    // field from CHIAVE and needs the key to read it; FileCA lets the TLS check accept the test
    // server's certificate.
    void Prepara(TApriDocumentoDaWebForm& form, bool apri, const QString& cartella, const QString& nome)
    {
        form.FileChiave = FileChiave();
        form.FileCA = QString::fromStdString(server->caFile());
        form.Prepara(apri, cartella, nome);
    }
    // Logs in and walks into "sub".
    void Entra(TApriDocumentoDaWebForm& form, const char* password = "segreta")
    {
        // Typed each time because CHIAVE starts with an empty password.
        form.EditPassword->setText(QString::fromUtf8(password));
        form.ButtonConnetti->click();
        // Page 1 is the browsing page; if the login fails, the message the form showed is printed
        // to explain why.
        ASSERT_EQ(form.PageControl->currentIndex(), 1) << dialoghi.lastText().toStdString();
        // ApriCartella takes a name relative to the current folder, while CartellaFTP holds the
        // resulting absolute path.
        form.ApriCartella(QStringLiteral("sub"));
        ASSERT_EQ(form.CartellaFTP, QStringLiteral("/sub"));
    }
    QByteArray SulServer(const char* nome) const
    {
        return testsupport::readAll(spazio.filePath(QString::fromUtf8(nome)));
    }
    // How many times the server received the command.
    int Comandi(const std::string& comando) const
    {
        const auto righe = server->commands();
        return int(std::count_if(righe.begin(), righe.end(),
                                 [&](const std::string& r) { return r.rfind(comando + " ", 0) == 0; }));
    }
    // Logs in, enters "sub" and selects PROVA.QK5 for opening.
    void Scegli(TApriDocumentoDaWebForm& form)
    {
        Prepara(form, true, QString(), QString());
        Entra(form);
        // Both the row and SelezionaDocumento are set, as the form needs the choice before it
        // enables the open button.
        form.ListaDocumenti->setCurrentRow(0);
        form.SelezionaDocumento(QStringLiteral("PROVA.QK5"));
        ASSERT_TRUE(form.ButtonConnetti->isEnabled());
    }
};

TEST_F(FtpDialogTest, LoginFailuresKeepTheLoginPageAndSayWhyUnlessThePasswordWasRefused)
{
    // Every failure message starts with this text; the cases add a reason after it, or just a full
    // stop for a refused password.
    const QString accesso = QStringLiteral("Accesso non effettuato! Controllare i dati inseriti");
    // A server that offers no TLS at all, and below one whose certificate comes from an authority
    // the form was not given.
    fakes::FtpsTestServer inChiaro(spazio.path().toStdString(), fakes::TestCertificateAuthority::shared(),
                                   fakes::FtpsTestServer::Security::Plain);
    inChiaro.addUser("utente", "segreta", "elr");
    fakes::TestCertificateAuthority estranea;
    fakes::FtpsTestServer sconosciuto(spazio.path().toStdString(), estranea);
    sconosciuto.addUser("utente", "segreta", "elr");
    std::string errore;
    // With &&, if the first start fails the second is not attempted and errore holds the first
    // failure.
    ASSERT_TRUE(inChiaro.start(&errore) && sconosciuto.start(&errore)) << errore;
    const QString sito = QString::fromStdString(server->hostAndPort());
    const struct {
        QString sito;
        const char* password;
        QString messaggio;
        // The SITO value expected after the attempt: addresses that were tried are remembered even
        // when the login fails.
        QString sitoMemorizzato;
    } casi[] = {
        {sito, "sbagliata", accesso + u'.', sito},
        {QString::fromStdString(inChiaro.hostAndPort()), "segreta",
         accesso + QStringLiteral("\r\n\r\nIl server non offre un collegamento protetto (TLS): per sicurezza il "
                                  "collegamento è stato rifiutato."),
         QString::fromStdString(inChiaro.hostAndPort())},
        {QString::fromStdString(sconosciuto.hostAndPort()), "segreta",
         accesso + QStringLiteral("\r\n\r\nIl certificato del server non è attendibile."),
         QString::fromStdString(sconosciuto.hostAndPort())},
        // A malformed address is not tried, and not remembered over the good one.
        {QStringLiteral("ftp://") + sito, "segreta",
         accesso + QStringLiteral("\r\n\r\nIndicare solo il nome del server FTP (ed eventualmente la porta), senza "
                                  "protocollo né percorso: ftp://") + sito + u'.',
         QString::fromStdString(sconosciuto.hostAndPort())},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sito.toStdString());
        TApriDocumentoDaWebForm form;
        Prepara(form, true, QString(), QString());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Apri documento da spazio FTP"));
        // Remembering the credentials is on by default.
        EXPECT_TRUE(form.CheckMemorizza->isChecked());
        form.EditSito->setText(c.sito);
        form.EditPassword->setText(QString::fromUtf8(c.password));
        form.ButtonConnetti->click();
        EXPECT_EQ(form.PageControl->currentIndex(), 0);
        EXPECT_EQ(dialoghi.lastText(), c.messaggio);
        // After any failure the button is enabled again for another try.
        EXPECT_TRUE(form.ButtonConnetti->isEnabled());
        EXPECT_EQ(Campo("SITO"), c.sitoMemorizzato);
    }
}

TEST_F(FtpDialogTest, ClicksWhileTheServerIsPausedStartNoSecondTransfer)
{
    TApriDocumentoDaWebForm form;
    Prepara(form, true, QString(), QString());
    form.EditPassword->setText(QStringLiteral("segreta"));
    // With the server silent, the login cannot finish until the timer below resumes it.
    server->pause();
    // Clicked again, and called directly, while the login waits on the silent server.
    bool spento = false;
    // A zero-delay timer can only fire while the click below is still running, so this lambda sees
    // the dialog in the middle of the login.
    QTimer::singleShot(0, [&] {
        // During a transfer both the button and the pages must be disabled.
        spento = !form.ButtonConnetti->isEnabled() && !form.PageControl->isEnabled();
        form.ButtonConnetti->click();
        // A click and a direct call that arrive while the login waits must start nothing: one PASS
        // reaches the server.
        form.Connetti();
        // Resumed last, so the original login can end after the repeated attempts were made.
        server->resume();
    });
    form.ButtonConnetti->click();
    EXPECT_TRUE(spento);
    ASSERT_EQ(form.PageControl->currentIndex(), 1) << dialoghi.lastText().toStdString();
    EXPECT_EQ(Comandi("PASS"), 1);
    EXPECT_TRUE(dialoghi.messages().isEmpty());

    form.ApriCartella(QStringLiteral("sub"));
    form.ListaDocumenti->setCurrentRow(0);
    form.SelezionaDocumento(QStringLiteral("PROVA.QK5"));
    // The same check for the download: a click, Apri, a double-click and a folder change made
    // during it must start no second RETR and must leave the folder at "/sub".
    server->pause();
    QTimer::singleShot(0, [&] {
        spento = !form.ButtonConnetti->isEnabled() && !form.PageControl->isEnabled();
        form.ButtonConnetti->click();
        form.Apri();
        emit form.ListaDocumenti->itemDoubleClicked(form.ListaDocumenti->item(0));
        form.ApriCartella(QStringLiteral("dentro"));
        server->resume();
    });
    form.ButtonConnetti->click();
    EXPECT_TRUE(spento);
    EXPECT_EQ(Comandi("RETR"), 1);
    const QString atteso = QDir(Settaggi::TempPath).filePath(QStringLiteral("PROVA.QK5"));
    EXPECT_EQ(form.FileRisultato, atteso);
    EXPECT_EQ(testsupport::readAll(atteso), QByteArray("documento remoto"));
    EXPECT_EQ(form.CartellaFTP, QStringLiteral("/sub"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(dialoghi.messages().isEmpty());
}

TEST_F(FtpDialogTest, AnnullaDuringATransferStopsItAndNothingIsOpenedOrSaved)
{
    {
        TApriDocumentoDaWebForm form;
        Scegli(form);
        // Paused so the download is still running when the queued click on "Annulla" arrives; the
        // server is resumed only after the click returns.
        server->pause();
        QTimer::singleShot(0, [&] { form.ButtonAnnulla->click(); });
        form.ButtonConnetti->click();
        server->resume();
        EXPECT_TRUE(form.FileRisultato.isEmpty());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Trasferimento annullato: il documento non è stato aperto."));
        // No partial copy of the document may stay in the temporary folder.
        EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::Files).isEmpty());
    }
    // Saving: the window's close button works as "Annulla", here as soon as the first bytes went.
    TApriDocumentoDaWebForm form;
    // 16 MiB (16 << 20) keeps the upload running long enough for the progress bar to move before
    // it ends.
    form.SalvaDocumento = [&](const QString& file) { return testsupport::writeAll(file, QByteArray(16 << 20, 's')); };
    Prepara(form, false, QString(), QStringLiteral("NUOVO.QK5"));
    Entra(form);
    form.show();
    // Closes the window at the first progress above zero while the transfer is running.
    QObject::connect(form.ProgressBar, &QProgressBar::valueChanged, [&](int valore) {
        if (valore > 0 && form.InCorso())
            form.close();
    });
    form.ButtonConnetti->click();
    EXPECT_TRUE(form.FileRisultato.isEmpty());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(dialoghi.lastText(),
              QStringLiteral("Trasferimento annullato: il documento non è stato salvato sul server FTP."));
    // Exactly one STOR and one DELE, and neither the final name nor the ".part" name is left on
    // the server.
    EXPECT_EQ(Comandi("STOR"), 1);
    EXPECT_EQ(Comandi("DELE"), 1);
    EXPECT_FALSE(QFileInfo::exists(spazio.filePath(QStringLiteral("sub/NUOVO.QK5"))));
    // What arrived of it is deleted from the server.
    EXPECT_FALSE(QFileInfo::exists(spazio.filePath(QStringLiteral("sub/NUOVO.QK5.part"))));
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::Files).isEmpty());
}

TEST_F(FtpDialogTest, ADownloadThatStallsEndsWithAMessage)
{
    // A second server on the same tree that stops sending after 64 KiB of data.
    fakes::FtpsTestServer lento(spazio.path().toStdString());
    lento.addUser("utente", "segreta", "elr");
    lento.setPauseAfter(64 * 1024);
    std::string errore;
    ASSERT_TRUE(lento.start(&errore)) << errore;
    // The served document grows to 1 MiB, so the download cannot end before the server stops
    // sending.
    ASSERT_TRUE(testsupport::writeAll(spazio.filePath(QStringLiteral("sub/PROVA.QK5")), QByteArray(1024 * 1024, 'p')));
    TApriDocumentoDaWebForm form;
    Prepara(form, true, QString(), QString());
    // One second without data is enough to end the download; the message quotes this number.
    form.Limiti.stallSeconds = 1;
    // The site is replaced with the slow server's address; its account has the same name and
    // password.
    form.EditSito->setText(QString::fromStdString(lento.hostAndPort()));
    Entra(form);
    form.ListaDocumenti->setCurrentRow(0);
    form.SelezionaDocumento(QStringLiteral("PROVA.QK5"));
    form.ButtonConnetti->click();
    EXPECT_TRUE(form.FileRisultato.isEmpty());
    // Exactly one message, an error, with no separate cancel or success message.
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.messages().last().icon, ui::Icon::Error);
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Il server non risponde: nessun dato ricevuto negli ultimi 1 secondi."));
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::Files).isEmpty());
}

TEST_F(FtpDialogTest, ListsFoldersAndDocumentsAndOpensIntoTempPath)
{
    TApriDocumentoDaWebForm form;
    // The remembered folder "/vecchia" is passed but, in open mode, ignored.
    Prepara(form, true, QStringLiteral("/vecchia"), QString());
    form.EditPassword->setText(QStringLiteral("segreta"));
    form.ButtonConnetti->click();
    ASSERT_EQ(form.PageControl->currentIndex(), 1) << dialoghi.lastText().toStdString();
    // Open mode starts in the server's folder, whatever was used last.
    EXPECT_EQ(form.CartellaFTP, QStringLiteral("/"));
    EXPECT_EQ(form.ButtonConnetti->text(), QStringLiteral("Apri"));
    // Nothing can be opened until a document is chosen, and the name field is hidden when opening.
    EXPECT_FALSE(form.ButtonConnetti->isEnabled());
    EXPECT_FALSE(form.EditNome->isVisibleTo(&form));

    form.ApriCartella(QStringLiteral("sub"));
    EXPECT_EQ(form.EditPercorso->text(), QStringLiteral("/sub/"));
    // Folders come after a leading "..", documents include both letter cases of the extension, and
    // note.txt is not listed.
    EXPECT_EQ(Voci(form.ListaCartelle), (QStringList{QStringLiteral(".."), QStringLiteral("ba"), QStringLiteral("dentro")}));
    EXPECT_EQ(Voci(form.ListaDocumenti), (QStringList{QStringLiteral("PROVA.QK5"), QStringLiteral("report.qk5")}));
    form.ApriCartella(QStringLiteral(".."));
    // At the root the path is "/", not "//".
    EXPECT_EQ(form.EditPercorso->text(), QStringLiteral("/"));
    form.ApriCartella(QStringLiteral("sub"));

    form.ListaDocumenti->setCurrentRow(0);
    form.SelezionaDocumento(QStringLiteral("PROVA.QK5"));
    EXPECT_TRUE(form.ButtonConnetti->isEnabled());
    form.ButtonConnetti->click();
    const QString atteso = QDir(Settaggi::TempPath).filePath(QStringLiteral("PROVA.QK5"));
    EXPECT_EQ(form.FileRisultato, atteso);
    EXPECT_EQ(testsupport::readAll(atteso), QByteArray("documento remoto"));
    // The download leaves no ".part" file next to the result.
    EXPECT_FALSE(QFileInfo::exists(atteso + QStringLiteral(".part")));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // After success the progress bar stays visible and full.
    EXPECT_FALSE(form.ProgressBar->isHidden());
    EXPECT_EQ(form.ProgressBar->value(), form.ProgressBar->maximum());
}

TEST_F(FtpDialogTest, SaveAsksBeforeOverwritingInAnyCaseAndUploads)
{
    TApriDocumentoDaWebForm form;
    QStringList pacchetti;
    form.SalvaDocumento = [&](const QString& file) {
        pacchetti << file;
        return testsupport::writeAll(file, "documento locale");
    };
    Prepara(form, false, QString(), QStringLiteral("report.qk5"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Salvataggio documento su spazio FTP"));
    // The given name is split into base and extension; only the base can be edited.
    EXPECT_EQ(form.EditNome->text(), QStringLiteral("report"));
    EXPECT_EQ(form.EstensioneDocumento, QStringLiteral(".qk5"));
    Entra(form);
    EXPECT_EQ(form.ButtonConnetti->text(), QStringLiteral("Salva"));
    EXPECT_FALSE(form.ListaDocumenti->isEnabled());

    // No: nothing is packed or sent and the dialog stays.
    dialoghi.setNextAnswer(ui::Button::No);
    form.ButtonConnetti->click();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Il documento \"report.qk5\" è già presente sul server FTP. "
                                                  "Si desidera sovrascrivere?"));
    // The overwrite question puts the focus on "No".
    EXPECT_EQ(dialoghi.messages().last().focus, ui::Button::No);
    EXPECT_TRUE(pacchetti.isEmpty());
    EXPECT_EQ(SulServer("sub/report.qk5"), QByteArray("minuscolo"));
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(form.FileRisultato.isEmpty());

    dialoghi.setNextAnswer(ui::Button::Yes);
    form.ButtonConnetti->click();
    // SalvaDocumento is called once, with a temporary path carrying the remote name; that file is
    // removed after the upload, and FileRisultato is the bare remote name.
    EXPECT_EQ(pacchetti, QStringList{QDir(Settaggi::TempPath).filePath(QStringLiteral("report.qk5"))});
    EXPECT_EQ(form.FileRisultato, QStringLiteral("report.qk5"));
    EXPECT_EQ(SulServer("sub/report.qk5"), QByteArray("documento locale"));
    EXPECT_FALSE(QFileInfo::exists(spazio.filePath(QStringLiteral("sub/report.qk5.part"))));
    EXPECT_FALSE(QFileInfo::exists(pacchetti.first()));
}

TEST_F(FtpDialogTest, NewNameIsUploadedAndRefusedUploadHandsBackNothing)
{
    {
        TApriDocumentoDaWebForm form;
        form.SalvaDocumento = [&](const QString& file) { return testsupport::writeAll(file, "nuovo"); };
        // A default name of this form leaves the name field empty, so the user must type one.
        Prepara(form, false, QStringLiteral("/sub"), QStringLiteral("Nuovo documento (2).qk5"));
        EXPECT_TRUE(form.EditNome->text().isEmpty());
        form.EditPassword->setText(QStringLiteral("segreta"));
        form.ButtonConnetti->click();
        ASSERT_EQ(form.PageControl->currentIndex(), 1);
        // A save goes back to the folder used last.
        EXPECT_EQ(form.CartellaFTP, QStringLiteral("/sub"));
        EXPECT_FALSE(form.ButtonConnetti->isEnabled());
        // Any text enables the button, but a name with a path part is refused only when it is
        // clicked.
        form.EditNome->setText(QStringLiteral("../fuori"));
        EXPECT_TRUE(form.ButtonConnetti->isEnabled());
        form.ButtonConnetti->click();
        EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Indicare un nome file valido."));
        form.EditNome->setText(QStringLiteral("Ponte"));
        form.ButtonConnetti->click();
        // The extension is added to the typed base name.
        EXPECT_EQ(form.FileRisultato, QStringLiteral("Ponte.qk5"));
        EXPECT_EQ(SulServer("sub/Ponte.qk5"), QByteArray("nuovo"));
    }
    // A user who may not write: STOR is refused, the old copy stays, no name comes back.
    TApriDocumentoDaWebForm form;
    form.SalvaDocumento = [&](const QString& file) { return testsupport::writeAll(file, "rifiutato"); };
    Prepara(form, false, QStringLiteral("/sub"), QStringLiteral("PROVA.QK5"));
    form.EditUtente->setText(QStringLiteral("lettore"));
    form.EditPassword->setText(QStringLiteral("lettura"));
    form.ButtonConnetti->click();
    ASSERT_EQ(form.PageControl->currentIndex(), 1);
    dialoghi.setNextAnswer(ui::Button::Yes);
    // "Yes" answers the overwrite question; the refused STOR then ends with an error, the old
    // server copy unchanged and no temporary file left.
    form.ButtonConnetti->click();
    EXPECT_TRUE(form.FileRisultato.isEmpty());
    EXPECT_EQ(dialoghi.messages().last().icon, ui::Icon::Error);
    EXPECT_EQ(SulServer("sub/PROVA.QK5"), QByteArray("documento remoto"));
    EXPECT_FALSE(QFileInfo::exists(QDir(Settaggi::TempPath).filePath(QStringLiteral("PROVA.QK5"))));
}

TEST_F(FtpDialogTest, PasswordIsRememberedProtectedAndLegacyValuesAreProtectedOnFirstReading)
{
    {
        TApriDocumentoDaWebForm form;
        Prepara(form, true, QString(), QString());
        form.EditPassword->setText(QStringLiteral("segreta"));
        form.ButtonConnetti->click();
    }
    const QString memorizzata = Campo("PASSWORD");
    // The stored value carries the "ENC1:" prefix and does not contain the clear password.
    EXPECT_TRUE(memorizzata.startsWith(QStringLiteral("ENC1:"))) << memorizzata.toStdString();
    EXPECT_FALSE(memorizzata.contains(QStringLiteral("segreta")));
    const auto permessi = std::filesystem::status(FileChiave().toStdString()).permissions();
    // Exactly owner read and write, with no group or other bits.
    EXPECT_EQ(permessi, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        TApriDocumentoDaWebForm form;
        Prepara(form, true, QString(), QString());
        // A new form decrypts the stored value with the same key file and fills the field.
        EXPECT_EQ(form.EditPassword->text(), QStringLiteral("segreta"));
    }

    // A clear value from an older version: used, and protected as soon as it is read.
    Table t;
    ASSERT_TRUE(ApriChiave(t));
    ASSERT_TRUE(t.edit());
    t.fieldByName(QStringLiteral("PASSWORD")).setString(QStringLiteral("vecchia"));
    ASSERT_TRUE(t.post());
    t.close();
    {
        TApriDocumentoDaWebForm form;
        Prepara(form, true, QString(), QString());
        EXPECT_EQ(form.EditPassword->text(), QStringLiteral("vecchia"));
    }
    EXPECT_TRUE(Campo("PASSWORD").startsWith(QStringLiteral("ENC1:")));
    QString chiara;
    // LeggiPassword reports the stored form and returns the clear text through its pointer.
    EXPECT_EQ(LeggiPassword(Campo("PASSWORD"), &chiara, FileChiave()), FormaPassword::Protetta);
    EXPECT_EQ(chiara, QStringLiteral("vecchia"));

    // Under another key the value cannot be opened: the field stays empty.
    EXPECT_EQ(LeggiPassword(Campo("PASSWORD"), &chiara, Percorso("config/altra.key")), FormaPassword::Illeggibile);
    EXPECT_TRUE(chiara.isEmpty());

    // Unchecked: only the password is forgotten.
    TApriDocumentoDaWebForm form;
    Prepara(form, true, QString(), QString());
    form.CheckMemorizza->setChecked(false);
    // The typed site is not written either: SITO keeps the server's address although "altro.host"
    // was tried.
    form.EditSito->setText(QStringLiteral("altro.host"));
    form.EditPassword->setText(QStringLiteral("sbagliata"));
    form.ButtonConnetti->click();
    EXPECT_TRUE(Campo("PASSWORD").isEmpty());
    EXPECT_EQ(Campo("SITO"), QString::fromStdString(server->hostAndPort()));
    EXPECT_EQ(Campo("USERNAME"), QStringLiteral("utente"));
}

} // namespace
