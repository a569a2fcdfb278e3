// 50 MB downloaded to a file and uploaded with PUT over HTTPS through the
// recording fake, by the cloud client (progress events on) and by the curl
// program, in the same run. Prints the best of three rounds, the ratios
// against curl and the client's peak memory for two file sizes.

#include "CloudSettings.h"
#include "Obiettivi.h"
#include "CloudStorage.h"
#include "RecordingHttpsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRounds = 3;

// Peak resident memory since the last reset, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double bestSeconds(const std::function<bool()>& work, bool* ok)
{
    double best = 1e18;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        *ok = work() && *ok;
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

bool runCurl(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("curl"), arguments) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    fakes::RecordingHttpsServer server;
    server.setBodyLimit(0); // count the bodies, keep none
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const QString settings = dir.filePath(QStringLiteral("test.ini"));
    QFile file(settings);
    file.open(QIODevice::WriteOnly);
    file.write("[Test]\nCaFile=" + QByteArray::fromStdString(server.caFile()) + "\n");
    file.close();
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(settings));
    CloudSettings::reload();

    const QString base = QString::fromStdString(server.baseUrl());
    const QString ca = QString::fromStdString(server.caFile());
    server.route("PUT", "/up", fakes::ScriptedAnswer::text(200, "{}"));

    TCloudStorageWin client;
    client.SetServiceHosts({base});
    qint64 events = 0;
    client.OnDownloadProgress = [&events](TCloudBase*, const QString&, qint64, qint64) { ++events; };
    client.OnUploadProgress = [&events](TCloudBase*, const QString&, qint64, qint64) { ++events; };

    bool ok = true;
    std::printf("HTTPS through the recording fake, best of %d rounds\n", kRounds);
    for (const qint64 megabytes : {10, 50}) {
        const qint64 size = megabytes * 1024 * 1024;
        const QString path = QStringLiteral("/big%1").arg(megabytes);
        server.route("GET", path.toStdString(), fakes::ScriptedAnswer::generated(size_t(size)));
        const QString ours = dir.filePath(QStringLiteral("ours.bin"));
        const QString theirs = dir.filePath(QStringLiteral("curl.bin"));

        events = 0;
        resetPeak();
        const double download = bestSeconds([&] { return client.HttpsGet(base + path, ours, 0); }, &ok);
        const double downloadPeak = peakMegabytes();
        const qint64 downloadEvents = events / kRounds;
        ok = ok && QFile(ours).size() == size;
        const double curlDownload = bestSeconds(
            [&] { return runCurl({QStringLiteral("-sSf"), QStringLiteral("--cacert"), ca, QStringLiteral("-o"), theirs, base + path}); }, &ok);

        events = 0;
        resetPeak();
        const double upload = bestSeconds(
            [&] {
                return !client.HttpsPut(base + QStringLiteral("/up"), dir.path(), QStringLiteral("ours.bin"), {}, {},
                                        THTTPCommand::hcPut).isEmpty();
            },
            &ok);
        const double uploadPeak = peakMegabytes();
        const qint64 uploadEvents = events / kRounds;
        const double curlUpload = bestSeconds(
            [&] { return runCurl({QStringLiteral("-sSf"), QStringLiteral("--cacert"), ca, QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-T"), theirs, base + QStringLiteral("/up")}); }, &ok);

        std::printf("%3lld MB download: client %.3f s (%lld progress events, peak %.1f MB), curl %.3f s, ratio %.2f\n",
                    static_cast<long long>(megabytes), download, static_cast<long long>(downloadEvents), downloadPeak,
                    curlDownload, download / curlDownload);
        std::printf("%3lld MB upload:   client %.3f s (%lld progress events, peak %.1f MB), curl %.3f s, ratio %.2f\n",
                    static_cast<long long>(megabytes), upload, static_cast<long long>(uploadEvents), uploadPeak,
                    curlUpload, upload / curlUpload);
    }
    bench::Obiettivi checks;
    checks.verifica(QStringLiteral("every transfer complete"), ok);
    return checks.esito();
}
