#include "TrasferimentiCloud.h"

#include "CloudSettings.h"
#include "RecordingHttpsServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace benchcloud {

double secondi(const std::function<void()>& lavoro, int volte)
{
    double migliore = std::numeric_limits<double>::max();
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer timer;
        timer.start();
        lavoro();
        migliore = std::min(migliore, timer.nsecsElapsed() / 1e9);
    }
    return migliore;
}

bool curl(const QStringList& argomenti)
{
    return QProcess::execute(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-f")} + argomenti)
        == 0;
}

bool uguale(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

QStringList argomentiCurl(const fakes::RecordingHttpsServer& server, const QString& token)
{
    return {QStringLiteral("--cacert"), QString::fromStdString(server.caFile()), QStringLiteral("-H"),
            QStringLiteral("Authorization: Bearer ") + token};
}

QByteArray generati(qsizetype dimensione)
{
    QByteArray bytes(dimensione, Qt::Uninitialized);
    for (qsizetype i = 0; i < dimensione; ++i)
        bytes[i] = fakes::ScriptedAnswer::generatedByte(std::size_t(i));
    return bytes;
}

Ambiente::Ambiente()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
}

bool Ambiente::impostazioni(const fakes::RecordingHttpsServer& server, const QStringList& indirizzi)
{
    QString testo = QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\n").arg(QString::fromStdString(server.caFile()));
    for (const QString& indirizzo : indirizzi)
        testo += indirizzo + u'=' + QString::fromStdString(server.baseUrl()) + u'\n';
    const QString file = m_home.filePath(QStringLiteral("test.ini"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(testo.toUtf8()) < 0)
        return false;
    out.close();
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(file));
    CloudSettings::reload();
    return true;
}

void confronta(const char* cosa, double nostro, bool nostroOk, double loro, bool loroOk, double obiettivo)
{
    std::printf("%-34s client %.3f s (%s), curl %.3f s (%s), ratio %.2f (goal <= %.1f)\n", cosa, nostro,
                nostroOk ? "whole" : "FAILED", loro, loroOk ? "ok" : "FAILED", nostro / loro, obiettivo);
}

} // namespace benchcloud
