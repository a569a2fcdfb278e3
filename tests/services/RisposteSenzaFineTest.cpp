// Servers that keep sending: every reply the program reads into memory, from
// the update service, the support service and the FTP space, ends at its cap
// with the same message, and the memory held stays bounded.

#include "ApriDocumentoDaWebForm.h"
#include "AssistenzaForm.h"
#include "AutoUpdateForm.h"
#include "FtpsTestServer.h"
#include "RecordingHttpsServer.h"
#include "Settaggi.h"
#include "TabellaChiave.h"
#include "TestSupport.h"
#include "net/Net.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>

namespace {

using fakes::ScriptedAnswer;

const std::string kPaginaAssistenza = "/vramtbin/insertticket.aspx";
constexpr qint64 kMegabyte = 1024 * 1024;

// A value of the process's status, in KB ("VmRSS", "VmHWM").
qint64 StatoProcesso(const QByteArray& voce)
{
    for (const QByteArray& riga : testsupport::readAll(QStringLiteral("/proc/self/status")).split('\n'))
        if (riga.startsWith(voce + ':'))
            return riga.mid(voce.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// How far the resident memory rose above where it stood when made.
class PiccoDiMemoria {
public:
    PiccoDiMemoria()
    {
        // "5" sets the peak back to the memory in use now.
        QFile azzera(QStringLiteral("/proc/self/clear_refs"));
        m_azzerato = azzera.open(QIODevice::WriteOnly) && azzera.write("5") == 1;
        m_inizio = StatoProcesso("VmRSS");
    }
    bool valido() const { return m_azzerato && m_inizio > 0; }
    qint64 crescitaMB() const { return (StatoProcesso("VmHWM") - m_inizio) / 1024; }

private:
    bool m_azzerato = false;
    qint64 m_inizio = -1;
};

class RisposteSenzaFineTest : public ::testing::Test, protected testsupport::RegistroECasa {
protected:
    fakes::RecordingHttpsServer servizio;
    std::unique_ptr<fakes::FtpsTestServer> ftp;
    QTemporaryDir spazio;
    ui::ScriptedDialogs dialoghi;

    void SetUp() override
    {
        ASSERT_TRUE(pronte());
        for (const char* c : {"sistema", "temp", "programma"})
            ASSERT_TRUE(QDir().mkpath(Percorso(c)));
        Settaggi::SystemPath = Percorso("sistema");
        Settaggi::TempPath = Percorso("temp");
        Settaggi::BinPath = Percorso("programma");
        // Whatever is asked, a 200 whose body never ends.
        servizio.setFallback([](const fakes::RecordedRequest&) { return ScriptedAnswer::endlessBody(200); });
        std::string errore;
        ASSERT_TRUE(servizio.start(&errore)) << errore;
        ftp = std::make_unique<fakes::FtpsTestServer>(spazio.path().toStdString());
        ftp->addUser("utente", "segreta", "elr");
        ftp->setEndlessListing(true);
        ASSERT_TRUE(ftp->start(&errore)) << errore;
        // The FTP space's host and user, as remembered.
        ASSERT_TRUE(CreaTabellaChiave(Settaggi::SystemPath,
                                      {{QStringLiteral("SITO"), QString::fromStdString(ftp->hostAndPort())},
                                       {QStringLiteral("USERNAME"), QStringLiteral("utente")},
                                       {QStringLiteral("PASSWORD"), QString(), 255}}));
    }
    void TearDown() override { Settaggi::SystemPath = Settaggi::TempPath = Settaggi::BinPath = QString(); }

    QString Percorso(const char* nome) const { return radice.filePath(QString::fromUtf8(nome)); }

    void PreparaTicket(TAssistenzaForm& form, const QString& codice)
    {
        form.Impostazioni.Servizio = QString::fromStdString(servizio.baseUrl());
        form.Impostazioni.FileCA = QString::fromStdString(servizio.caFile());
        form.Impostazioni.CodiceCliente = codice;
        form.Impostazioni.EmailAssistenza = QStringLiteral("assistenza@esempio.it");
        form.Report = [] { return QStringLiteral("Sistema: prova"); };
        form.ApriIndirizzo = [](const QString&) { return 42; };
    }

public:
    // Each exchange as the user starts it; the text the user is then shown.
    QString ControlloAggiornamenti()
    {
        TAutoUpdateForm form;
        form.Impostazioni.Servizio = QString::fromStdString(servizio.baseUrl());
        form.Impostazioni.FileCA = QString::fromStdString(servizio.caFile());
        form.cxButtonAVANTI->click();
        EXPECT_EQ(form.cxButtonANNULLA->text(), QStringLiteral("Chiudi"));
        EXPECT_FALSE(form.cxButtonAVANTI->isEnabled());
        return form.LabelEsito->text();
    }
    QString RicercaCliente()
    {
        TAssistenzaForm form;
        PreparaTicket(form, QStringLiteral("LIC-1"));
        form.Cerca();
        EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaConnessione);
        EXPECT_TRUE(form.ButtonAvanti->isEnabled());
        return form.LabelConnessione->text();
    }
    QString Accesso()
    {
        TAssistenzaForm form;
        PreparaTicket(form, QString());
        form.Cerca();
        form.EditEmail->setText(QStringLiteral("utente@esempio.it"));
        form.EditPassword->setText(QStringLiteral("segreta"));
        form.ButtonAvanti->click();
        EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAccesso);
        return dialoghi.lastText();
    }
    QString InvioTicket()
    {
        servizio.enqueue("GET", kPaginaAssistenza, ScriptedAnswer::text(200, "1234|cliente@esempio.it", "text/plain"));
        TAssistenzaForm form;
        PreparaTicket(form, QStringLiteral("LIC-1"));
        form.Cerca();
        form.MemoDescrizione->setPlainText(QStringLiteral("Il programma si chiude"));
        form.ButtonAvanti->click();
        EXPECT_EQ(form.PageControl->currentIndex(), TAssistenzaForm::PaginaAllegati);
        form.ButtonInvia->click();
        EXPECT_EQ(form.result(), 0);
        EXPECT_EQ(form.MemoDescrizione->toPlainText(), QStringLiteral("Il programma si chiude"));
        return dialoghi.lastText();
    }
    QString ElencoFtp()
    {
        TApriDocumentoDaWebForm form;
        form.FileChiave = Percorso("secrets.key");
        form.FileCA = QString::fromStdString(ftp->caFile());
        form.Prepara(true, QString(), QString());
        form.EditPassword->setText(QStringLiteral("segreta"));
        form.ButtonConnetti->click();
        return dialoghi.lastText();
    }
};

TEST_F(RisposteSenzaFineTest, EveryReplyReadIntoMemoryEndsAtItsCapWithTheSameMessage)
{
    const struct {
        const char* nome;
        QString (RisposteSenzaFineTest::*prova)();
    } casi[] = {
        {"controllo aggiornamenti", &RisposteSenzaFineTest::ControlloAggiornamenti},
        {"ricerca del cliente", &RisposteSenzaFineTest::RicercaCliente},
        {"accesso al servizio di assistenza", &RisposteSenzaFineTest::Accesso},
        {"invio del ticket", &RisposteSenzaFineTest::InvioTicket},
        {"elenco di una cartella FTP", &RisposteSenzaFineTest::ElencoFtp},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        dialoghi.clear();
        const PiccoDiMemoria memoria;
        ASSERT_TRUE(memoria.valido());
        const QString mostrato = (this->*c.prova)();
        EXPECT_TRUE(mostrato.contains(net::kReplyTooLong)) << mostrato.toStdString();
        EXPECT_LT(memoria.crescitaMB(), 100);
    }
    // Every exchange reached its server.
    EXPECT_GE(servizio.requestCount(), 4u);
}

} // namespace
