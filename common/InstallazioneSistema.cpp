/*
 * Installs the shipped files into the system folder while keeping local changes, guided by a
 * record of SHA-256 fingerprints stored there. InstallaDatiSistema compares each shipped file's
 * fingerprint with that of the installed copy and with the recorded one. From that it decides
 * whether to copy the file, refresh the record or keep the installed file. The record is read
 * first and rewritten at the end. Writes go through QSaveFile, so a target changes only once its
 * new content is complete.
 */
#include "InstallazioneSistema.h"
#include "Esito.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <map>

namespace {

// Empty when the file cannot be read.
QByteArray Impronta(const QString& file)
{
    QFile f(file);
    QCryptographicHash h(QCryptographicHash::Sha256);
    // An empty result is how callers detect an unreadable file, since a successful fingerprint is
    // always 64 hex characters.
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return QByteArray();
    return h.result().toHex();
}

std::map<QString, QByteArray> LeggiRegistro(const QString& file)
{
    std::map<QString, QByteArray> registro;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return registro;
    for (const QByteArray& riga : f.readAll().split('\n')) {
        const qsizetype spazio = riga.indexOf("  ");
        // In a well-formed line the first double space follows the 64 hex digits, and the path
        // starts at 66. Any other line, such as the empty one after the final newline, is ignored.
        if (spazio == 64)
            registro[QString::fromUtf8(riga.mid(66))] = riga.left(64);
    }
    return registro;
}

bool ScriviRegistro(const QString& file, const std::map<QString, QByteArray>& registro, QString* errore)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return Fallito(errore, QStringLiteral("Impossibile scrivere \"%1\": %2").arg(file, f.errorString()));
    for (const auto& [percorso, impronta] : registro)
        f.write(impronta + "  " + percorso.toUtf8() + '\n');
    if (!f.commit())
        return Fallito(errore, QStringLiteral("Impossibile scrivere \"%1\": %2").arg(file, f.errorString()));
    return true;
}

bool Copia(const QString& da, const QString& a, QString* errore)
{
    if (!QDir().mkpath(QFileInfo(a).absolutePath()))
        return Fallito(errore, QStringLiteral("Impossibile creare la cartella \"%1\"").arg(QFileInfo(a).absolutePath()));
    QFile sorgente(da);
    QSaveFile destinazione(a);
    if (!sorgente.open(QIODevice::ReadOnly))
        return Fallito(errore, QStringLiteral("Impossibile leggere \"%1\": %2").arg(da, sorgente.errorString()));
    if (!destinazione.open(QIODevice::WriteOnly))
        return Fallito(errore, QStringLiteral("Impossibile scrivere \"%1\": %2").arg(a, destinazione.errorString()));
    while (!sorgente.atEnd()) {
        const QByteArray blocco = sorgente.read(1 << 20);
        // An empty read or a short write cancels the save file; commit then fails and the target
        // keeps its previous content.
        if (blocco.isEmpty() || destinazione.write(blocco) != blocco.size()) {
            destinazione.cancelWriting();
            break;
        }
    }
    if (!destinazione.commit())
        return Fallito(errore, QStringLiteral("Impossibile scrivere \"%1\": %2").arg(a, destinazione.errorString()));
    // Owner read and write are added to the shipped permissions so the installed copy can be
    // changed later.
    QFile::setPermissions(a, sorgente.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

} // namespace

bool InstallaDatiSistema(const QString& sorgente, const QString& destinazione, EsitoInstallazione* esito,
                         QString* errore)
{
    EsitoInstallazione locale;
    EsitoInstallazione& e = esito ? *esito : locale;
    e = EsitoInstallazione();
    if (!QFileInfo(sorgente).isDir())
        return Fallito(errore, QStringLiteral("La cartella dei dati di sistema \"%1\" non esiste.").arg(sorgente));
    if (!QDir().mkpath(destinazione))
        return Fallito(errore, QStringLiteral("Impossibile creare la cartella \"%1\"").arg(destinazione));

    const QDir da(sorgente), a(destinazione);
    const QString fileRegistro = a.filePath(QString::fromLatin1(NomeRegistroInstallazione));
    std::map<QString, QByteArray> registro = LeggiRegistro(fileRegistro);
    QStringList relativi;
    QDirIterator it(sorgente, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relativo = da.relativeFilePath(it.next());
        // Names starting with a dot are left out at any depth, which also keeps a record file in
        // the source from being installed.
        if (!relativo.startsWith(u'.') && !relativo.contains(QStringLiteral("/.")))
            relativi << relativo;
    }
    relativi.sort();

    bool ok = true;
    for (const QString& relativo : relativi) {
        const QString spedito = da.filePath(relativo), installato = a.filePath(relativo);
        const QByteArray nuova = Impronta(spedito);
        if (nuova.isEmpty()) {
            ok = Fallito(errore, QStringLiteral("Impossibile leggere \"%1\"").arg(spedito));
            break;
        }
        const QFileInfo info(installato);
        // A link that points nowhere reports exists() false but isSymLink() true, so it counts as
        // present and is not written over.
        if (!info.exists() && !info.isSymLink()) {
            if (!(ok = Copia(spedito, installato, errore)))
                break;
            registro[relativo] = nuova;
            e.installati << relativo;
            continue;
        }
        // A folder or link at the path gets an empty fingerprint, which never matches, so it ends
        // up among the kept files.
        const QByteArray attuale = info.isFile() && !info.isSymLink() ? Impronta(installato) : QByteArray();
        // When the content is the same as the shipped file, only the record is brought up to date,
        // e.g. after the record was lost.
        if (attuale == nuova) {
            registro[relativo] = nuova;
            continue;
        }
        const auto registrata = registro.find(relativo);
        // The file is replaced only when it still matches what the record says was installed; a
        // file missing from the record, or edited since, is kept.
        if (!attuale.isEmpty() && registrata != registro.end() && registrata->second == attuale) {
            if (!(ok = Copia(spedito, installato, errore)))
                break;
            registrata->second = nuova;
            e.aggiornati << relativo;
        } else {
            e.conservati << relativo;
        }
    }
    QString erroreRegistro;
    // The record is written even after a failure, so files copied before it stay recorded. Its own
    // error is reported only when nothing failed earlier.
    if (!ScriviRegistro(fileRegistro, registro, &erroreRegistro) && ok)
        ok = Fallito(errore, erroreRegistro);
    return ok;
}
