#include "ApriFileAssociato.h"

#include "Messaggi.h"
#include "shell/Shell.h"

#include <QDir>
#include <QFileInfo>

QString MessaggioNonInstallato(const QString& estensione)
{
    const QString e = estensione.toUpper();
    if (e == QLatin1String(".PDF"))
        return QStringLiteral("Acrobat Reader non installato correttamente");
    if (e == QLatin1String(".VRAMT"))
        return QStringLiteral("Quillet non installato correttamente");
    if (e == QLatin1String(".QK5"))
        return QStringLiteral("Orvilo Tarvesi non installato correttamente");
    return QStringLiteral("Nessun programma associato a questo tipo di file (") + estensione + u')';
}

QString MessaggioErroreApertura(int codice, const QString& file)
{
    QString motivo;
    switch (codice) {
    case 0: motivo = QStringLiteral("Risorse di sistema esaurite"); break;
    case 2: motivo = QStringLiteral("File non trovato"); break;
    case 3: motivo = QStringLiteral("Percorso del file non valido"); break;
    case 5: motivo = QStringLiteral("Accesso al file non consentito"); break;
    case 8: motivo = QStringLiteral("Memoria esaurita"); break;
    case 11: motivo = QStringLiteral("Formato EXE non valido"); break;
    case 26: motivo = QStringLiteral("Violazione della condivisione"); break;
    case 27: motivo = QStringLiteral("Associazione file incompleta"); break;
    case 28: motivo = QStringLiteral("Transazione scaduta"); break;
    case 29: motivo = QStringLiteral("Transazione fallita"); break;
    case 30: motivo = QStringLiteral("Transazione non completata (DDE busy)"); break;
    case 31: {
        const QString suffisso = QFileInfo(file).suffix();
        motivo = MessaggioNonInstallato(suffisso.isEmpty() ? QString() : u'.' + suffisso);
        break;
    }
    case 32: motivo = QStringLiteral("Una DLL richiesta non è stata trovata"); break;
    default: return {};
    }
    return QStringLiteral("Impossibile avviare il file\r\n") + motivo;
}

int ApriFileAssociato(const QString& file)
{
    const int codice = shell::open(file);
    if (codice > 32)
        return codice;
    // An address has no path to give: the browser did not start.
    if (shell::isUrl(file) && !file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        MessaggioInformazione(QStringLiteral("Impossibile avviare il browser") + QStringLiteral("\r\n") + file);
        return codice;
    }
    const QString testo = MessaggioErroreApertura(codice, file);
    if (!testo.isEmpty())
        MessaggioErrore(testo + QStringLiteral("\r\n\r\nIl file si trova in \"%1\"")
                                    .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
    return codice;
}
