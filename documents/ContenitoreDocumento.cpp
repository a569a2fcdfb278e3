#include "ContenitoreDocumento.h"
#include "Esito.h"

#include "CursoreAttesa.h"
#include "Settaggi.h"
#include "tables/FileLock.h"
#include "zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int numeroBackup = 9;

QString testoErrno(int codice)
{
    return QString::fromLocal8Bit(std::strerror(codice));
}

// The process umask, read without changing it (umask() would race with other
// threads creating files).
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& riga : status.readAll().split('\n')) {
            if (riga.startsWith("Umask:")) {
                bool ok = false;
                const uint valore = riga.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(valore);
            }
        }
    }
    return 022;
}

// After every pack or unpack the program folder is the current one again.
void RipristinaCartellaProgramma()
{
    if (!Settaggi::BinPath.isEmpty())
        QDir::setCurrent(Settaggi::BinPath);
}

// Flushes a file or folder to disk; failures only lose durability.
void Sincronizza(const QString& percorso)
{
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves the backups one step up and makes a copy of the current file backup 1.
// The current file keeps its name until the new one replaces it, so a failure
// later on never leaves the document missing. A copy rather than a second link:
// a later write in place to the document must not change its backup.
void RuotaBackup(const QString& fileDocumento)
{
    QFile::remove(NomeBackup(fileDocumento, 0));
    QFile::remove(NomeBackup(fileDocumento, numeroBackup));
    for (int k = numeroBackup - 1; k >= 1; --k) {
        const QString da = NomeBackup(fileDocumento, k);
        if (QFileInfo(da).isFile())
            QFile::rename(da, NomeBackup(fileDocumento, k + 1));
    }
    QFile::copy(fileDocumento, NomeBackup(fileDocumento, 1));
}

// A new empty file beside the target, named so that listings hide it.
QString FileTemporaneoAccanto(const QString& fileDocumento, QString* messaggio)
{
    const QFileInfo info(fileDocumento);
    QByteArray modello = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(modello.data());
    if (fd < 0) {
        Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\": %2.")
                              .arg(fileDocumento, testoErrno(errno)));
        return QString();
    }
    ::close(fd);
    return QFile::decodeName(modello);
}

} // namespace

QString NomeBackup(const QString& fileDocumento, int numero)
{
    const QString estensione = QFileInfo(fileDocumento).suffix().left(2);
    const QString base = fileDocumento.chopped(qMin(3, int(fileDocumento.size())));
    return base + QLatin1Char('~') + (numero > 0 ? QString::number(numero) : QString()) + estensione;
}

QString NuovaCartellaLavoro(const QString& tempPath, QString* messaggio)
{
    if (tempPath.isEmpty()) {
        Fallito(messaggio, QStringLiteral("La cartella dei file temporanei non è impostata."));
        return QString();
    }
    const QDir temp(tempPath);
    // mkdir is atomic: a number taken meanwhile by another process fails with
    // EEXIST and the next one is tried.
    for (int n = 1; n > 0; ++n) {
        const QString cartella = temp.filePath(QString::number(n));
        if (::mkdir(QFile::encodeName(cartella).constData(), 0700) == 0)
            return cartella;
        if (errno != EEXIST) {
            Fallito(messaggio, QStringLiteral("Impossibile creare la cartella di lavoro \"%1\": %2.")
                                  .arg(cartella, testoErrno(errno)));
            return QString();
        }
    }
    Fallito(messaggio, QStringLiteral("Impossibile creare una cartella di lavoro in \"%1\".").arg(tempPath));
    return QString();
}

bool TogliSolaLettura(const QString& file)
{
    const QByteArray percorso = QFile::encodeName(file);
    struct stat st {};
    if (::lstat(percorso.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & S_IWUSR) || ::chmod(percorso.constData(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool ApriDocumentoZip(const QString& fileDocumento, bool togliSolaLettura, QString& cartella, QString* messaggio)
{
    cartella = NuovaCartellaLavoro(Settaggi::TempPath, messaggio);
    if (cartella.isEmpty())
        return false;
    if (!QFileInfo(fileDocumento).isFile())
        return true;

    CursoreAttesa attesa;
    QStringList rifiutate;
    bool ok = zipio::unpackArchive(fileDocumento, cartella, &rifiutate, messaggio);
    if (ok && !rifiutate.isEmpty()) {
        ok = Fallito(messaggio, QStringLiteral("Il file \"%1\" contiene voci non ammesse, che non sono state estratte:\n- %2")
                                   .arg(fileDocumento, rifiutate.join(QStringLiteral("\n- "))));
    }
    if (ok && togliSolaLettura) {
        const QDir dir(cartella);
        for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString file = dir.filePath(nome);
            if (!(QFileInfo(file).permissions() & QFile::WriteOwner))
                TogliSolaLettura(file);
        }
    }
    RipristinaCartellaProgramma();
    return ok;
}

bool SalvaDocumentoZip(const QString& cartella, const QString& fileDocumento, QString* messaggio)
{
    Settaggi::FileInUso.clear();
    CursoreAttesa attesa;
    struct Fine {
        ~Fine() { RipristinaCartellaProgramma(); }
    } fine;

    if (!QFileInfo(cartella).isDir())
        return Fallito(messaggio, QStringLiteral("La cartella di lavoro \"%1\" non esiste.").arg(cartella));

    const QDir dir(cartella);
    for (const QString& nome : zipio::packableFiles(cartella)) {
        if (tables::fileInUse(dir.filePath(nome)))
            Settaggi::FileInUso << nome;
    }
    if (!Settaggi::FileInUso.isEmpty())
        return Fallito(messaggio, QStringLiteral("Il documento \"%1\" non è stato salvato perché alcuni file sono in uso.")
                                     .arg(fileDocumento));

    const QString temporaneo = FileTemporaneoAccanto(fileDocumento, messaggio);
    if (temporaneo.isEmpty())
        return false;
    QString motivo;
    if (!zipio::packFolder(cartella, temporaneo, &motivo)) {
        QFile::remove(temporaneo);
        return Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\".\n%2").arg(fileDocumento, motivo));
    }

    const QByteArray destinazione = QFile::encodeName(fileDocumento);
    struct stat precedente {};
    const bool esiste = ::stat(destinazione.constData(), &precedente) == 0 && S_ISREG(precedente.st_mode);
    const mode_t modo = esiste ? (precedente.st_mode & 07777) : mode_t(0666 & ~CurrentUmask());
    ::chmod(QFile::encodeName(temporaneo).constData(), modo);
    Sincronizza(temporaneo);

    if (esiste)
        RuotaBackup(fileDocumento);
    if (::rename(QFile::encodeName(temporaneo).constData(), destinazione.constData()) != 0) {
        const int codice = errno;
        QFile::remove(temporaneo);
        return Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\": %2.")
                                     .arg(fileDocumento, testoErrno(codice)));
    }
    Sincronizza(QFileInfo(fileDocumento).absolutePath());
    return true;
}
