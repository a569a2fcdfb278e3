// 10 and 50 MB downloaded to a file and uploaded with PUT over HTTPS through
// the recording fake, by the cloud client (progress events on) and by the curl
// program, in the same run. Prints the best of three rounds, the ratios
// against curl (its transfer by its own clock, and its whole process) and the
// client's peak memory. A transfer counts as complete when the file has the
// size served, or the server received every byte of the file.

#include "CloudSettings.h"
#include "Obiettivi.h"
#include "CloudStorage.h"
#include "Curl.h"
#include "RecordingHttpsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

// True when the server heard exactly one request since its journal was
// cleared, an upload whose body had that many bytes.
bool receivedWhole(fakes::RecordingHttpsServer& server, qint64 size)
{
    const auto journal = server.journal();
    server.clearJournal();
    return journal.size() == 1 && journal.front().method == "PUT" && qint64(journal.front().bodySize) == size;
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
        const double download = bestSeconds(
            [&] { return client.HttpsGet(base + path, ours, 0) && QFile(ours).size() == size; }, &ok);
        const double downloadPeak = peakMegabytes();
        const qint64 downloadEvents = events / kRounds;
        bench::Curl curlDownload;
        for (int r = 0; r < kRounds; ++r)
            ok = curlDownload.esegui({QStringLiteral("--cacert"), ca, QStringLiteral("-o"), theirs, base + path})
                && QFile(theirs).size() == size && ok;

        server.clearJournal();
        events = 0;
        resetPeak();
        const double upload = bestSeconds(
            [&] {
                const bool answered = !client.HttpsPut(base + QStringLiteral("/up"), dir.path(), QStringLiteral("ours.bin"),
                                                       {}, {}, THTTPCommand::hcPut)
                                           .isEmpty();
                return receivedWhole(server, size) && answered;
            },
            &ok);
        const double uploadPeak = peakMegabytes();
        const qint64 uploadEvents = events / kRounds;
        bench::Curl curlUpload;
        for (int r = 0; r < kRounds; ++r)
            ok = curlUpload.esegui({QStringLiteral("--cacert"), ca, QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                    QStringLiteral("-T"), theirs, base + QStringLiteral("/up")})
                && receivedWhole(server, size) && ok;

        const auto print = [&](const char* what, double ours, qint64 events, double peak, const bench::Curl& curl) {
            std::printf("%3lld MB %-9s client %.3f s (%lld progress events, peak %.1f MB); curl's transfer %.3f s, "
                        "ratio %.2f; curl's whole process %.3f s, ratio %.2f\n",
                        static_cast<long long>(megabytes), what, ours, static_cast<long long>(events), peak,
                        curl.trasferimento() / 1000, ours * 1000 / curl.trasferimento(), curl.processo() / 1000,
                        ours * 1000 / curl.processo());
        };
        print("download:", download, downloadEvents, downloadPeak, curlDownload);
        print("upload:", upload, uploadEvents, uploadPeak, curlUpload);
    }
    bench::Obiettivi checks;
    checks.verifica(QStringLiteral("every transfer complete"), ok);
    return checks.esito();
}
