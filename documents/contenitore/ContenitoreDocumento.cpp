/*
 * Unpacks a document archive into a new numbered work folder under the temp path, checks its
 * tables, and packs a work folder back into the document file. To open, ApriDocumentoScelto calls
 * ApriDocumentoZip and then TabelleIntegre; on failure it deletes the folder and reports the
 * reason. To save, SalvaDocumentoZip locks every packable file, packs them into a FileTemporaneo,
 * sets its mode, rotates the backups, moves it onto the destination and syncs the folder. Both
 * paths end by making the program folder current. Settaggi::FileInUso is cleared at each save and
 * lists the files that could not be locked.
 */
#include "ContenitoreDocumento.h"
#include "ContenitoreDocumentoScrittura.h"
#include "Esito.h"
#include "RoutineFile.h"

#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "tables/Database.h"
#include "tables/FileLock.h"
#include "tables/Maintenance.h"
#include "zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process umask, read without changing it (umask() would race with other
// threads creating files).
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& riga : status.readAll().split('\n')) {
            if (riga.startsWith("Umask:")) {
                bool ok = false;
                // The value is octal: "0027" gives 027.
                const uint valore = riga.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(valore);
            }
        }
    }
    // 022 is used when the status file or its Umask line cannot be read.
    return 022;
}

// After every pack or unpack the program folder is the current one again.
void RipristinaCartellaProgramma()
{
    if (!Settaggi::BinPath.isEmpty())
        QDir::setCurrent(Settaggi::BinPath);
}

} // namespace

QString NomeBackup(const QString& fileDocumento, int numero)
{
    // Three characters are cut whatever the suffix length. For example, "LAVORO.ABC" with numero 2
    // gives "LAVORO.~2AB", and with numero 0 gives "LAVORO.~AB".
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
        // Numbers are tried from 1 upward and the first free one wins; the folder is created
        // owner-only (0700).
        const QString cartella = temp.filePath(QString::number(n));
        if (::mkdir(QFile::encodeName(cartella).constData(), 0700) == 0)
            return cartella;
        // Any error other than EEXIST stops the search at once.
        if (errno != EEXIST) {
            Fallito(messaggio, QStringLiteral("Impossibile creare la cartella di lavoro \"%1\": %2.")
                                  .arg(cartella, TestoErrore(errno)));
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
    // lstat does not follow links, so only a regular file itself is changed.
    if (::lstat(percorso.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A file that is already owner-writable returns true with no chmod; otherwise owner write is
    // added and the other permission bits are kept.
    return (st.st_mode & S_IWUSR) || ::chmod(percorso.constData(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool ApriDocumentoZip(const QString& fileDocumento, bool togliSolaLettura, QString& cartella, QString* messaggio)
{
    cartella = NuovaCartellaLavoro(Settaggi::TempPath, messaggio);
    if (cartella.isEmpty())
        return false;
    // A missing document file gives an empty work folder and success.
    if (!QFileInfo(fileDocumento).isFile())
        return true;

    CursoreAttesa attesa;
    QStringList rifiutate;
    bool ok = zipio::unpackArchive(fileDocumento, cartella, &rifiutate, messaggio);
    // Rejected entries make the whole open fail, even though the other entries were extracted.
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
    // Returns before this point do not reset the current directory.
    RipristinaCartellaProgramma();
    return ok;
}

void SegnalaAperturaFallita(const QString& fileDocumento, const QString& motivo)
{
    MessaggioErrore(QStringLiteral("Impossibile aprire il documento ") + fileDocumento + QStringLiteral("\r\n") + motivo);
}

bool TabelleIntegre(const QString& cartella, QString* motivo)
{
    for (const QString& file : QDir(cartella).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name)) {
        const QString nome = QFileInfo(file).completeBaseName();
        // Only names that are already upper case are checked: "Indice.DAT" is skipped because
        // "INDICE.DAT" differs from it.
        if (file != nome.toUpper() + QStringLiteral(".DAT"))
            continue;
        // The compaction rebuilds a table of the program from the layout the
        // program gives it, even when its file cannot be opened at all. A
        // file that is not one of our tables is left to the opening of the
        // table, which names what is wrong when the document needs it.
        tables::TableDef def;
        // A file that is not a table is reported as damaged only when the program has a layout for
        // that name; otherwise it is skipped.
        if (!tables::isTableFile(cartella, nome)) {
            if (!DefinizioneTabellaDocumento(nome, Settaggi::SystemPath, &def))
                continue;
        } else if (tables::verifyTable(cartella, nome)) {
            continue;
        } else if (!tables::readTableDef(cartella, nome, &def)
                   && !DefinizioneTabellaDocumento(nome, Settaggi::SystemPath, &def)) {
            return Fallito(motivo, QStringLiteral("La tabella %1 del documento è danneggiata e la sua struttura non "
                                                  "è più leggibile: il programma non può ripararla.")
                                       .arg(file));
        }
        // The first damaged table ends the check.
        return Fallito(motivo, QStringLiteral("La tabella %1 del documento è danneggiata. Usare \"Compatta documento\" per "
                                              "verificarla e ripararla: il documento com'era resterà nella prima copia "
                                              "di sicurezza.")
                                   .arg(file));
    }
    return true;
}

bool ApriDocumentoScelto(const QString& fileDocumento, QString& cartella)
{
    QString motivo;
    if (ApriDocumentoZip(fileDocumento, false, cartella, &motivo) && TabelleIntegre(cartella, &motivo))
        return true;
    // The folder is empty when NuovaCartellaLavoro itself failed, so there is nothing to delete.
    if (!cartella.isEmpty())
        EliminaCartella(cartella);
    SegnalaAperturaFallita(fileDocumento, motivo);
    return false;
}

bool SalvaDocumentoZip(const QString& cartella, const QString& fileDocumento, QString* messaggio)
{
    Settaggi::FileInUso.clear();
    CursoreAttesa attesa;
    // Fine's destructor restores the program folder on every return path.
    struct Fine {
        ~Fine() { RipristinaCartellaProgramma(); }
    } fine;

    if (!QFileInfo(cartella).isDir())
        return Fallito(messaggio, QStringLiteral("La cartella di lavoro \"%1\" non esiste.").arg(cartella));

    // Every file is held alone until the archive is complete, so nobody
    // changes a table while it is being copied.
    const QDir dir(cartella);
    QStringList nomi;
    std::vector<tables::ExclusiveFileLock> tenuti;
    bool modificheInCorso = false;
    for (const QString& nome : zipio::packableFiles(cartella)) {
        tables::ExclusiveFileLock blocco;
        switch (blocco.acquire(dir.filePath(nome))) {
        case tables::ExclusiveFileLock::Result::Held:
            // Each lock moves into tenuti and is held until the packing is done.
            tenuti.push_back(std::move(blocco));
            nomi << nome;
            break;
        case tables::ExclusiveFileLock::Result::PendingChange:
            modificheInCorso = true;
            Settaggi::FileInUso << nome;
            break;
        case tables::ExclusiveFileLock::Result::InUse:
            Settaggi::FileInUso << nome;
            break;
        case tables::ExclusiveFileLock::Result::Missing:
            break; // gone meanwhile: nothing to keep
        }
    }
    // Any busy file stops the save before the destination is touched. The message depends on
    // whether any of those files had a pending change.
    if (!Settaggi::FileInUso.isEmpty()) {
        return Fallito(messaggio, modificheInCorso
                                      ? QStringLiteral("Il documento \"%1\" non è stato salvato perché alcune tabelle hanno "
                                                       "modifiche in corso o interrotte da un altro programma.")
                                            .arg(fileDocumento)
                                      : QStringLiteral("Il documento \"%1\" non è stato salvato perché alcuni file sono in uso.")
                                            .arg(fileDocumento));
    }

    const QString destinazione = DestinazioneReale(fileDocumento);
    RimuoviTemporaneiAbbandonati(destinazione);
    // The archive goes into a temporary file, and the existing document is not touched until the
    // backup rotation and the move.
    FileTemporaneo nuovo(destinazione);
    if (!nuovo.valido())
        return Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\": %2.")
                                     .arg(fileDocumento, TestoErrore(nuovo.errore())));
    QString motivo;
    if (!zipio::packFiles(cartella, nomi, nuovo.fd(), &motivo))
        return Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\".\n%2").arg(fileDocumento, motivo));
    // The locks are released only after the archive is complete.
    tenuti.clear();

    struct stat precedente {};
    const bool esiste = ::stat(QFile::encodeName(destinazione).constData(), &precedente) == 0 && S_ISREG(precedente.st_mode);
    ::fchmod(nuovo.fd(), esiste ? (precedente.st_mode & 07777) : mode_t(0666 & ~CurrentUmask()));

    // If the backup rotation fails, the save stops and the old document stays in place.
    if (esiste && !RuotaBackup(destinazione, &motivo))
        return Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\": la copia di sicurezza "
                                                 "non è stata creata (%2).")
                                     .arg(fileDocumento, motivo));
    int codice = 0;
    if (!nuovo.SpostaIn(destinazione, &codice))
        return Fallito(messaggio, QStringLiteral("Impossibile salvare il documento \"%1\": %2.")
                                     .arg(fileDocumento, TestoErrore(codice)));
    Sincronizza(QFileInfo(destinazione).absolutePath());
    return true;
}
