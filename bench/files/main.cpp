// Hostile or oversized files the program must turn away or read quickly, in
// one run with their anchors:
//  - an archive of 1,000,000 (empty) entries: refused by zipio::unpackArchive;
//    anchor: libzip opening the same archive (reading its central directory);
//  - an archive whose entries together declare more than the size limit:
//    refused with nothing written; anchor: the same unpack within the limit;
//  - a registry hive of 40,000 values plus lines it does not understand:
//    loaded by registry::Registry; anchor: reading the file and splitting it
//    into lines.
//
// bench_files [entries] [values]

#include "Obiettivi.h"
#include "registry/Registry.h"
#include "zip/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <zip.h>

namespace {

using bench::Millisecondi;

void put(QByteArray& out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// A real archive of `count` empty stored entries, written record by record.
bool archivioDiVociVuote(const QString& path, quint64 count)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray central;
    central.reserve(int(count * 54));
    QByteArray local;
    quint64 offset = 0;
    for (quint64 i = 0; i < count; ++i) {
        const QByteArray name = QByteArray::number(qulonglong(i)).rightJustified(8, '0');
        local.clear();
        put(local, 0x04034b50, 4), put(local, 20, 2), put(local, 0, 2), put(local, 0, 2), put(local, 0, 4);
        put(local, 0, 4), put(local, 0, 4), put(local, 0, 4), put(local, quint64(name.size()), 2), put(local, 0, 2);
        local += name;
        put(central, 0x02014b50, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 4), put(central, 0, 4), put(central, 0, 4), put(central, 0, 4);
        put(central, quint64(name.size()), 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 2), put(central, 0, 4), put(central, offset, 4);
        central += name;
        if (f.write(local) != local.size())
            return false;
        offset += quint64(local.size());
    }
    QByteArray end;
    const quint64 zip64At = offset + quint64(central.size());
    put(end, 0x06064b50, 4), put(end, 44, 8), put(end, 45, 2), put(end, 45, 2), put(end, 0, 4), put(end, 0, 4);
    put(end, count, 8), put(end, count, 8), put(end, quint64(central.size()), 8), put(end, offset, 8);
    put(end, 0x07064b50, 4), put(end, 0, 4), put(end, zip64At, 8), put(end, 1, 4);
    put(end, 0x06054b50, 4), put(end, 0, 2), put(end, 0, 2), put(end, 0xFFFF, 2), put(end, 0xFFFF, 2);
    put(end, 0xFFFFFFFF, 4), put(end, 0xFFFFFFFF, 4), put(end, 0, 2);
    return f.write(central) == central.size() && f.write(end) == end.size();
}

qint64 bytesIn(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        total += info.size();
    return total;
}

// True when the archive was refused.
bool voci(const QDir& dir, quint64 count)
{
    const QString archivio = dir.filePath(QStringLiteral("milione.zip"));
    if (!archivioDiVociVuote(archivio, count)) {
        std::printf("impossibile scrivere l'archivio di prova\n");
        return false;
    }
    dir.mkdir(QStringLiteral("fuori"));
    QString errore;
    bool accettato = true;
    const double nostro = Millisecondi([&] {
        accettato = zipio::unpackArchive(archivio, dir.filePath(QStringLiteral("fuori")), nullptr, &errore);
    });
    zip_int64_t lette = -1;
    const double ancora = Millisecondi([&] {
        int e = 0;
        zip_t* za = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &e);
        if (za) {
            lette = zip_get_num_entries(za, 0);
            zip_discard(za);
        }
    });
    std::printf("archive of %llu entries (%.1f MB)\n", static_cast<unsigned long long>(count),
                double(QFileInfo(archivio).size()) / 1048576.0);
    std::printf("  unpackArchive: %s in %.1f ms, %lld files written: %s\n", accettato ? "ACCEPTED" : "refused", nostro,
                static_cast<long long>(QDir(dir.filePath(QStringLiteral("fuori"))).count() - 2), qPrintable(errore));
    std::printf("  anchor, libzip opening it (%lld entries): %.1f ms; ratio %.3f\n", static_cast<long long>(lette),
                ancora, nostro / ancora);
    return !accettato;
}

// True when the archive was refused with nothing written.
bool bomba(const QDir& dir)
{
    const QString archivio = dir.filePath(QStringLiteral("bomba.zip"));
    const QByteArray zeri(64 << 20, '\0');
    int e = 0;
    zip_t* za = zip_open(QFile::encodeName(archivio).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    for (int i = 0; za && i < 4; ++i) {
        zip_source_t* src = zip_source_buffer(za, zeri.constData(), zip_uint64_t(zeri.size()), 0);
        zip_file_add(za, QByteArray("PARTE" + QByteArray::number(i)).constData(), src, 0);
    }
    if (!za || zip_close(za) != 0) {
        std::printf("impossibile scrivere la bomba di prova\n");
        return false;
    }
    zipio::UnpackLimits limiti;
    limiti.maxTotalBytes = qint64(200) << 20;
    dir.mkdir(QStringLiteral("bomba"));
    dir.mkdir(QStringLiteral("entro"));
    QString errore;
    bool accettato = true;
    const double nostro = Millisecondi([&] {
        accettato = zipio::unpackArchive(archivio, dir.filePath(QStringLiteral("bomba")), nullptr, &errore, limiti);
    });
    limiti.maxTotalBytes = qint64(300) << 20;
    const double ancora = Millisecondi([&] { zipio::unpackArchive(archivio, dir.filePath(QStringLiteral("entro")), nullptr, nullptr, limiti); });
    std::printf("archive of 4 x 64 MB of zeros (%.1f KB), limit 200 MB\n", double(QFileInfo(archivio).size()) / 1024.0);
    std::printf("  unpackArchive: refused in %.1f ms, %lld bytes written: %s\n", nostro,
                static_cast<long long>(bytesIn(dir.filePath(QStringLiteral("bomba")))), qPrintable(errore));
    std::printf("  anchor, the same unpack with a 300 MB limit (%lld MB written): %.1f ms; ratio %.3f\n",
                static_cast<long long>(bytesIn(dir.filePath(QStringLiteral("entro"))) >> 20), ancora, nostro / ancora);
    return !accettato && bytesIn(dir.filePath(QStringLiteral("bomba"))) == 0;
}

// True when the value was found.
bool alveare(const QDir& dir, int valori)
{
    qputenv("TAVRIN_REGISTRY", QFile::encodeName(dir.path()));
    QByteArray testo = "; HKEY_LOCAL_MACHINE\n; commento dell'utente\n[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\n";
    for (int i = 0; i < valori; ++i) {
        if (i % 1000 == 0)
            testo += "[\\SOFTWARE\\Tessivar\\Grande" + QByteArray::number(i / 1000) + "]\n; riga non capita\n";
        testo += "Valore" + QByteArray::number(i) + "=testo del valore " + QByteArray::number(i) + "\n";
    }
    QFile f(registry::hiveFile(registry::Hive::LocalMachine));
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size())
        return false;
    f.close();
    bool trovato = false;
    const double nostro = Millisecondi([&] {
        registry::Registry r(registry::Hive::LocalMachine);
        trovato = r.OpenKey(QStringLiteral("\\SOFTWARE\\Tessivar\\Grande0"), false)
                  && r.ReadString(QStringLiteral("valore999")) == QLatin1String("testo del valore 999");
    });
    qsizetype righe = 0;
    const double ancora = Millisecondi([&] {
        QFile g(registry::hiveFile(registry::Hive::LocalMachine));
        g.open(QIODevice::ReadOnly);
        righe = QString::fromUtf8(g.readAll()).split(u'\n').size();
    });
    std::printf("hive of %d values (%.1f MB, %lld lines)\n", valori, double(testo.size()) / 1048576.0,
                static_cast<long long>(righe));
    std::printf("  Registry load and lookup: %.1f ms (value found: %s)\n", nostro, trovato ? "yes" : "NO");
    std::printf("  anchor, reading and splitting the file: %.1f ms; ratio %.2f\n", ancora, nostro / ancora);
    return trovato;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint64 entries = argc > 1 ? QByteArray(argv[1]).toULongLong() : 1000000;
    const int values = argc > 2 ? QByteArray(argv[2]).toInt() : 40000;
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    bench::Obiettivi checks;
    checks.verifica(QStringLiteral("the archive of many entries is refused"), voci(dir, entries));
    checks.verifica(QStringLiteral("the archive over the size limit is refused, nothing written"), bomba(dir));
    checks.verifica(QStringLiteral("the large hive is read"), alveare(dir, values));
    return checks.esito();
}
