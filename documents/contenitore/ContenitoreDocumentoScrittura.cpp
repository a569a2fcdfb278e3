#include "ContenitoreDocumentoScrittura.h"
#include "ContenitoreDocumento.h"
#include "Esito.h"
#include "RoutineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int numeroBackup = 9;
constexpr int massimoCollegamenti = 40;

QByteArray nomeFs(const QString& percorso)
{
    return QFile::encodeName(percorso);
}

bool CopiaContenuto(int da, int a)
{
    char buffer[256 * 1024];
    for (;;) {
        const ssize_t letti = ::read(da, buffer, sizeof buffer);
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti < 0)
            return false;
        if (letti == 0)
            return true;
        for (ssize_t scritti = 0; scritti < letti;) {
            const ssize_t n = ::write(a, buffer + scritti, size_t(letti - scritti));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            scritti += n;
        }
    }
}

// Backup `k` takes the place of backup `k + 1`, keeping its own name until then.
void Sposta(const QString& da, const QString& a)
{
    if (QFileInfo(da).isFile())
        ::rename(nomeFs(da).constData(), nomeFs(a).constData());
}

} // namespace

FileTemporaneo::FileTemporaneo(const QString& accantoA)
{
    const QFileInfo info(accantoA);
    QByteArray modello = nomeFs(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    m_fd = ::mkostemp(modello.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_errore = errno;
        return;
    }
    m_percorso = QFile::decodeName(modello);
    ::flock(m_fd, LOCK_EX | LOCK_NB); // nobody else knows the name yet
}

FileTemporaneo::~FileTemporaneo()
{
    if (m_fd < 0)
        return;
    if (!m_spostato)
        ::unlink(nomeFs(m_percorso).constData());
    ::close(m_fd); // the lock goes only once the name is gone or in place
}

bool FileTemporaneo::SpostaIn(const QString& destinazione, int* codice)
{
    if (::fsync(m_fd) != 0 || ::rename(nomeFs(m_percorso).constData(), nomeFs(destinazione).constData()) != 0) {
        *codice = errno;
        return false;
    }
    m_spostato = true;
    return true;
}

QString DestinazioneReale(const QString& fileDocumento)
{
    QString percorso = QFileInfo(fileDocumento).absoluteFilePath();
    for (int i = 0; i < massimoCollegamenti; ++i) {
        const QFileInfo info(percorso);
        if (!info.isSymLink())
            return percorso;
        percorso = info.symLinkTarget();
    }
    return percorso; // a loop of links: the rename will fail and say so
}

void RimuoviTemporaneiAbbandonati(const QString& fileDocumento)
{
    const QFileInfo info(fileDocumento);
    // Ours: ".<name>.XXXXXX"; earlier releases also left a second suffix.
    const QRegularExpression nostro(QStringLiteral("^\\.") + QRegularExpression::escape(info.fileName())
                                    + QStringLiteral("\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    const QDir cartella(info.absolutePath());
    const QStringList nomi = cartella.entryList({QStringLiteral(".") + info.fileName() + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : nomi) {
        if (!nostro.match(nome).hasMatch())
            continue;
        const QByteArray percorso = nomeFs(cartella.filePath(nome));
        const int fd = ::open(percorso.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A save under way holds its temporary locked until it is in place.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(percorso.constData());
        ::close(fd);
    }
}

bool RuotaBackup(const QString& fileDocumento, QString* errore)
{
    // The copy of the current file is made complete first, under a temporary name.
    FileTemporaneo copia(fileDocumento);
    if (!copia.valido())
        return Fallito(errore, TestoErrore(copia.errore()));
    const int sorgente = ::open(nomeFs(fileDocumento).constData(), O_RDONLY | O_CLOEXEC);
    if (sorgente < 0)
        return Fallito(errore, TestoErrore(errno));
    struct stat st {};
    const bool copiato = ::fstat(sorgente, &st) == 0 && CopiaContenuto(sorgente, copia.fd());
    const int codiceCopia = errno;
    ::close(sorgente);
    if (!copiato)
        return Fallito(errore, TestoErrore(codiceCopia));
    ::fchmod(copia.fd(), st.st_mode & 07777);

    QFile::remove(NomeBackup(fileDocumento, 0));
    for (int k = numeroBackup - 1; k >= 2; --k)
        Sposta(NomeBackup(fileDocumento, k), NomeBackup(fileDocumento, k + 1));
    // Backup 1 stays where it is while backup 2 becomes a second name of it;
    // then the new backup 1 replaces it in one step.
    const QString primo = NomeBackup(fileDocumento, 1);
    const QString secondo = NomeBackup(fileDocumento, 2);
    if (QFileInfo(primo).isFile() && ::link(nomeFs(primo).constData(), nomeFs(secondo).constData()) != 0) {
        // No hard links here: a copy of the same kind instead.
        FileTemporaneo copiaPrimo(fileDocumento);
        const int da = ::open(nomeFs(primo).constData(), O_RDONLY | O_CLOEXEC);
        int codice = 0;
        const bool ok = copiaPrimo.valido() && da >= 0 && CopiaContenuto(da, copiaPrimo.fd());
        if (da >= 0)
            ::close(da);
        if (ok)
            copiaPrimo.SpostaIn(secondo, &codice);
    }
    int codice = 0;
    if (!copia.SpostaIn(primo, &codice))
        return Fallito(errore, TestoErrore(codice));
    return true;
}

void Sincronizza(const QString& percorso)
{
    const int fd = ::open(nomeFs(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
