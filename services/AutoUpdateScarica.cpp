// The update wizard's exchanges with the service: the check, the download and
// the verification of the installer.

#include "AutoUpdateForm.h"
#include "CursoreAttesa.h"
#include "FirmaAggiornamento.h"
#include "Messaggi.h"
#include "RispostaAggiornamento.h"
#include "Settaggi.h"
#include "net/Net.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

namespace {

// Whole kilobytes, truncated, with the locale's digit grouping: 1,500,000 bytes gives 1464, shown
// as "1,464" in an English locale.
QString Kb(qint64 byte)
{
    return QLocale().toString(byte / 1024);
}

// Elapsed × total / received - elapsed, as hours, minutes and seconds.
QString TempoResiduo(qint64 trascorsiMs, qint64 ricevuti, qint64 totale)
{
    // Assumes ricevuti > 0. For example, 10,000 ms for 250 of 1000 bytes gives 10,000 × 1000 / 250
    // − 10,000 = 30,000 ms.
    const double residui = double(trascorsiMs) * double(totale) / double(ricevuti) - double(trascorsiMs);
    // Rounded to the nearest second and clamped to 0 through 86,399, so QTime can always show it;
    // 30,000 ms becomes "00:00:30".
    const qint64 secondi = qBound(qint64(0), qint64(residui / 1000.0 + 0.5), qint64(24 * 3600 - 1));
    return QTime(0, 0).addSecs(int(secondi)).toString(QStringLiteral("HH:mm:ss"));
}

const QString kFirmaNonValida = QStringLiteral("La firma del file di aggiornamento non è valida: il file è stato eliminato.");

} // namespace

net::Options TAutoUpdateForm::OpzioniRichiesta() const
{
    net::Options o;
    o.caFile = Impostazioni.FileCA;
    o.allowLoopbackHttp = Impostazioni.HttpLocale;
    o.limits = Impostazioni.Limiti;
    // Each request carries m_chiamata's switch, so the Interrompi from Annulla reaches whichever
    // call is running.
    o.cancel = m_chiamata.Interruttore();
    return o;
}

bool TAutoUpdateForm::Annullato() const
{
    return Risultato == RisultatoAggiornamento::Annullato;
}

void TAutoUpdateForm::CheckUpdate()
{
    CursoreAttesa attesa;
    LabelConnessione->setText(QStringLiteral("Connessione in corso"));
    // processEvents lets the label repaint and lets an Annulla click land. The Annullato check
    // after each step ends the check silently once the user has cancelled.
    QCoreApplication::processEvents();
    if (Annullato())
        return;
    // The service's own host and port answer for the connection.
    const bool raggiungibile = m_chiamata.Esegui([&] { return net::canConnect(Impostazioni.Servizio, OpzioniRichiesta()); });
    if (Annullato())
        return;
    if (!raggiungibile) {
        ConnessioneNonDisponibile();
        return;
    }
    LabelConnessione->setText(QStringLiteral("Connessione disponibile, collegamento al database in corso"));
    QCoreApplication::processEvents();
    if (Annullato())
        return;

    net::Options o = OpzioniRichiesta();
    o.userAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
    o.headers = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};
    // Three short lines.
    o.maxBytes = net::kShortAnswerBytes;
    QString servizio = Impostazioni.Servizio;
    // Every trailing slash is stripped, so the fixed path joins the service address with exactly
    // one slash.
    while (servizio.endsWith(u'/'))
        servizio.chop(1);
    const QString indirizzo = servizio + QStringLiteral("/vramtbin/update.aspx?prodotto=") + ProdottoInstallato::Codice +
                              QStringLiteral("&versione=") + ProdottoInstallato::Versione + QStringLiteral("&anno=") +
                              ProdottoInstallato::Anno;
    const net::Response r = m_chiamata.Esegui([&] { return net::get(indirizzo, o); });
    if (Annullato())
        return;
    // A body over the size limit counts as a reply the program refuses, told with the network
    // error, not as a missing connection.
    if (r.tooLong) {
        RispostaNonValida(r.error);
        return;
    }
    // A transport failure or any status other than 200 is shown as an unreachable site.
    if (!r.ok || r.status != 200) {
        ConnessioneNonDisponibile();
        return;
    }
    // The site answered: a reply the program cannot take is told as such.
    RispostaAggiornamento risposta;
    QString motivo;
    if (!LeggiRispostaAggiornamento(r.body, &risposta, &motivo)) {
        RispostaNonValida(motivo);
        return;
    }
    NuovaVersione = risposta.Versione;
    UrlDownload = risposta.UrlDownload;
    // A version equal to or older than the installed one means no update. A newer one with another
    // year is a paid upgrade. A newer one with the same year is free.
    if (ConfrontaVersioni(NuovaVersione, ProdottoInstallato::Versione) <= 0) {
        LabelEsito->setText(QStringLiteral("Nessun aggiornamento attualmente disponibile"));
        cxButtonANNULLA->setText(QStringLiteral("Fine"));
    } else if (risposta.Anno != ProdottoInstallato::Anno) {
        OffriAggiornamentoAPagamento();
    } else {
        OffriAggiornamentoGratuito();
    }
}

void TAutoUpdateForm::ConnessioneNonDisponibile()
{
    LabelConnessione->setText(QStringLiteral("Connessione non disponibile"));
    LabelEsito->setText(QStringLiteral("Impossibile stabilire il collegamento al sito"));
    cxButtonANNULLA->setText(QStringLiteral("Chiudi"));
    cxButtonAVANTI->setEnabled(false);
}

void TAutoUpdateForm::RispostaNonValida(const QString& motivo)
{
    LabelConnessione->setText(QStringLiteral("Risposta del sito non valida"));
    LabelEsito->setText(motivo);
    cxButtonANNULLA->setText(QStringLiteral("Chiudi"));
    cxButtonAVANTI->setEnabled(false);
}

void TAutoUpdateForm::OffriAggiornamentoAPagamento()
{
    LabelEsito->setText(QStringLiteral("E' disponibile un aggiornamento a pagamento alla v. ") + NuovaVersione);
    cxButtonAVANTI->hide();
    cxButtonANNULLA->setText(QStringLiteral("Chiudi"));
    MostraSuggerimento(PanelSuggerimento1, QStringLiteral("Contattare Tessivar per conoscere le modalità di upgrade"), true);
    MostraSuggerimento(PanelSuggerimento2, Impostazioni.Contatti, true);
}

void TAutoUpdateForm::OffriAggiornamentoGratuito()
{
    LabelEsito->setText(QStringLiteral("E' disponibile un aggiornamento gratuito alla versione ") + NuovaVersione);
    // The HEAD request only asks for the size. If it fails, the offer still stands and the size
    // reads "non disponibile".
    const net::Response r = m_chiamata.Esegui([&] { return net::head(UrlDownload, OpzioniRichiesta()); });
    if (Annullato())
        return;
    // A missing or zero length is treated as unknown, -1, so neither the progress bar nor maxBytes
    // relies on it.
    m_dimensione = r.success() && r.contentLength > 0 ? r.contentLength : -1;
    LabelDimensione->setText(QStringLiteral("Dimensione del file: ") +
                             (m_dimensione >= 0 ? Kb(m_dimensione) + QStringLiteral(" Kb.") : QStringLiteral("non disponibile")));
    cxButtonAVANTI->setEnabled(true);
    cxButtonNOVITA->show();
    MostraSuggerimento(PanelSuggerimento1,
                       QStringLiteral("Premere <b>Avanti</b> per iniziare il download degli aggiornamenti disponibili."),
                       false);
    MostraSuggerimento(PanelSuggerimento2, QStringLiteral("Premere <b>Novità</b> per visualizzare le migliorie introdotte."),
                       false);
}

void TAutoUpdateForm::Scarica()
{
    // Checked before anything changes, so a bad folder leaves the page and buttons as they were.
    if (Settaggi::BinPath.isEmpty() || !QFileInfo(Settaggi::BinPath).isDir()) {
        MessaggioErrore(QStringLiteral("Cartella del programma non valida: impossibile salvare il service pack"));
        return;
    }
    InDownload = true;
    PanelStato->show();
    cxButtonAVANTI->setEnabled(false);
    cxButtonNOVITA->setEnabled(false);
    FileSetup = QDir(Settaggi::BinPath).filePath(NomeFileSetup(NuovaVersione));
    InizioDownload = QTime::currentTime();
    // With an unknown size the maximum is 0, which makes QProgressBar show a busy indicator until
    // a total arrives.
    ProgressBar->setMaximum(m_dimensione > 0 ? int(m_dimensione / 1024) : 0);
    ProgressBar->setValue(0);

    net::Options o = OpzioniRichiesta();
    o.progress = [this](qint64 ricevuti, qint64 totale) { return AggiornaAvanzamento(ricevuti, totale); };
    // The installer is no longer than the size announced.
    if (m_dimensione > 0)
        o.maxBytes = m_dimensione;
    const QString fileFirma = FileSetup + QStringLiteral(".sig");
    // A signature left by an earlier download is deleted first, so it can never verify the new
    // installer.
    QFile::remove(fileFirma);
    const net::Response r = m_chiamata.Esegui([&] { return net::download(UrlDownload, FileSetup, o); });
    // The detached signature travels beside the installer, which is checked as soon as it arrived: a file cut
    // short, or not the maker's, is never announced nor left for a manual install.
    bool firmato = false;
    if (r.success() && !Annullato()) {
        net::Options f = OpzioniRichiesta();
        f.maxBytes = kLunghezzaFirmaAggiornamento;
        const net::Response firma =
            m_chiamata.Esegui([&] { return net::download(UrlDownload + QStringLiteral(".sig"), fileFirma, f); });
        // Verification runs only when both files arrived and the user did not cancel; otherwise
        // firmato stays false.
        firmato = firma.success() && !Annullato()
                  && VerificaFirmaFile(FileSetup, fileFirma, Impostazioni.ChiavePubblica, nullptr);
    }
    InDownload = false;
    // On cancel the installer is deleted here only when its download had completed; the signature
    // file is always deleted.
    if (r.cancelled || Annullato()) {
        if (r.success())
            QFile::remove(FileSetup);
        QFile::remove(fileFirma);
        return;
    }
    if (!r.success() || !firmato) {
        if (r.success()) {
            QFile::remove(FileSetup);
            QFile::remove(fileFirma);
        }
        // Nothing is being downloaded any more; the download can be tried again.
        PanelStato->hide();
        // The message gives the transport error, the HTTP status of a refused download, or the
        // signature text when only the check failed.
        MessaggioErrore(!r.success() ? (r.ok ? QStringLiteral("Errore durante il download del service pack: HTTP %1")
                                                   .arg(r.status)
                                             : r.error)
                                     : kFirmaNonValida);
        cxButtonAVANTI->setEnabled(true);
        cxButtonNOVITA->setEnabled(true);
        return;
    }
    const qint64 totale = QFileInfo(FileSetup).size();
    // The final bar uses the file's real size; qMax(1, …) keeps the maximum above 0 for a file
    // under 1 KB, so the bar shows full, not busy.
    ProgressBar->setMaximum(qMax(1, int(totale / 1024)));
    ProgressBar->setValue(ProgressBar->maximum());
    // The line is rewritten as finished, with 00:00:00 left.
    LabelStato->setText(QStringLiteral("Download in corso (") + Kb(totale) + QStringLiteral(" Kb. di ") + Kb(totale) +
                        QStringLiteral(" Kb.) - ") + QTime(0, 0).toString(QStringLiteral("HH:mm:ss")) +
                        QStringLiteral(" al termine"));
    LabelFileSalvato->setText(QStringLiteral("Il file è stato salvato in: ") + FileSetup);
    cxButtonAVANTI->setEnabled(true);
    MostraPagina(2);
}

bool TAutoUpdateForm::AggiornaAvanzamento(qint64 ricevuti, qint64 totale)
{
    // Events arriving outside a download leave the display alone but still report a cancel.
    if (InDownload) {
        if (totale <= 0)
            totale = qMax<qint64>(0, m_dimensione);
        if (totale > 0 && ProgressBar->maximum() != int(totale / 1024))
            ProgressBar->setMaximum(int(totale / 1024));
        ProgressBar->setValue(int(qMin(ricevuti, qMax(totale, ricevuti)) / 1024));
        QString testo = QStringLiteral("Download in corso (") + Kb(ricevuti) + QStringLiteral(" Kb. di ") + Kb(totale) +
                        QStringLiteral(" Kb.)");
        // The time left means something only once bytes arrived against a known total.
        if (ricevuti > 0 && totale > 0)
            testo += QStringLiteral(" - ") + TempoResiduo(InizioDownload.msecsTo(QTime::currentTime()), ricevuti, totale) +
                     QStringLiteral(" al termine");
        LabelStato->setText(testo);
        // Emitted only after the labels and bar show the new figures.
        emit Avanzamento(ricevuti, totale);
    }
    // Returning false stops the transfer as soon as Annulla has set the result.
    return Risultato != RisultatoAggiornamento::Annullato;
}

void TAutoUpdateForm::Installa()
{
    const QString fileFirma = FileSetup + QStringLiteral(".sig");
    // The signature is checked again at install time, because the installer sat in the program
    // folder between the download and this click.
    const bool valida = VerificaFirmaFile(FileSetup, fileFirma, Impostazioni.ChiavePubblica, nullptr);
    // The signature file is deleted either way; only a verified installer remains.
    QFile::remove(fileFirma);
    if (!valida) {
        QFile::remove(FileSetup);
        MessaggioErrore(kFirmaNonValida);
        // The caller gets Annullato; the destructor's cleanup then finds both files already gone.
        Risultato = RisultatoAggiornamento::Annullato;
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Only a verified installer may run.
    QFile::setPermissions(FileSetup, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The installer's path goes back to the caller, which runs it after the dialog is accepted.
    Risultato = FileSetup;
    QDialog::done(QDialog::Accepted);
}
