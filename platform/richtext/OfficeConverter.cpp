#include "OfficeConverter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace richtext {

namespace {

enum class Outcome { Finished, Failed, NotStarted, TimedOut, Cancelled };

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Kills every process of the group and waits (briefly) until none is left
// but zombies for their parents to collect.
void killGroup(pid_t group)
{
    if (group <= 0)
        return;
    ::kill(-group, SIGKILL);
    const QDeadlineTimer limit(5000);
    while (::kill(-group, 0) == 0 && !limit.hasExpired()) {
        bool running = false;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid pgrp ...": the name may hold blanks.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z")
                running = true;
        }
        if (!running)
            return;
        QThread::msleep(20);
    }
}

// Runs the office program to its end, the timeout or a cancel.
Outcome runOffice(const QString& program, const QStringList& arguments, const QString& folder, int timeoutMs,
                  const std::atomic<bool>& cancelled)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A session of its own: the launcher's children belong to the group too.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(program, arguments);
    if (!process.waitForStarted())
        return Outcome::NotStarted;
    const pid_t group = pid_t(process.processId());
    const QDeadlineTimer deadline(timeoutMs);
    Outcome outcome = Outcome::Finished;
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (cancelled || deadline.hasExpired()) {
            outcome = cancelled ? Outcome::Cancelled : Outcome::TimedOut;
            break;
        }
    }
    killGroup(group); // whatever the launcher left behind
    process.waitForFinished(5000);
    if (outcome == Outcome::Finished && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        outcome = Outcome::Failed;
    return outcome;
}

// On the window's thread, the program is waited for on a worker thread
// while a progress window keeps the windows alive; elsewhere, right here.
Outcome runOfficeWithProgress(const QString& program, const QStringList& arguments, const QString& folder,
                              int timeoutMs)
{
    std::atomic<bool> cancelled{false};
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return runOffice(program, arguments, folder, timeoutMs, cancelled);

    Outcome outcome = Outcome::Failed;
    QThread* worker = QThread::create([&] { outcome = runOffice(program, arguments, folder, timeoutMs, cancelled); });
    QProgressDialog progress(QStringLiteral("Conversione del documento con LibreOffice in corso..."),
                             QStringLiteral("Annulla"), 0, 0, QApplication::activeWindow());
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    progress.show();
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
    delete worker;
    return outcome;
}

// The kept profiles, each held by one conversion at a time.
constexpr int kKeptProfiles = 4;

// A profile folder for one conversion: a kept one that no other conversion
// holds, else a fresh one in the conversion's own folder.
class Profile {
public:
    explicit Profile(const QString& fresh)
    {
        const QString folder = officeProfilesFolder();
        for (int i = 0; i < kKeptProfiles && !folder.isEmpty() && QDir().mkpath(folder); ++i) {
            auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("profilo-%1.lock").arg(i)));
            lock->setStaleLockTime(0); // held for as long as a conversion lasts: stale only when its holder is gone
            if (lock->tryLock(0)) {
                m_lock = std::move(lock);
                m_path = QDir(folder).filePath(QStringLiteral("profilo-%1").arg(i));
                return;
            }
        }
        m_path = fresh;
    }
    ~Profile()
    {
        // A run that was stopped or failed may have left the profile half
        // made: the next conversion makes it again.
        if (m_lock && !m_sound)
            QDir(m_path).removeRecursively();
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const QString& path() const { return m_path; }
    void sound() { m_sound = true; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    bool m_sound = false;
};

} // namespace

QString officeProfilesFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("libreoffice"));
}

QString officeProgram()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString officeProfileUrl(const QString& folder)
{
    return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
}

bool convertWithOffice(const QByteArray& input, const QString& inputSuffix, const QString& target,
                       QByteArray* output, QString* error, const OfficeRun& run)
{
    const QString program = officeProgram();
    if (program.isEmpty()) {
        setError(error, QStringLiteral("LibreOffice non è installato: impossibile creare il file nel formato richiesto."));
        return false;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        setError(error, QStringLiteral("Impossibile creare la cartella temporanea per la conversione."));
        return false;
    }
    const QString source = work.filePath(QStringLiteral("documento.") + inputSuffix);
    QFile in(source);
    if (!in.open(QIODevice::WriteOnly) || in.write(input) != input.size()) {
        setError(error, QStringLiteral("Impossibile scrivere il file temporaneo per la conversione."));
        return false;
    }
    in.close();
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    Profile profile(work.filePath(QStringLiteral("profilo")));
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=") + officeProfileUrl(profile.path()),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        target,
        QStringLiteral("--outdir"),
        outDir,
        source};

    const Outcome outcome = runOfficeWithProgress(program, arguments, work.path(), run.timeoutMs);
    switch (outcome) {
    case Outcome::NotStarted:
        setError(error, QStringLiteral("Impossibile avviare LibreOffice per la conversione."));
        return false;
    case Outcome::TimedOut:
        setError(error, QStringLiteral("La conversione con LibreOffice non si è conclusa in tempo."));
        return false;
    case Outcome::Cancelled:
        setError(error, QStringLiteral("La conversione con LibreOffice è stata annullata."));
        return false;
    case Outcome::Failed:
    case Outcome::Finished:
        break;
    }
    const QString suffix = target.section(QLatin1Char(':'), 0, 0);
    QFile result(QDir(outDir).filePath(QStringLiteral("documento.") + suffix));
    if (outcome == Outcome::Failed || !result.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("La conversione con LibreOffice non è riuscita."));
        return false;
    }
    *output = result.readAll();
    profile.sound();
    return true;
}

} // namespace richtext
