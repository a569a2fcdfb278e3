#include "OfficeConverter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace richtext {

namespace {

constexpr int kTimeoutMs = 180000;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString officeProgram()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool convertWithOffice(const QByteArray& input, const QString& inputSuffix, const QString& target,
                       QByteArray* output, QString* error)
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
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profilo"))).toString();

    QProcess process;
    process.setWorkingDirectory(work.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                            QStringLiteral("--norestore"), QStringLiteral("--convert-to"), target,
                            QStringLiteral("--outdir"), outDir, source});
    if (!process.waitForStarted()) {
        setError(error, QStringLiteral("Impossibile avviare LibreOffice per la conversione."));
        return false;
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        setError(error, QStringLiteral("La conversione con LibreOffice non si è conclusa in tempo."));
        return false;
    }
    const QString suffix = target.section(QLatin1Char(':'), 0, 0);
    QFile result(QDir(outDir).filePath(QStringLiteral("documento.") + suffix));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !result.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("La conversione con LibreOffice non è riuscita."));
        return false;
    }
    *output = result.readAll();
    return true;
}

} // namespace richtext
