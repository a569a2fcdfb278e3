// The update wizard against the recording fake standing in for the update service.

#include "AutoUpdateForm.h"
#include "ChiaviDiProva.h"
#include "RecordingHttpsServer.h"
#include "Settaggi.h"
#include "TestSupport.h"
#include "registry/Registry.h"
#include "shell/Shell.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using fakes::ScriptedAnswer;

// Drives the update wizard end to end against a scripted HTTPS fake: each test routes or queues
// answers for the version query, the HEAD size probe, the installer GET and its ".sig", then
// clicks through the form's pages and checks labels, buttons, recorded dialogs and the files left
// in the bin folder. The fixture writes the service address, CA file and public key into the
// LocalMachine registry key and points Settaggi::BinPath at a temporary folder before any form is
// built. This matters because the wizard reads them when it runs. Page 0 is the welcome page, page
// 1 the check result and page 2 the saved installer.
const std::string kPercorsoServizio = "/vramtbin/update.aspx";
const std::string kInstallatore = "/file/setup1102";
const QString kFirmaNonValida = QStringLiteral("La firma del file di aggiornamento non è valida: il file è stato eliminato.");

class AutoUpdateTest : public ::testing::Test, protected testsupport::RegistroECasa {
protected:
    // Answers are registered per method and path; journal, request count, hook and holding mode
    // let tests see and steer what the wizard sends.
    fakes::RecordingHttpsServer server;
    // Signs test installers; its public key is what the wizard is told to verify against.
    ChiaviDiProva chiavi;
    // Records every dialog text, icon and focus button, and answers the next one with whatever
    // setNextAnswer chose.
    ui::ScriptedDialogs dialoghi;
    // Download folder; most tests end by asserting it holds no files, which is how "nothing kept"
    // is checked.
    QString bin;

    void SetUp() override
    {
        ASSERT_TRUE(pronte());
        // Upper case on purpose: the path is shown as it is.
        bin = radice.path() + "/Programma";
        ASSERT_TRUE(QDir().mkpath(bin));
        // Set before the server starts and before any form exists, so every form in the test saves
        // into this folder.
        Settaggi::BinPath = bin;
        std::string errore;
        ASSERT_TRUE(server.start(&errore)) << errore;
        // The same file path is then stored in the registry at the last Imposta, so the key
        // written here is the one the wizard verifies with.
        ASSERT_TRUE(chiavi.ScriviChiavePubblica(radice.filePath("aggiornamento.pem")));
        Imposta(ValoriAggiornamento::Servizio, QString::fromStdString(server.baseUrl()));
        Imposta(ValoriAggiornamento::FileCA, QString::fromStdString(server.caFile()));
        Imposta(ValoriAggiornamento::ChiavePubblica, radice.filePath("aggiornamento.pem"));
    }
    // Cleared so no later code points at a temporary folder that is removed once the fixture is
    // gone.
    void TearDown() override { Settaggi::BinPath.clear(); }

    // Writes one string value under the update key, creating the key if needed; being a gtest
    // fatal assertion inside a void helper, a failure only leaves this helper.
    static void Imposta(const QString& nome, const QString& valore)
    {
        registry::Registry reg(registry::Hive::LocalMachine, true);
        ASSERT_TRUE(reg.OpenKey(ValoriAggiornamento::Chiave, true));
        ASSERT_TRUE(reg.WriteString(nome, valore));
    }
    std::string Indirizzo(const std::string& percorso) const { return server.baseUrl() + percorso; }
    // The service reply is three "<br>"-separated lines: year, version, installer URL.
    // Risposta("2021", "11.02") yields "Anno=2021<br>Versione=11.02<br>" followed by the server's
    // base URL and "/file/setup1102".
    void Risposta(const std::string& anno, const std::string& versione)
    {
        server.route("GET", kPercorsoServizio,
                     ScriptedAnswer::text(200, "Anno=" + anno + "<br>Versione=" + versione + "<br>" +
                                                   Indirizzo(kInstallatore), "text/html"));
    }
    // The installer, its size and its signature as the service publishes them.
    void Pubblica(const QByteArray& contenuto, const QByteArray& firma, bool conFirma = true)
    {
        const std::string corpo = contenuto.toStdString();
        server.route("HEAD", kInstallatore, ScriptedAnswer::text(200, corpo, "application/octet-stream"));
        server.route("GET", kInstallatore, ScriptedAnswer::text(200, corpo, "application/octet-stream"));
        if (conFirma)
            server.route("GET", kInstallatore + ".sig",
                         ScriptedAnswer::text(200, firma.toStdString(), "application/octet-stream"));
    }
    QString FileSetup() const { return bin + "/setup1102"; }

    // Strips the bold tags so only the wording is compared; boldness is checked through the font
    // where it matters.
    static QString Testo(const QLabel* l) { return l->text().remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")); }
    // Page 0 → page 1: the check runs.
    static void Controlla(TAutoUpdateForm& form)
    {
        ASSERT_EQ(form.PageControl->currentIndex(), 0);
        form.cxButtonAVANTI->click();
        ASSERT_EQ(form.PageControl->currentIndex(), 1);
    }
};

TEST_F(AutoUpdateTest, RepliesDriveTheFirstTwoPages)
{
    const struct {
        const char* nome;
        ScriptedAnswer risposta;
        const char* connessione;
        const char* esito;
        const char* dimensione;
        const char* annulla;
        bool avantiVisibile;
        bool avantiAttivo;
        bool novita;
    } casi[] = {
        {"stessa versione", ScriptedAnswer::text(200, "Anno=2021<br>Versione=11.01<br>" + Indirizzo(kInstallatore)),
         "Connessione disponibile, collegamento al database in corso", "Nessun aggiornamento attualmente disponibile", "",
         "Fine", true, false, false},
        {"gratuito", ScriptedAnswer::text(200, "Anno=2021<br>Versione=v11.02<br>" + Indirizzo(kInstallatore)),
         "Connessione disponibile, collegamento al database in corso",
         "E' disponibile un aggiornamento gratuito alla versione 11.02", "Dimensione del file: 2.000 Kb.", "Annulla",
         true, true, true},
        {"a pagamento", ScriptedAnswer::text(200, "Anno=2022<br>Versione=12.00<br>" + Indirizzo(kInstallatore)),
         "Connessione disponibile, collegamento al database in corso",
         "E' disponibile un aggiornamento a pagamento alla v. 12.00", "", "Chiudi", false, false, false},
        {"versione 9.0", ScriptedAnswer::text(200, "Anno=2021<br>Versione=9.0<br>" + Indirizzo(kInstallatore)),
         "Connessione disponibile, collegamento al database in corso", "Nessun aggiornamento attualmente disponibile", "",
         "Fine", true, false, false},
        {"404", ScriptedAnswer::text(404, "non trovato"), "Connessione non disponibile",
         "Impossibile stabilire il collegamento al sito", "", "Chiudi", true, false, false},
        // The site answered, with a reply the program refuses: told as such, with the reason.
        {"versione ../1", ScriptedAnswer::text(200, "Anno=2021<br>Versione=../1<br>" + Indirizzo(kInstallatore)),
         "Risposta del sito non valida", "Versione non valida nella risposta del servizio di aggiornamento", "",
         "Chiudi", true, false, false},
        {"pagina HTML", ScriptedAnswer::text(200, "<html><body>Manutenzione</body></html>", "text/html"),
         "Risposta del sito non valida", "Risposta del servizio di aggiornamento incompleta", "", "Chiudi", true, false,
         false},
        {"due righe", ScriptedAnswer::text(200, "Anno=2021<br>Versione=11.02"), "Risposta del sito non valida",
         "Risposta del servizio di aggiornamento incompleta", "", "Chiudi", true, false, false},
        {"corpo vuoto", ScriptedAnswer::text(200, ""), "Risposta del sito non valida",
         "Risposta del servizio di aggiornamento incompleta", "", "Chiudi", true, false, false},
        {"installatore in chiaro", ScriptedAnswer::text(200, "Anno=2021<br>Versione=11.02<br>http://127.0.0.1/setup"),
         "Risposta del sito non valida", "Indirizzo del file di aggiornamento non valido", "", "Chiudi", true, false,
         false},
    };
    // Registered once and kept for every case: 2000 * 1024 bytes is 2,048,000, which the free case
    // shows as "2.000 Kb.".
    server.route("HEAD", kInstallatore, ScriptedAnswer::generated(2000 * 1024));
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Queued rather than routed, so each case's reply is used by the one form built in that
        // iteration.
        server.enqueue("GET", kPercorsoServizio, c.risposta);
        // Emptied per case so journal[0] below is this form's own query.
        server.clearJournal();
        {
            TAutoUpdateForm form;
            Controlla(form);
            EXPECT_EQ(form.LabelConnessione->text(), QString::fromUtf8(c.connessione));
            EXPECT_EQ(form.LabelEsito->text(), QString::fromUtf8(c.esito));
            EXPECT_EQ(form.LabelDimensione->text(), QString::fromUtf8(c.dimensione));
            EXPECT_EQ(form.cxButtonANNULLA->text(), QString::fromUtf8(c.annulla));
            // isHidden is used instead of isVisible because this form is never shown, and
            // isVisible would be false for every widget.
            EXPECT_EQ(!form.cxButtonAVANTI->isHidden(), c.avantiVisibile);
            EXPECT_EQ(form.cxButtonAVANTI->isEnabled(), c.avantiAttivo);
            EXPECT_EQ(!form.cxButtonNOVITA->isHidden(), c.novita);
            // Only the free offer labels the button "Annulla", which asks for confirmation; the
            // other labels close at once with NOUPDATE.
            if (QString::fromUtf8(c.annulla) != QLatin1String("Annulla")) {
                form.cxButtonANNULLA->click();
                EXPECT_EQ(form.Risultato, QStringLiteral("NOUPDATE"));
            }
            if (std::string(c.nome) == "a pagamento") {
                EXPECT_EQ(Testo(form.PanelSuggerimento1), QStringLiteral("Contattare Tessivar per conoscere le modalità di upgrade"));
                EXPECT_EQ(form.PanelSuggerimento2->text(), form.Impostazioni.Contatti);
                EXPECT_TRUE(form.PanelSuggerimento1->font().bold());
            }
            if (std::string(c.nome) == "gratuito") {
                EXPECT_EQ(Testo(form.PanelSuggerimento1),
                          QStringLiteral("Premere Avanti per iniziare il download degli aggiornamenti disponibili."));
                EXPECT_EQ(Testo(form.PanelSuggerimento2), QStringLiteral("Premere Novità per visualizzare le migliorie introdotte."));
            }
        }
        // The request as the service expects it; nothing was downloaded.
        const auto journal = server.journal();
        ASSERT_FALSE(journal.empty());
        // The query carries the installed version and year, 11.01 and 2021; that is why
        // "11.01"/2021 counts as the same version, "9.0" as nothing newer and year 2022 as a paid
        // upgrade.
        EXPECT_EQ(journal[0].target, kPercorsoServizio + "?prodotto=8&versione=11.01&anno=2021");
        EXPECT_EQ(journal[0].header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
        EXPECT_EQ(journal[0].header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        // No case on this page downloads: even the free offer waits for the user's click.
        EXPECT_TRUE(QDir(bin).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(AutoUpdateTest, ADoubleClickOnTheWelcomePageStopsAtTheOffer)
{
    Risposta("2021", "11.02");
    Pubblica("x", chiavi.Firma("x"));
    TAutoUpdateForm form;
    form.show();
    // A click queued while the check runs finds the button off.
    server.setRequestHook([&](const fakes::RecordedRequest& richiesta) {
        if (richiesta.method == "GET")
            QMetaObject::invokeMethod(
                &form, [&] { QTest::mouseClick(form.cxButtonAVANTI, Qt::LeftButton); }, Qt::QueuedConnection);
    });
    // The first click runs the whole check; the second press of the double click comes once it has ended.
    QTest::mouseClick(form.cxButtonAVANTI, Qt::LeftButton);
    // The double-click event and the final release reach the button after the check finished; the
    // test requires that they do not start the download.
    QTest::mouseDClick(form.cxButtonAVANTI, Qt::LeftButton);
    QTest::mouseRelease(form.cxButtonAVANTI, Qt::LeftButton);
    server.setRequestHook({});
    EXPECT_EQ(form.PageControl->currentIndex(), 1);
    EXPECT_EQ(form.LabelEsito->text(), QStringLiteral("E' disponibile un aggiornamento gratuito alla versione 11.02"));
    EXPECT_TRUE(form.cxButtonAVANTI->isEnabled());
    // The download status panel never appeared, since no download began; the journal loop below
    // confirms no installer GET was sent.
    EXPECT_FALSE(form.PanelStato->isVisible());
    for (const fakes::RecordedRequest& r : server.journal())
        EXPECT_FALSE(r.method == "GET" && r.path == kInstallatore);
    // The user's own click, on the offer read, downloads.
    QTest::mouseClick(form.cxButtonAVANTI, Qt::LeftButton);
    EXPECT_EQ(form.PageControl->currentIndex(), 2);
}

TEST_F(AutoUpdateTest, UnreachableOrUntrustedServiceIsNoConnection)
{
    Risposta("2021", "11.02");
    // A CA unrelated to the server's certificate, so the TLS handshake fails verification even
    // though the server is up.
    fakes::TestCertificateAuthority altra;
    Imposta(ValoriAggiornamento::FileCA, QString::fromStdString(altra.caFile()));
    {
        TAutoUpdateForm form;
        Controlla(form);
        EXPECT_EQ(form.LabelConnessione->text(), QStringLiteral("Connessione non disponibile"));
        EXPECT_EQ(form.cxButtonANNULLA->text(), QStringLiteral("Chiudi"));
    }
    // The probe goes to the service's own port: with the service down there is no connection.
    Imposta(ValoriAggiornamento::FileCA, QString::fromStdString(server.caFile()));
    server.stop();
    TAutoUpdateForm form;
    Controlla(form);
    EXPECT_EQ(form.LabelConnessione->text(), QStringLiteral("Connessione non disponibile"));
    EXPECT_EQ(form.LabelEsito->text(), QStringLiteral("Impossibile stabilire il collegamento al sito"));
}

TEST_F(AutoUpdateTest, AHeadWithoutLengthLeavesTheSizeUnknown)
{
    Risposta("2021", "11.02");
    // The size probe fails while the version reply stays valid: the offer still stands and Avanti
    // stays enabled, only the size is unknown.
    server.route("HEAD", kInstallatore, ScriptedAnswer::text(404, ""));
    TAutoUpdateForm form;
    Controlla(form);
    EXPECT_EQ(form.LabelDimensione->text(), QStringLiteral("Dimensione del file: non disponibile"));
    EXPECT_TRUE(form.cxButtonAVANTI->isEnabled());
}

TEST_F(AutoUpdateTest, SignedInstallerIsHandedBackAndRuns)
{
    Risposta("2021", "v11.02");
    const QString marcatore = radice.filePath("installato.txt");
    // The installer is a shell script that writes a marker file, so running it can be observed on
    // disk.
    const QByteArray script = "#!/bin/sh\necho fatto > '" + marcatore.toUtf8() + "'\n";
    Pubblica(script, chiavi.Firma(script));
    TAutoUpdateForm form;
    // Turns on the label shown with the option to disable automatic updates, checked here on a
    // form built directly.
    form.ImpostaMostraDisattiva(true);
    EXPECT_FALSE(form.LabelDisattiva->isHidden());
    QStringList stati;
    // Collects the status text at every progress signal, so the first and last states can be
    // inspected separately.
    QObject::connect(&form, &TAutoUpdateForm::Avanzamento, [&](qint64, qint64) { stati << form.LabelStato->text(); });
    Controlla(form);
    form.cxButtonAVANTI->click();
    ASSERT_EQ(form.PageControl->currentIndex(), 2) << qPrintable(dialoghi.texts().join('|'));
    // The first event comes before any byte: no time left is shown yet.
    ASSERT_FALSE(stati.isEmpty());
    EXPECT_TRUE(stati.first().startsWith(QStringLiteral("Download in corso (0 Kb. di ")));
    EXPECT_FALSE(stati.first().contains(QStringLiteral("al termine")));
    // The script is a few dozen bytes, so both sizes read 0 Kb. and the estimate shows zero time
    // left at the end.
    EXPECT_EQ(form.LabelStato->text(), QStringLiteral("Download in corso (0 Kb. di 0 Kb.) - 00:00:00 al termine"));
    // A full bar means the whole body arrived.
    EXPECT_EQ(form.ProgressBar->value(), form.ProgressBar->maximum());
    EXPECT_EQ(form.LabelFileSalvato->text(), QStringLiteral("Il file è stato salvato in: ") + FileSetup());
    EXPECT_EQ(testsupport::readAll(FileSetup()), script);
    // Not runnable before it verified.
    EXPECT_FALSE(QFileInfo(FileSetup()).isExecutable());

    // On page 2 Avanti finishes the wizard: the result becomes the saved path and the
    // owner-execute bit is set only now.
    form.cxButtonAVANTI->click();
    EXPECT_EQ(form.Risultato, FileSetup());
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    // The 0x7077 mask keeps the owner, group and other bits of QFile::Permissions and drops the
    // separate "User" bits; only owner read, write and execute may remain.
    EXPECT_EQ(QFile::permissions(FileSetup()) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // As the main window starts it: by path, no arguments, no shell.
    ASSERT_GT(shell::start(form.Risultato, {}), 32);
    EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::readAll(marcatore) == "fatto\n"; }, 10000));
}

TEST_F(AutoUpdateTest, AnInstallerThatDoesNotVerifyIsDeletedAndNeverAnnounced)
{
    Risposta("2021", "11.02");
    // Over 100,000 bytes so a cut at 40,000 loses most of the file and several progress events
    // carry data.
    const QByteArray script = "#!/bin/sh\nexit 0\n" + QByteArray(100000, '#');
    ChiaviDiProva altrui;
    QByteArray alterato = script;
    // Byte 2 is the '/' after "#!": one changed byte must break the signature.
    alterato[2] = 'X';
    const struct {
        const char* nome;
        ScriptedAnswer installatore;
        QByteArray firma;
        bool conFirma;
    } casi[] = {
        {"chiave sbagliata", ScriptedAnswer::text(200, script.toStdString(), "application/octet-stream"),
         altrui.Firma(script), true},
        {"file alterato", ScriptedAnswer::text(200, alterato.toStdString(), "application/octet-stream"),
         chiavi.Firma(script), true},
        {"firma mancante", ScriptedAnswer::text(200, script.toStdString(), "application/octet-stream"), {}, false},
        {"firma troppo lunga", ScriptedAnswer::text(200, script.toStdString(), "application/octet-stream"),
         chiavi.Firma(script) + QByteArray(4096, '\n'), true},
        // Without a length a body cut short looks whole: only the signature tells.
        {"troncato senza lunghezza", ScriptedAnswer::cutWithoutLength(script.toStdString(), 40000), chiavi.Firma(script),
         true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // An empty HEAD body: these cases are about verification, not the size shown.
        server.route("HEAD", kInstallatore, ScriptedAnswer::text(200, "", "application/octet-stream"));
        server.route("GET", kInstallatore, c.installatore);
        server.route("GET", kInstallatore + ".sig",
                     c.conFirma ? ScriptedAnswer::text(200, c.firma.toStdString(), "application/octet-stream")
                                : ScriptedAnswer::text(404, "manca"));
        dialoghi.clear();
        TAutoUpdateForm form;
        QStringList stati;
        QObject::connect(&form, &TAutoUpdateForm::Avanzamento, [&](qint64 ricevuti, qint64) {
            if (ricevuti > 0)
                stati << form.LabelStato->text();
        });
        Controlla(form);
        form.cxButtonAVANTI->click();
        // Never announced: the wizard stays on page 1, where the download can be tried again.
        EXPECT_EQ(form.PageControl->currentIndex(), 1);
        // Exactly one dialog, the invalid-signature notice, and the file is gone from bin.
        EXPECT_EQ(dialoghi.texts(), QStringList{kFirmaNonValida});
        EXPECT_TRUE(form.cxButtonAVANTI->isEnabled());
        EXPECT_TRUE(form.PanelStato->isHidden());
        EXPECT_TRUE(QDir(bin).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(stati.isEmpty());
        // Closing leaves nothing for a manual install either.
        dialoghi.setNextAnswer(ui::Button::Ok);
        // On page 1 Annulla asks first; with Ok the wizard closes as cancelled, and the folder is
        // still empty.
        form.cxButtonANNULLA->click();
        EXPECT_EQ(form.Risultato, QStringLiteral("ANNULLAOP"));
        EXPECT_TRUE(QDir(bin).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(AutoUpdateTest, AServiceThatNeverAnswersEndsTheCheckWithinTheLimitOrOnAnnulla)
{
    Risposta("2021", "11.02");
    // Holding mode accepts requests but never answers, so only the wizard's own stall limit or the
    // user can end the check.
    server.setHolding(true);
    {
        TAutoUpdateForm form;
        // A one-second stall limit keeps this half of the test short; it is read when the check
        // starts, so it is set before Controlla.
        form.Impostazioni.Limiti.stallSeconds = 1;
        Controlla(form);
        EXPECT_EQ(form.LabelConnessione->text(), QStringLiteral("Connessione non disponibile"));
        EXPECT_EQ(form.LabelEsito->text(), QStringLiteral("Impossibile stabilire il collegamento al sito"));
        EXPECT_EQ(form.cxButtonANNULLA->text(), QStringLiteral("Chiudi"));
        // A single request: after the stall the wizard reports no connection and does not retry.
        EXPECT_EQ(server.requestCount(), 1u);
    }
    // With no limit in sight, "Annulla" ends the wait at once and the wizard closes.
    server.clearJournal();
    // Once the query reaches the server, a click on Annulla of the modal wizard is queued; it can
    // only be delivered if the wizard keeps handling events while waiting.
    server.setRequestHook([](const fakes::RecordedRequest&) {
        QMetaObject::invokeMethod(
            QApplication::instance(),
            [] {
                auto* form = qobject_cast<TAutoUpdateForm*>(QApplication::activeModalWidget());
                ASSERT_NE(form, nullptr);
                form->cxButtonANNULLA->click();
            },
            Qt::QueuedConnection);
    });
    dialoghi.setNextAnswer(ui::Button::Ok);
    // Runs inside the modal loop of EseguiAutoUpdate, where the wizard is the active modal widget;
    // an hour's limit leaves Annulla as the only way out.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TAutoUpdateForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Impostazioni.Limiti.stallSeconds = 3600;
        form->cxButtonAVANTI->click();
    });
    // The Ok answer set above confirms the cancellation asked about, so the modal run returns
    // ANNULLAOP.
    EXPECT_EQ(EseguiAutoUpdate(false), QStringLiteral("ANNULLAOP"));
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Annullare il download del service pack?")});
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AutoUpdateTest, CancellingTheDownloadMidWayLeavesNoFile)
{
    Risposta("2021", "11.02");
    // 16 MiB so the download is still running when the first progress event with bytes arrives and
    // cancels it.
    constexpr std::size_t dimensione = 16 * 1024 * 1024;
    server.route("HEAD", kInstallatore, ScriptedAnswer::generated(dimensione));
    server.route("GET", kInstallatore, ScriptedAnswer::generated(dimensione));
    qint64 annullatoA = -1;
    {
        TAutoUpdateForm form;
        QObject::connect(&form, &TAutoUpdateForm::Avanzamento, [&](qint64 ricevuti, qint64) {
            // annullatoA below zero means no cancel yet; the click is issued once, from inside the
            // progress signal, in the middle of the download.
            if (ricevuti > 0 && annullatoA < 0) {
                annullatoA = ricevuti;
                dialoghi.setNextAnswer(ui::Button::Ok);
                form.cxButtonANNULLA->click();
            }
        });
        Controlla(form);
        form.cxButtonAVANTI->click();
        EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Annullare il download del service pack?")});
        // The cancel question opens with focus on Cancel, so an Enter press does not abort the
        // download.
        EXPECT_EQ(dialoghi.messages().first().focus, ui::Button::Cancel);
        EXPECT_EQ(form.Risultato, QStringLiteral("ANNULLAOP"));
        EXPECT_FALSE(form.InDownload);
        EXPECT_NE(form.PageControl->currentIndex(), 2);
    }
    EXPECT_GT(annullatoA, 0);
    // Cancelled strictly between the first byte and the full size, and the partial file was not
    // kept.
    EXPECT_LT(annullatoA, qint64(dimensione));
    EXPECT_TRUE(QDir(bin).entryList(QDir::Files).isEmpty());
}

TEST_F(AutoUpdateTest, CancelOnPageOneAsksEvenBeforeADownload)
{
    Risposta("2021", "11.02");
    Pubblica("x", chiavi.Firma("x"));
    TAutoUpdateForm form;
    Controlla(form);
    // Refused: the wizard stays.
    dialoghi.setNextAnswer(ui::Button::Cancel);
    form.cxButtonANNULLA->click();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Annullare il download del service pack?"));
    EXPECT_TRUE(form.Risultato.isEmpty());
    dialoghi.setNextAnswer(ui::Button::Ok);
    form.cxButtonANNULLA->click();
    EXPECT_EQ(form.Risultato, QStringLiteral("ANNULLAOP"));

    // Outside page 1 "Annulla" just closes, with an empty result.
    TAutoUpdateForm altro;
    dialoghi.clear();
    altro.cxButtonANNULLA->click();
    EXPECT_TRUE(altro.Risultato.isEmpty());
    EXPECT_TRUE(dialoghi.messages().isEmpty());
}

TEST_F(AutoUpdateTest, AServerErrorOnTheDownloadIsShownAndNothingIsKept)
{
    Risposta("2021", "11.02");
    server.route("HEAD", kInstallatore, ScriptedAnswer::generated(4096));
    // HEAD succeeds with 4096 bytes, so the offer is made; only the download itself fails.
    server.route("GET", kInstallatore, ScriptedAnswer::text(500, "guasto", "text/plain"));
    TAutoUpdateForm form;
    Controlla(form);
    form.cxButtonAVANTI->click();
    // Exactly one error dialog; the wizard drops back to page 1 with the download flag cleared and
    // nothing saved.
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.messages().first().icon, ui::Icon::Error);
    EXPECT_EQ(form.PageControl->currentIndex(), 1);
    EXPECT_FALSE(form.InDownload);
    EXPECT_TRUE(QDir(bin).entryList(QDir::Files).isEmpty());
    // "Annulla" still works.
    dialoghi.setNextAnswer(ui::Button::Ok);
    form.cxButtonANNULLA->click();
    EXPECT_EQ(form.Risultato, QStringLiteral("ANNULLAOP"));
}

TEST_F(AutoUpdateTest, EseguiAutoUpdateHandsBackTheResultOfTheModalWizard)
{
    Risposta("2021", "11.01");
    bool suggerimento = false;
    // Runs once the modal wizard is up; it reads whether the disable option is visible, runs the
    // check, then closes through the button that now reads "Fine".
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TAutoUpdateForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        suggerimento = !form->LabelDisattiva->isHidden();
        form->cxButtonAVANTI->click();
        form->cxButtonANNULLA->click(); // "Fine"
    });
    // The argument true makes the wizard show the disable label, and the matching version 11.01
    // ends the wizard with NOUPDATE.
    EXPECT_EQ(EseguiAutoUpdate(true), QStringLiteral("NOUPDATE"));
    EXPECT_TRUE(suggerimento);
}

} // namespace
