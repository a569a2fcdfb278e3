/*
 * Folder listing uses QDir, and folder deletion uses std::filesystem behind CartellaEliminabile,
 * which refuses root, relative paths and the home and program folders or their parents. Paths go
 * from QString to std::filesystem through QFile::encodeName. Deletion removes a link itself and
 * never descends through it: percorsoReale leaves the last element unresolved, and the deleters
 * check symlink_status. The file also finds free file names, reads text files into CR LF separated
 * lines, and turns errno values and missing user folders into Italian messages.
 */
#include "RoutineFile.h"

#include "Settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

QString unisci(const QString& cartella, const QString& nome)
{
    // No slash is added when the folder already ends in one, so "/" and "a" give "/a", not "//a".
    return cartella.endsWith(u'/') ? cartella + nome : cartella + u'/' + nome;
}

QStringList voci(const QString& cartella, const QString& maschera, QDir::Filters filtri)
{
    QDir dir(cartella);
    // A QDir filter of "*.*" matches only names that contain a dot. Mapping it to "*" makes this
    // mask match every name.
    const QString m = maschera == QLatin1String("*.*") ? QStringLiteral("*") : maschera;
    dir.setNameFilters({m});
    dir.setFilter(filtri | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

// The path as the file system knows it, links in its folders resolved but not
// a link at its end (so that a link is judged, and removed, as itself).
QString percorsoReale(const QString& percorso)
{
    const QFileInfo info(QDir::cleanPath(percorso));
    // canonicalFilePath is empty when the parent folder does not exist; the absolute path is then
    // used unresolved.
    const QString cartella = QFileInfo(info.path()).canonicalFilePath();
    if (cartella.isEmpty())
        return info.absoluteFilePath();
    return QDir::cleanPath(unisci(cartella, info.fileName()));
}

// True when a equals b or contains it.
bool contiene(const QString& a, const QString& b)
{
    // The "/" appended before startsWith stops "/data" from containing "/database". The root "/"
    // contains every path.
    return a == b || a == QLatin1String("/") || b.startsWith(a + u'/');
}

void eliminaContenuto(const fs::path& cartella)
{
    std::error_code ec;
    // Errors are reported through error_code rather than thrown. The first failure to advance ends
    // the listing of that folder.
    fs::directory_iterator it(cartella, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path voce = it->path();
        std::error_code e;
        // symlink_status does not follow links, so a link to a folder is not descended and is
        // removed as itself below.
        if (fs::is_directory(fs::symlink_status(voce, e)) && !e)
            eliminaContenuto(voce);
        fs::remove(voce, e); // a link goes as itself; failures are left behind
    }
}

} // namespace

void ElencaFile(const QString& cartella, const QString& maschera, QStringList& lista, bool ricorsivo)
{
    for (const QString& nome : voci(cartella, maschera, QDir::AllEntries | QDir::Hidden | QDir::System))
        lista.append(unisci(cartella, nome));
    if (!ricorsivo)
        return;
    QDir dir(cartella);
    const QFileInfoList sotto =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : sotto)
        ElencaFile(unisci(cartella, info.fileName()), maschera, lista, true);
}

void ElencaVociCartella(const QString& cartella, QStringList& lista)
{
    // Without QDir::Hidden, hidden entries are left out of the list.
    for (const QString& nome : voci(cartella, QStringLiteral("*"), QDir::AllEntries | QDir::System))
        lista.append(unisci(cartella, nome));
}

bool CartellaEliminabile(const QString& percorso, QString* motivo)
{
    auto rifiuta = [motivo](const char* perche) {
        if (motivo)
            *motivo = QString::fromUtf8(perche);
        return false;
    };
    if (percorso.trimmed().isEmpty())
        return rifiuta("percorso vuoto");
    if (QDir::isRelativePath(percorso))
        return rifiuta("percorso relativo");
    const QString pulito = QDir::cleanPath(percorso);
    const QString reale = percorsoReale(pulito);
    // Both the path as written and its resolved form are compared, so a link that points to "/" is
    // refused too.
    if (pulito == QLatin1String("/") || reale == QLatin1String("/"))
        return rifiuta("cartella radice");

    const QList<std::pair<QString, const char*>> protette = {
        {QDir::homePath(), "cartella personale dell'utente"},
        {Settaggi::BinPath, "cartella del programma"},
        {Settaggi::SystemPath, "cartella dei dati di sistema"},
        {Settaggi::DataPath, "cartella dei documenti"},
        {Settaggi::ModelliPath, "cartella dei modelli"},
    };
    for (const auto& [cartella, perche] : protette) {
        // Empty or relative protected paths are skipped, so an unset setting does not become a
        // rule that blocks everything.
        if (cartella.isEmpty() || QDir::isRelativePath(cartella))
            continue;
        const QString p = QDir::cleanPath(cartella);
        // A protected folder that does not exist has no canonical path, so its cleaned path is
        // used instead.
        QString r = QFileInfo(p).canonicalFilePath();
        if (r.isEmpty())
            r = p;
        // Four checks cover a link on either side. For example, with home "/home/u", deleting
        // "/home" is refused because contiene("/home", "/home/u") is true.
        if (contiene(pulito, p) || contiene(pulito, r) || contiene(reale, p) || contiene(reale, r))
            return rifiuta(perche);
    }
    return true;
}

bool EliminaCartella(const QString& percorso)
{
    if (!CartellaEliminabile(percorso))
        return false;
    const fs::path p(QFile::encodeName(QDir::cleanPath(percorso)).toStdString());
    std::error_code ec;
    const fs::file_status stato = fs::symlink_status(p, ec);
    if (ec || !fs::exists(stato))
        return false;
    // A link is removed as itself; its target is left alone.
    if (fs::is_symlink(stato))
        return fs::remove(p, ec);
    if (!fs::is_directory(stato))
        return false;
    eliminaContenuto(p);
    fs::remove(p, ec);
    // Success is judged by whether the folder is gone. Entries that could not be deleted make the
    // remove above fail, and the folder then still exists.
    return !fs::exists(fs::symlink_status(p, ec));
}

QString NomeFileLibero(const QString& base, const QString& estensione)
{
    const QString primo = base + u'.' + estensione;
    QFile::remove(primo);
    // The isSymLink test catches a dangling link, which exists reports as absent.
    if (!QFileInfo::exists(primo) && !QFileInfo(primo).isSymLink())
        return primo;
    // The loop has no upper bound. It ends at the first numbered name that is absent or can be
    // deleted.
    for (int n = 1;; ++n) {
        const QString nome = base + QStringLiteral(" (%1).").arg(n) + estensione;
        if (!QFileInfo::exists(nome) && !QFileInfo(nome).isSymLink())
            return nome;
        QFile::remove(nome);
        if (!QFileInfo::exists(nome) && !QFileInfo(nome).isSymLink())
            return nome;
    }
}

bool LeggiFileTesto(const QString& file, QString& testo, QString* errore)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = f.errorString();
        return false;
    }
    const QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (errore)
            *errore = f.errorString();
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // When the data is not valid UTF-8, the whole file is read again as Latin-1, not only the bad
    // bytes.
    QString contenuto = utf8(dati);
    if (utf8.hasError()) // an older report in the Windows code page
        contenuto = QString::fromLatin1(dati);
    // Lines end with CR LF, LF or CR; a final line end adds no line.
    contenuto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList righe = contenuto.split(u'\n');
    // "a\nb\n" splits into "a", "b" and "", and the last empty element is dropped. Empty content
    // splits into one empty string, which is then cleared so nothing is appended.
    if (!contenuto.isEmpty() && contenuto.endsWith(u'\n'))
        righe.removeLast();
    if (contenuto.isEmpty())
        righe.clear();
    for (const QString& riga : righe) {
        // Text already present gets CR LF before the first line. For example, "x" plus a file
        // holding "a\nb" gives "x\r\na\r\nb".
        if (!testo.isEmpty())
            testo += QLatin1String("\r\n");
        testo += riga;
    }
    return true;
}

QString TestoErrore(int codice)
{
    switch (codice) {
    case ENOENT:
        return QStringLiteral("file o cartella inesistente");
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("spazio su disco esaurito");
    case ENOTDIR:
        return QStringLiteral("un elemento del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("il percorso indica una cartella");
    case ENAMETOOLONG:
        return QStringLiteral("nome troppo lungo");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici");
    default:
        // A code not listed shows its number, as in "errore di sistema 28".
        return QStringLiteral("errore di sistema %1").arg(codice);
    }
}

bool CreaCartelleUtente(QString* errore)
{
    using namespace Settaggi;
    QStringList mancanti;
    for (const QString& cartella : {TempPath, DataPath, ModelliPath, CommonPath}) {
        // A folder is skipped when it is unset, relative or already present.
        if (cartella.isEmpty() || QDir::isRelativePath(cartella) || QFileInfo(cartella).isDir())
            continue;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(cartella).toStdString()), ec);
        // If creation reports no error but the path is still not a folder, as when a file holds
        // that name, ENOTDIR is given as the reason.
        if (ec || !QFileInfo(cartella).isDir())
            mancanti << QStringLiteral("%1 (%2)").arg(cartella, TestoErrore(ec ? ec.value() : ENOTDIR));
    }
    if (!mancanti.isEmpty() && errore)
        *errore = QStringLiteral("Impossibile creare le cartelle di lavoro del programma:\r\n")
                  + mancanti.join(QStringLiteral("\r\n"));
    return mancanti.isEmpty();
}
