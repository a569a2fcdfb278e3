// The support ticket wizard, its consent dialog and remote assistance, against
// the recording HTTPS fake.

#include "AssistenzaForm.h"
#include "AssistenzaRemota.h"
#include "ConsensoTicketForm.h"
#include "RecordingHttpsServer.h"
#include "Settaggi.h"
#include "TabellaChiave.h"
#include "TestSupport.h"
#include "TicketAssistenza.h"
#include "tables/FileLock.h"
#include "tables/Tables.h"
#include "ui/ScriptedDialogs.h"
#include "zip/Zip.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using fakes::ScriptedAnswer;
using namespace tables;

// Every request goes to this page; the mode travels as a query parameter.
const std::string kPagina = "/vramtbin/insertticket.aspx";
// What form.Report returns; it must appear in the problem text and in the mail body.
const QString kReport = QStringLiteral("Sistema: prova\r\nMemoria: 8 GB");

// One multipart part: the name from its name="..." header, the raw header block and the body
// bytes.
struct Parte {
    std::string nome;
    std::string intestazioni;
    std::string contenuto;
};

// The parts of a multipart body, in their order.
std::vector<Parte> Parti(const fakes::RecordedRequest& richiesta)
{
    const std::string tipo = richiesta.header("Content-Type");
    // Takes everything after "boundary=" (9 characters) and adds the "--" that delimiter lines
    // start with.
    const std::string confine = "--" + tipo.substr(tipo.find("boundary=") + 9);
    std::vector<Parte> parti;
    const std::string& corpo = richiesta.body;
    size_t inizio = corpo.find(confine);
    while (inizio != std::string::npos) {
        inizio += confine.size();
        // A delimiter followed by "--" closes the body.
        if (corpo.compare(inizio, 2, "--") == 0)
            break;
        // Skips the CRLF that ends the delimiter line.
        inizio += 2;
        // A part's body ends at the CRLF before the next delimiter, since that CRLF belongs to the
        // delimiter.
        const size_t fine = corpo.find("\r\n" + confine, inizio);
        // The headers end at the first blank line after the delimiter.
        const size_t vuota = corpo.find("\r\n\r\n", inizio);
        if (fine == std::string::npos || vuota == std::string::npos)
            break;
        Parte p;
        p.intestazioni = corpo.substr(inizio, vuota - inizio);
        p.contenuto = corpo.substr(vuota + 4, fine - vuota - 4);
        // +6 skips `name="` itself.
        const size_t nome = p.intestazioni.find("name=\"") + 6;
        p.nome = p.intestazioni.substr(nome, p.intestazioni.find('"', nome) - nome);
        parti.push_back(p);
        // +2 skips the CRLF, leaving inizio at the next "--" delimiter.
        inizio = fine + 2;
    }
    return parti;
}

// radice, used by Percorso, comes from the base, and SetUp asserts the base's pronte() before
// anything else.
class AssistenzaTest : public ::testing::Test, protected testsupport::RegistroECasa {
protected:
    ui::ScriptedDialogs dialoghi;
    fakes::RecordingHttpsServer server;
    // indirizziAperti records what ApriIndirizzo received, consensi counts consent requests, and
    // consenso is the next answer, which a test may switch between sends.
    QStringList indirizziAperti;
    int consensi = 0;
    bool consenso = true;

    void SetUp() override
    {
        ASSERT_TRUE(pronte());
        for (const char* c : {"sistema", "temp", "programma", "allegati/a", "allegati/b"})
            ASSERT_TRUE(QDir().mkpath(Percorso(c)));
        Settaggi::SystemPath = Percorso("sistema");
        Settaggi::TempPath = Percorso("temp");
        Settaggi::BinPath = Percorso("programma");
        std::string errore;
        ASSERT_TRUE(server.start(&errore)) << errore;
        // These studio fields reappear in the problem text the ticket sends.
        ASSERT_TRUE(CreaTabellaChiave(Settaggi::SystemPath, {{QStringLiteral("INDIRIZZO"), QStringLiteral("Via Roma 1")},
                                                             {QStringLiteral("CITTA"), QStringLiteral("Roma")},
                                                             {QStringLiteral("PROVINCIA"), QStringLiteral("RM")},
                                                             {QStringLiteral("TELEFONO"), QStringLiteral("06 1234")},
                                                             {QStringLiteral("EMAIL"), QStringLiteral("studio@esempio.it")}}));
    }
    void TearDown() override { Settaggi::SystemPath = Settaggi::TempPath = Settaggi::BinPath = QString(); }

    QString Percorso(const char* nome) const { return radice.filePath(QString::fromUtf8(nome)); }

    void Prepara(TAssistenzaForm& form, const QString& codice)
    {
        // The fake's base URL and CA file, so the HTTPS calls reach it and its certificate is
        // accepted.
        form.Impostazioni.Servizio = QString::fromStdString(server.baseUrl());
        form.Impostazioni.FileCA = QString::fromStdString(server.caFile());
        form.Impostazioni.CodiceCliente = codice;
        form.Impostazioni.EmailAssistenza = QStringLiteral("assistenza@esempio.it");
        // The ticket must only ever ask the non-remote consent; each request is counted and
        // answered with consenso.
        form.Consenso = [this](bool remota) {
            EXPECT_FALSE(remota);
            ++consensi;
            return consenso;
        };
        // The comma operator records the address and returns 42 as the callback's result.
        form.ApriIndirizzo = [this](const QString& indirizzo) { return indirizziAperti << indirizzo, 42; };
        form.Report = [] { return kReport; };
    }
    // A known customer, the description typed, the attachments page reached.
    void FinoAgliAllegati(TAssistenzaForm& form)
    {
        // A lookup answer of code and email separated by "|", which the form turns into
        // CodiceSelvane and EmailCliente.
        server.enqueue("GET", kPagina, ScriptedAnswer::text(200, "1234|cliente@esempio.it", "text/plain"));
        Prepara(form, QStringLiteral("LIC-1"));
        form.Cerca();
        ASSERT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaDescrizione);
        form.MemoDescrizione->setPlainText(QStringLiteral("Il programma si chiude"));
        form.ButtonAvanti->click();
        ASSERT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAllegati);
        // Cleared so the tests below count only the requests of the send.
        server.clearJournal();
    }
    QString Allegato(const char* nome, const QByteArray& contenuto) const
    {
        const QString percorso = Percorso(nome);
        EXPECT_TRUE(testsupport::writeAll(percorso, contenuto));
        return percorso;
    }
    // The files inside the "allegato" part of the last ticket.
    QMap<QString, QByteArray> FileAllegati(const std::vector<Parte>& parti) const
    {
        QMap<QString, QByteArray> file;
        for (const Parte& p : parti) {
            if (p.nome != "allegato")
                continue;
            const QString zip = Percorso("ricevuto.zip");
            const QString cartella = Percorso("ricevuto");
            QDir().mkpath(cartella);
            testsupport::writeAll(zip, QByteArray::fromStdString(p.contenuto));
            EXPECT_TRUE(zipio::unpackArchive(zip, cartella));
            for (const QString& nome : QDir(cartella).entryList(QDir::Files))
                file[nome] = testsupport::readAll(QDir(cartella).filePath(nome));
        }
        return file;
    }
};

TEST_F(AssistenzaTest, LookupDecidesBetweenDescriptionAndLoginPage)
{
    {
        TAssistenzaForm form;
        Prepara(form, QString());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Creazione ticket di assistenza tecnica"));
        EXPECT_EQ(form.ButtonAvanti->text(), QStringLiteral("&Connetti"));
        EXPECT_FALSE(form.ButtonAvanti->isEnabled());
        // With no customer code, the login page comes up without any request.
        form.Cerca();
        EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAccesso);
        EXPECT_EQ(form.ButtonAvanti->text(), QStringLiteral("&Login"));
        EXPECT_EQ(server.requestCount(), 0u);
    }
    // Both answers mean the code alone is not enough, so the login page is shown with no way back.
    for (const char* risposta : {"PIULICENZE", "NOLICENZA"}) {
        server.enqueue("GET", kPagina, ScriptedAnswer::text(200, risposta, "text/plain"));
        TAssistenzaForm form;
        Prepara(form, QStringLiteral("A&B 1"));
        form.Cerca();
        EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAccesso) << risposta;
        EXPECT_FALSE(form.ButtonIndietro->isEnabled());
    }
    // Checked on the second request: "A&B 1" is percent-encoded as A%26B%201.
    EXPECT_EQ(server.journal().back().target, kPagina + "?mode=licenza&licenza=A%26B%201");

    server.enqueue("GET", kPagina, ScriptedAnswer::text(500, "errore", "text/plain"));
    TAssistenzaForm form;
    Prepara(form, QStringLiteral("LIC-1"));
    form.Cerca();
    // An HTTP 500 shows the connection page with the button still enabled, so the user can try
    // again.
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaConnessione);
    EXPECT_EQ(form.LabelConnessione->text(), QStringLiteral("Connessione non disponibile"));
    EXPECT_TRUE(form.ButtonAvanti->isEnabled());
    // "&Connetti" tries again.
    server.enqueue("GET", kPagina, ScriptedAnswer::text(200, "1234|cliente@esempio.it", "text/plain"));
    form.ButtonAvanti->click();
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaDescrizione);
    EXPECT_EQ(form.CodiceSelvane, 1234);
    EXPECT_EQ(form.EmailCliente, QStringLiteral("cliente@esempio.it"));
    EXPECT_EQ(form.EditEmailContatto->text(), QStringLiteral("cliente@esempio.it"));
    EXPECT_EQ(form.ButtonAvanti->text(), QStringLiteral("A&vanti"));
    EXPECT_FALSE(form.ButtonIndietro->isEnabled());

    // An empty description stays.
    form.ButtonAvanti->click();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato."));
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaDescrizione);
}

TEST_F(AssistenzaTest, LoginSendsCredentialsEncodedInTheBodyOnly)
{
    TAssistenzaForm form;
    Prepara(form, QString());
    form.Cerca();
    form.EditEmail->setText(QStringLiteral("utente+1@esempio.it"));
    form.EditPassword->setText(QStringLiteral("a&b=c%d e+f"));
    server.enqueue("POST", kPagina, ScriptedAnswer::text(200, "NOLOGIN", "text/plain"));
    form.ButtonAvanti->click();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Indirizzo email o password non validi."));
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAccesso);
    const fakes::RecordedRequest login = server.journal().back();
    EXPECT_EQ(login.target, kPagina + "?mode=login");
    // Form encoding turns "+" into %2B, "@" into %40 and a space into %20, never "+"; the password
    // travels only in the body.
    EXPECT_EQ(login.body, "email=utente%2B1%40esempio.it&password=a%26b%3Dc%25d%20e%2Bf");
    EXPECT_EQ(login.target.find("password"), std::string::npos);

    server.enqueue("POST", kPagina, ScriptedAnswer::text(500, "", "text/plain"));
    form.ButtonAvanti->click();
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAccesso);

    server.enqueue("POST", kPagina, ScriptedAnswer::text(200, "cliente 12,6", "text/plain"));
    form.ButtonAvanti->click();
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaDescrizione);
    // An answer carrying 12,6 after the name is expected to give 13, and the customer email is the
    // one used to log in.
    EXPECT_EQ(form.CodiceSelvane, 13);
    EXPECT_EQ(form.EmailCliente, QStringLiteral("utente+1@esempio.it"));
}

TEST_F(AssistenzaTest, TicketWithoutAttachmentsNeedsNoConsentAndSendsFieldsInOrder)
{
    TAssistenzaForm form;
    FinoAgliAllegati(form);
    form.EditEmailContatto->setText(QStringLiteral("contatto@esempio.it"));
    EXPECT_TRUE(form.ButtonInvia->isEnabled());
    server.enqueue("POST", kPagina, ScriptedAnswer::text(200, "OK", "text/plain"));
    form.ButtonInvia->click();
    // Without attachments no consent is asked.
    EXPECT_EQ(consensi, 0);
    ASSERT_EQ(server.requestCount(), 1u);
    const fakes::RecordedRequest ticket = server.journal().back();
    EXPECT_EQ(ticket.target, kPagina + "?mode=insert");
    const std::vector<Parte> parti = Parti(ticket);
    std::vector<std::string> nomi;
    for (const Parte& p : parti)
        nomi.push_back(p.nome);
    EXPECT_EQ(nomi, (std::vector<std::string>{"email", "licenza", "codiceselvane", "prodotto", "problema"}));
    EXPECT_EQ(parti[0].contenuto, "cliente@esempio.it");
    EXPECT_EQ(parti[1].contenuto, "LIC-1");
    EXPECT_EQ(parti[2].contenuto, "1234");
    EXPECT_EQ(parti[3].contenuto, "8");
    // The problem part declares UTF-8 and 8-bit transfer, so accented text goes unchanged.
    EXPECT_NE(parti[4].intestazioni.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(parti[4].intestazioni.find("8bit"), std::string::npos);
    // The problem text is a heading line, the description, the report, then the licence and the
    // studio's address, city with province, phone and email, and last the contact email, in groups
    // separated by blank lines.
    EXPECT_EQ(QString::fromStdString(parti[4].contenuto),
              QStringLiteral("Orvilo Tarvesi v. 11.01\r\n\r\nIl programma si chiude\r\n\r\n") + kReport
                  + QStringLiteral("\r\n\r\nLIC-1\r\nVia Roma 1\r\nRoma (RM)\r\nTelefono: 06 1234\r\n"
                                   "email: studio@esempio.it\r\n\r\nemail di contatto: contatto@esempio.it"));
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Il tuo ticket è stato creato correttamente.")));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(AssistenzaTest, AttachmentsNeedConsentAndGoInOneArchive)
{
    TAssistenzaForm form;
    FinoAgliAllegati(form);
    EXPECT_TRUE(form.GrigliaAllegati->isHidden());
    form.AggiungiFile(Allegato("allegati/a/nota.txt", "prima nota"));
    form.AggiungiFile(Allegato("allegati/b/nota.txt", "seconda nota"));
    form.AggiungiFile(Allegato("allegati/log.txt", "registro"));
    const QString bloccato = Allegato("allegati/bloccato.db", "in uso");
    form.AggiungiFile(bloccato);
    // A path missing when added is not counted, so seven calls give six rows.
    form.AggiungiFile(Percorso("allegati/manca.txt"));
    form.AggiungiFile(Allegato("allegati/vuoto.txt", QByteArray()));
    form.AggiungiFile(Allegato("allegati/sparito.txt", "poi cancellato"));
    EXPECT_EQ(form.Allegati().size(), 6);
    // Removed after it was added, so only the send finds it gone.
    QFile::remove(Percorso("allegati/sparito.txt"));
    EXPECT_FALSE(form.GrigliaAllegati->isHidden());
    EXPECT_TRUE(form.LabelTrascina->isHidden());

    // The file gone since it was added is named and left out; refused consent: nothing is packed or sent.
    consenso = false;
    form.ButtonInvia->click();
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Il file ") + Percorso("allegati/sparito.txt")
                                            + QStringLiteral(" non esiste più: non verrà allegato al ticket.")});
    // The vanished file is dropped from the list before consent is asked.
    EXPECT_EQ(form.Allegati().size(), 5);
    EXPECT_EQ(consensi, 1);
    EXPECT_EQ(server.requestCount(), 0u);

    consenso = true;
    // Another program holds the file through SharedFileLock while the ticket is packed.
    tables::SharedFileLock altroProgramma(bloccato);
    ASSERT_TRUE(altroProgramma.held());
    server.enqueue("POST", kPagina, ScriptedAnswer::text(200, "OK", "text/plain"));
    form.ButtonInvia->click();
    ASSERT_EQ(server.requestCount(), 1u);
    const std::vector<Parte> parti = Parti(server.journal().back());
    ASSERT_EQ(parti.back().nome, "allegato");
    EXPECT_NE(parti.back().intestazioni.find("application/octet-stream"), std::string::npos);
    EXPECT_NE(parti.back().intestazioni.find("filename=\"TICKET_"), std::string::npos);
    const QMap<QString, QByteArray> file = FileAllegati(parti);
    // The locked file is left out without a word; an empty one goes.
    EXPECT_EQ(file.keys(),
              (QStringList{QStringLiteral("log.txt"), QStringLiteral("nota.txt"), QStringLiteral("vuoto.txt")}));
    EXPECT_EQ(file.value(QStringLiteral("nota.txt")), QByteArray("prima nota"));
    // Nothing of the ticket stays in the temporary folder.
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Removing a row asks first.
    dialoghi.setNextAnswer(ui::Button::Yes);
    // Elimina acts on the selected row and removes it once the question is answered "Yes".
    form.GrigliaAllegati->setCurrentCell(0, 1);
    form.Elimina();
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Eliminare il file ")));
    EXPECT_EQ(form.Allegati().size(), 4);
}

TEST_F(AssistenzaTest, AttachmentsThatAreAllGoneOrHeldSendNoEmptyArchive)
{
    TAssistenzaForm form;
    FinoAgliAllegati(form);
    form.AggiungiFile(Allegato("allegati/uno.txt", "1"));
    form.AggiungiFile(Allegato("allegati/due.txt", "2"));
    QFile::remove(Percorso("allegati/uno.txt"));
    QFile::remove(Percorso("allegati/due.txt"));
    server.enqueue("POST", kPagina, ScriptedAnswer::text(200, "OK", "text/plain"));
    form.ButtonInvia->click();
    // Several vanished files are named in a single message.
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("I file seguenti non esistono più:\r\n")
                                            + Percorso("allegati/uno.txt") + QStringLiteral("\r\n")
                                            + Percorso("allegati/due.txt")
                                            + QStringLiteral("\r\n\r\nNon verranno allegati al ticket.")});
    // Nothing is sent: the page stays, for other files or for sending without.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAllegati);
    EXPECT_TRUE(form.ButtonInvia->isEnabled());
    EXPECT_EQ(form.result(), 0);
    form.ButtonInvia->click();
    // Nothing left to attach: no consent is asked and no "allegato" part goes.
    EXPECT_EQ(consensi, 0);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(Parti(server.journal().back()).back().nome, "problema");
    // Once the list is empty the grid is hidden again.
    EXPECT_TRUE(form.GrigliaAllegati->isHidden());

    TAssistenzaForm altro;
    FinoAgliAllegati(altro);
    const QString bloccato = Allegato("allegati/bloccato.db", "in uso");
    altro.AggiungiFile(bloccato);
    tables::SharedFileLock altroProgramma(bloccato);
    ASSERT_TRUE(altroProgramma.held());
    server.enqueue("POST", kPagina, ScriptedAnswer::text(200, "OK", "text/plain"));
    altro.ButtonInvia->click();
    // The locked file still existed, so consent is asked, but the archive would be empty and no
    // "allegato" part is sent.
    EXPECT_EQ(consensi, 1);
    EXPECT_EQ(Parti(server.journal().back()).back().nome, "problema");
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AssistenzaTest, ArchiveSizeLimitAndFailedSendOfferTheMail)
{
    // A file whose archive is exactly the limit: adjusted until the packed size matches.
    const QString dati = Percorso("allegati/dati.bin");
    const QString prova = Percorso("prova.zip");
    // Starts 200 bytes under the limit to leave room for the archive's overhead.
    qint64 lunghezza = kDimensioneMassimaTicket - 200;
    QByteArray contenuto;
    for (int giro = 0; giro < 6; ++giro) {
        contenuto.resize(lunghezza);
        // Reseeded with 7 each round, so each round's data is the same; random data hardly
        // compresses, so the archive size follows the length almost byte for byte and each round
        // closes the gap.
        QRandomGenerator generatore(7);
        generatore.fillRange(reinterpret_cast<quint32*>(contenuto.data()), int(lunghezza / 4));
        ASSERT_TRUE(testsupport::writeAll(dati, contenuto));
        ASSERT_TRUE(zipio::packArchive(prova, {{dati, QStringLiteral("dati.bin")}}));
        const qint64 differenza = kDimensioneMassimaTicket - QFileInfo(prova).size();
        if (differenza == 0)
            break;
        lunghezza += differenza;
    }
    ASSERT_EQ(QFileInfo(prova).size(), kDimensioneMassimaTicket);
    QFile::remove(prova);
    server.setBodyLimit(4096);

    TAssistenzaForm form;
    FinoAgliAllegati(form);
    form.AggiungiFile(dati);
    server.enqueue("POST", kPagina, ScriptedAnswer::text(500, "errore", "text/plain"));
    // "Yes" to the mail question offered after the failed send.
    dialoghi.setNextAnswer(ui::Button::Yes);
    form.ButtonInvia->click();
    ASSERT_EQ(server.requestCount(), 1u);
    // An archive of exactly the limit is accepted; the whole body is larger because it also
    // carries the other parts.
    EXPECT_GT(server.journal().back().bodySize, std::size_t(kDimensioneMassimaTicket));
    // The failure asks about the mail, which carries subject and report encoded.
    EXPECT_EQ(dialoghi.lastText(),
              QStringLiteral("Errore in fase di creazione del ticket. La richiesta di assistenza NON è stata inviata."
                             "\r\n\r\nSi desidera inviare una mail all'indirizzo assistenza@esempio.it?"));
    EXPECT_EQ(dialoghi.messages().last().focus, ui::Button::No);
    ASSERT_EQ(indirizziAperti.size(), 1);
    // The mailto address carries the encoded subject with the licence code and the report as body,
    // CRLFs as %0D%0A.
    EXPECT_EQ(indirizziAperti[0],
              QStringLiteral("mailto:assistenza@esempio.it?subject=Richiesta%20assistenza%20per%20Orvilo%20Tarvesi%20v."
                             "%2011.01%20%28licenza%20LIC-1%29&body=Sistema%3A%20prova%0D%0AMemoria%3A%208%20GB"));
    EXPECT_TRUE(form.ButtonInvia->isEnabled());
    EXPECT_TRUE(form.ButtonAnnulla->isEnabled());
    EXPECT_EQ(form.result(), 0);

    // One byte more is refused before anything is sent.
    contenuto.append('x');
    ASSERT_TRUE(testsupport::writeAll(dati, contenuto));
    server.clearJournal();
    form.ButtonInvia->click();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("La dimensione del file creato è superiore alla "
                                                              "dimensione massima consentita di 16 Mb."
                                                              "\r\n\r\nIl ticket di assistenza non verrà creato")))
        << dialoghi.lastText().toStdString();
    EXPECT_TRUE(form.ButtonInvia->isEnabled());
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList({QStringLiteral("TICKET*")}).isEmpty());
}

TEST_F(AssistenzaTest, AnAttachmentTooLargeIsRefusedAsSoonAsItsArchivePassesTheLimit)
{
    // 20 MB that do not compress.
    QByteArray contenuto(20 * 1024 * 1024, '\0');
    // Random data from a fixed seed, 20 MiB, well over the limit once packed.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(contenuto.data()), int(contenuto.size() / 4));
    const QString grande = Allegato("allegati/grande.bin", contenuto);
    // Freed once written, as only the file is needed from here on.
    contenuto.clear();
    TAssistenzaForm form;
    FinoAgliAllegati(form);
    form.AggiungiFile(grande);
    // What lies in the temporary folder while the files are packed: the archive alone, never over the limit.
    qint64 dimensioneMassima = 0;
    QStringList altro;
    bool annulla = true;
    // Emitted while packing; each time the temporary folder may hold only TICKET_ files, never
    // larger than the limit.
    QObject::connect(&form, &TAssistenzaForm::Impacchettamento, [&](qint64) {
        for (const QFileInfo& f : QDir(Settaggi::TempPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (f.isFile() && f.fileName().startsWith(QLatin1String("TICKET_")))
                dimensioneMassima = qMax(dimensioneMassima, f.size());
            else
                altro << f.fileName();
        }
        // "&Annulla" while packing: the window is alive, and the packing stops.
        if (annulla) {
            annulla = false;
            form.ButtonAnnulla->click();
        }
    });
    form.ButtonInvia->click();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Invio annullato: la richiesta di assistenza NON è stata inviata."));
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.MemoDescrizione->toPlainText(), QStringLiteral("Il programma si chiude"));
    EXPECT_TRUE(form.ButtonInvia->isEnabled());
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Packed to the end of the limit, refused; nothing of it stays.
    form.ButtonInvia->click();
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("La dimensione del file creato è superiore alla "
                                                              "dimensione massima consentita di 16 Mb.")))
        << dialoghi.lastText().toStdString();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_GT(dimensioneMassima, 0);
    EXPECT_LE(dimensioneMassima, kDimensioneMassimaTicket);
    EXPECT_TRUE(altro.isEmpty()) << altro.join(u' ').toStdString();
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(form.ButtonInvia->isEnabled());
    EXPECT_TRUE(QFileInfo(grande).isFile());
}

TEST_F(AssistenzaTest, ASendThatGetsNoAnswerEndsWithinTheLimitOnAnnullaOrWhenTheProgramQuits)
{
    const QString kAnnullato = QStringLiteral("Invio annullato: la richiesta di assistenza NON è stata inviata.");
    {
        TAssistenzaForm form;
        FinoAgliAllegati(form);
        // A held request with a one-second stall limit ends as a failed send, and the wizard can
        // send again.
        form.Impostazioni.Limiti.stallSeconds = 1;
        server.setHolding(true);
        form.ButtonInvia->click();
        EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Errore in fase di creazione del ticket.")));
        EXPECT_TRUE(form.ButtonInvia->isEnabled());
        EXPECT_EQ(form.result(), 0);
        server.setHolding(false);
    }
    {
        // "&Annulla" stays on while the ticket goes: it stops the send, and the wizard stays with what was typed.
        TAssistenzaForm form;
        FinoAgliAllegati(form);
        form.Impostazioni.Limiti.stallSeconds = 3600;
        server.setHolding(true);
        bool annullabile = false;
        // The hook runs when the held request arrives; the queued call makes the form's thread
        // check the buttons and click "Annulla" while the send still waits.
        server.setRequestHook([&](const fakes::RecordedRequest&) {
            QMetaObject::invokeMethod(
                &form,
                [&] {
                    // While sending only "Annulla" is enabled.
                    annullabile = form.ButtonAnnulla->isEnabled() && !form.ButtonInvia->isEnabled()
                                  && !form.ButtonIndietro->isEnabled();
                    form.ButtonAnnulla->click();
                    // A second click while the send ends changes nothing.
                    form.ButtonAnnulla->click();
                },
                Qt::QueuedConnection);
        });
        form.ButtonInvia->click();
        EXPECT_TRUE(annullabile);
        EXPECT_EQ(dialoghi.lastText(), kAnnullato);
        EXPECT_EQ(form.result(), 0);
        EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAllegati);
        EXPECT_EQ(form.MemoDescrizione->toPlainText(), QStringLiteral("Il programma si chiude"));
        EXPECT_TRUE(form.ButtonInvia->isEnabled());
        // Pressed again, it closes.
        form.ButtonAnnulla->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        server.setRequestHook({});
        server.setHolding(false);
    }
    // Quitting the program ends the send, and the program's loop returns.
    TAssistenzaForm form;
    FinoAgliAllegati(form);
    form.Impostazioni.Limiti.stallSeconds = 3600;
    server.setHolding(true);
    // Quitting the application is queued as soon as the request arrives.
    server.setRequestHook([](const fakes::RecordedRequest&) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    bool tornato = false;
    // The send starts inside exec; tornato shows the click returned once the quit ended the send.
    QTimer::singleShot(0, [&] {
        form.ButtonInvia->click();
        tornato = true;
    });
    QCoreApplication::exec();
    EXPECT_TRUE(tornato);
    EXPECT_EQ(dialoghi.lastText(), kAnnullato);
    EXPECT_TRUE(QDir(Settaggi::TempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AssistenzaTest, ConsentNeedsEveryStatement)
{
    TConsensoTicketForm ticket(false);
    EXPECT_EQ(ticket.windowTitle(), QStringLiteral("Consenso al trattamento dati"));
    // The ticket consent has two statements and the remote-assistance one three; every one must be
    // checked.
    EXPECT_EQ(ticket.Dichiarazioni.size(), 2);
    TConsensoTicketForm remota(true);
    ASSERT_EQ(remota.Dichiarazioni.size(), 3);
    remota.Dichiarazioni[0]->setChecked(true);
    remota.Dichiarazioni[1]->setChecked(true);
    remota.ButtonOK->click();
    EXPECT_EQ(dialoghi.lastText(),
              QStringLiteral("Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati."));
    // With one statement unchecked, OK shows the message and the dialog stays open.
    EXPECT_EQ(remota.result(), 0);
    remota.Dichiarazioni[2]->setChecked(true);
    remota.ButtonOK->click();
    EXPECT_EQ(remota.result(), QDialog::Accepted);
}

TEST_F(AssistenzaTest, RemoteAssistanceStartsTheProgramOnlyAfterConsent)
{
    QStringList avvii;
    // Records the program and its arguments instead of starting anything, and returns 42.
    const AvvioProgramma avvia = [&](const QString& programma, const QStringList& argomenti, const QString&) {
        avvii << programma + QStringLiteral(" [") + argomenti.join(u',') + u']';
        return 42;
    };
    const QString cartella = Percorso("programma");
    // Refused consent returns false without any message.
    EXPECT_FALSE(AvviaAssistenzaRemota([](bool) { return false; }, cartella, avvia));
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    EXPECT_FALSE(AvviaAssistenzaRemota([](bool) { return true; }, cartella, avvia));
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Il programma di assistenza remota non è installato")));
    const QString programma = QDir(cartella).filePath(kProgrammaAssistenzaRemota);
    // A file that is not executable is found but cannot be started, and nothing is launched.
    ASSERT_TRUE(testsupport::writeAll(programma, "#!/bin/sh\n"));
    EXPECT_FALSE(AvviaAssistenzaRemota([](bool) { return true; }, cartella, avvia));
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Il programma di assistenza remota non può essere avviato")));
    EXPECT_TRUE(avvii.isEmpty());
    QFile::setPermissions(programma, QFile::permissions(programma) | QFileDevice::ExeOwner);
    bool remota = false;
    // After consent, asked with remota true, the program is started by absolute path with no
    // arguments.
    EXPECT_TRUE(AvviaAssistenzaRemota([&](bool r) { return remota = r, true; }, cartella, avvia));
    EXPECT_TRUE(remota);
    EXPECT_EQ(avvii, QStringList{programma + QStringLiteral(" []")});
    EXPECT_TRUE(QFileInfo(programma).isAbsolute());
}

} // namespace
