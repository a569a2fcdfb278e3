#include "TicketAssistenza.h"

#include "tables/FileLock.h"
#include "tables/Table.h"
#include "zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString Codificato(const QString& testo)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(testo));
}

} // namespace

QString NomeArchivioTicket(const QString& cartellaTemp, const QDateTime& quando)
{
    return QDir(cartellaTemp).filePath(QStringLiteral("TICKET_") + quando.toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"))
                                       + QStringLiteral(".ZIP"));
}

void PulisciTicket(const QString& cartellaTemp)
{
    QDir cartella(cartellaTemp);
    for (const QString& nome : cartella.entryList(QDir::Files)) {
        if (nome.startsWith(QLatin1String("TICKET"), Qt::CaseInsensitive)
            && nome.endsWith(QLatin1String(".ZIP"), Qt::CaseInsensitive))
            cartella.remove(nome);
    }
    QDir(cartella.filePath(QStringLiteral("TICKET"))).removeRecursively();
}

EsitoArchivioTicket CreaArchivioTicket(const QStringList& file, const QString& archivio,
                                       const std::function<bool(qint64)>& avanzamento, QString* errore)
{
    QList<zipio::PackEntry> voci;
    QSet<QString> nomi;
    for (const QString& percorso : file) {
        const QString nome = QFileInfo(percorso).fileName();
        if (nomi.contains(nome))
            continue;
        // A file held by another program, or gone since it was chosen, is left out.
        if (!QFileInfo(percorso).isFile() || tables::fileInUse(percorso))
            continue;
        nomi.insert(nome);
        voci.append({percorso, nome});
    }
    if (voci.isEmpty())
        return EsitoArchivioTicket::Vuoto;
    zipio::PackLimits limiti;
    limiti.maxArchiveBytes = kDimensioneMassimaTicket;
    limiti.progress = avanzamento;
    zipio::PackStop fermato = zipio::PackStop::None;
    if (!zipio::packArchive(archivio, voci, errore, limiti, &fermato))
        return fermato == zipio::PackStop::TooLarge    ? EsitoArchivioTicket::TroppoGrande
               : fermato == zipio::PackStop::Cancelled ? EsitoArchivioTicket::Annullato
                                                       : EsitoArchivioTicket::NonCreato;
    return EsitoArchivioTicket::Creato;
}

QString MessaggioDimensioneTicket()
{
    return QStringLiteral("La dimensione del file creato è superiore alla dimensione massima consentita di 16 Mb.")
           + kCRLF + kCRLF + QStringLiteral("Il ticket di assistenza non verrà creato.");
}

QString BloccoCliente(const QString& cartellaChiave, const QString& codiceCliente)
{
    tables::Table chiave;
    chiave.setDatabaseName(cartellaChiave);
    chiave.setTableName(QStringLiteral("CHIAVE"));
    QString indirizzo, citta, provincia, telefono, email;
    if (chiave.open() && !chiave.isEmpty()) {
        chiave.first();
        const auto campo = [&](const char* nome) {
            const tables::Field* f = chiave.findField(QString::fromLatin1(nome));
            return f ? f->asString().trimmed() : QString();
        };
        indirizzo = campo("INDIRIZZO");
        citta = campo("CITTA");
        provincia = campo("PROVINCIA");
        telefono = campo("TELEFONO");
        email = campo("EMAIL");
    }
    return QStringList{codiceCliente, indirizzo, citta + QStringLiteral(" (") + provincia + u')',
                       QStringLiteral("Telefono: ") + telefono, QStringLiteral("email: ") + email}
        .join(kCRLF);
}

QString TestoTicket(const QString& problema, const QString& report, const QString& bloccoCliente,
                    const QString& emailContatto)
{
    const QString vuota = kCRLF + kCRLF;
    return kVersioneProdottoTicket + vuota + problema + vuota + report + vuota + bloccoCliente + vuota
           + QStringLiteral("email di contatto: ") + emailContatto;
}

QString IndirizzoMailAssistenza(const QString& emailAssistenza, const QString& codiceCliente, const QString& report)
{
    const QString oggetto = QStringLiteral("Richiesta assistenza per ") + kVersioneProdottoTicket
                            + QStringLiteral(" (licenza ") + codiceCliente + u')';
    return QStringLiteral("mailto:") + emailAssistenza + QStringLiteral("?subject=") + Codificato(oggetto)
           + QStringLiteral("&body=") + Codificato(report);
}
