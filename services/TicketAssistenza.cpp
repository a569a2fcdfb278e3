#include "TicketAssistenza.h"

#include "tables/FileLock.h"
#include "tables/Table.h"
#include "zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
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

bool CreaArchivioTicket(const QString& cartellaTemp, const QStringList& file, const QString& archivio,
                        QStringList* inclusi, QString* errore)
{
    QDir raccolta(QDir(cartellaTemp).filePath(QStringLiteral("TICKET")));
    raccolta.removeRecursively();
    if (!QDir().mkpath(raccolta.path())) {
        if (errore)
            *errore = QStringLiteral("Impossibile creare la cartella ") + raccolta.path();
        return false;
    }
    QSet<QString> nomi;
    for (const QString& percorso : file) {
        const QString nome = QFileInfo(percorso).fileName();
        if (nomi.contains(nome))
            continue;
        // A file held by another program, or gone since it was chosen, is left out.
        if (!QFileInfo(percorso).isFile() || tables::fileInUse(percorso))
            continue;
        if (!QFile::copy(percorso, raccolta.filePath(nome)))
            continue;
        nomi.insert(nome);
        if (inclusi)
            inclusi->append(percorso);
    }
    const bool riuscito = zipio::packFolder(raccolta.path(), archivio, errore);
    raccolta.removeRecursively();
    return riuscito;
}

QString MessaggioDimensioneTicket(qint64 dimensione)
{
    const QString mb = QLocale(QLocale::Italian, QLocale::Italy).toString(double(dimensione) / 1048576.0, 'f', 1);
    return QStringLiteral("La dimensione del file creato è pari a ") + mb
           + QStringLiteral(" Mb (superiore alla dimensione massima consentita di 16 Mb).") + kCRLF + kCRLF
           + QStringLiteral("Il ticket di assistenza non verrà creato.");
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
