/*
 * Tests the zipio archive functions. It covers packing a folder's top-level plain files, packing
 * chosen files under chosen names within a size limit with a progress callback that can stop the
 * job, and unpacking with checks on names, entry types, repeated names, damage, total size and
 * entry count. Hostile and damaged archives are built directly with libzip through buildArchive,
 * or by patching raw bytes. Error messages are checked for the archive path, for the expected
 * Italian reason and for the absence of library wording.
 */
#include "zip/Zip.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using testsupport::readAll;
using testsupport::writeAll;

namespace {

// One entry of a hand-made archive.
struct Entry {
    QByteArray name;
    QByteArray data;
    // This value goes into the upper 16 bits of the external attributes under ZIP_OPSYS_UNIX.
    // Setting S_IFDIR or S_IFLNK here makes an entry claim to be a folder or a link.
    zip_uint32_t unixMode = S_IFREG | 0644;
    // When true, the entry's data is stored uncompressed, so its bytes appear as-is inside the
    // archive file.
    bool store = false;
};

// Writes an archive with libzip directly, whatever the names say.
bool buildArchive(const QString& path, const std::vector<Entry>& entries)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const Entry& e : entries) {
        // A name already in the archive is flagged as a test failure. zip_file_add then refuses
        // it, which leads to the cleanup below.
        if (zip_name_locate(za, e.name.constData(), 0) >= 0)
            ADD_FAILURE() << "repeated name " << e.name.constData();
        // zip_source_buffer does not copy the data, and libzip reads it at zip_close. The entries
        // vector must therefore stay alive until then, which the caller's argument does.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t idx = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            ADD_FAILURE() << "cannot add " << e.name.constData() << ": " << zip_strerror(za);
            // A failed zip_file_add leaves the source with the caller, so it is freed here.
            // zip_discard then drops the archive without writing it.
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, e.unixMode << 16);
    }
    return zip_close(za) == 0;
}

QStringList entriesOf(const QDir& dir)
{
    // Lists hidden and system entries as well, including dangling links, sorted by name. Any stray
    // file left by a filter or an unpack therefore shows up in the comparison.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray bytes(int size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + (i % 251) * (i / 4096 + 1));
    return b;
}

} // namespace

TEST(Zip, PackKeepsOnlyTopLevelPlainFilesAndUnpackRestoresThem)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("doc/SOTTO")));
    const QDir doc(root.filePath(QStringLiteral("doc")));
    const QByteArray big = bytes(300000, 'a');
    ASSERT_TRUE(writeAll(doc.filePath(QStringLiteral("DATI.DAT")), big));
    ASSERT_TRUE(writeAll(doc.filePath(QStringLiteral("VUOTO.DAT")), QByteArray()));
    // The non-ASCII name checks that it survives packing, listing by unzip, and unpacking.
    ASSERT_TRUE(writeAll(doc.filePath(QStringLiteral("Città nota.txt")), "à è ì"));
    ASSERT_TRUE(writeAll(doc.filePath(QStringLiteral(".nascosto")), "x"));
    ASSERT_TRUE(writeAll(doc.filePath(QStringLiteral("SOTTO/INTERNO.DAT")), "y"));
    // A hidden file, a file in a subfolder and a symlink are all left out, as the expected list
    // shows.
    ASSERT_TRUE(QFile::link(doc.filePath(QStringLiteral("DATI.DAT")), doc.filePath(QStringLiteral("LINK.DAT"))));

    // The list is sorted by name, to match both entriesOf and the sorted unzip output.
    const QStringList expected{QStringLiteral("Città nota.txt"), QStringLiteral("DATI.DAT"), QStringLiteral("VUOTO.DAT")};
    EXPECT_EQ(zipio::packableFiles(doc.path()), expected);

    const QString archive = root.filePath(QStringLiteral("Ponte.qk5"));
    QString error;
    ASSERT_TRUE(zipio::packFolder(doc.path(), archive, &error)) << error.toStdString();

    // Other ZIP tools read it, with bare names.
    QProcess unzip;
    // unzip -Z1 prints one bare entry name per line. This step needs the unzip program on the
    // PATH.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    ASSERT_TRUE(unzip.waitForFinished());
    QStringList listed = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    listed.sort();
    EXPECT_EQ(listed, expected);

    ASSERT_TRUE(root.mkdir(QStringLiteral("out")));
    const QDir out(root.filePath(QStringLiteral("out")));
    QStringList refused;
    // refused stays empty because every entry is a plain file with a bare name.
    ASSERT_TRUE(zipio::unpackArchive(archive, out.path(), &refused, &error)) << error.toStdString();
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(entriesOf(out), expected);
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("DATI.DAT"))), big);
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("Città nota.txt"))), QByteArray("à è ì"));
    // The empty file comes back as an empty file rather than being skipped.
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("VUOTO.DAT"))).size(), 0);
}

TEST(Zip, PackingStopsAsSoonAsTheArchivePassesItsLimitOrIsStopped)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    // Files from anywhere, under the names given; 1 MB that does not compress.
    QByteArray noise(1024 * 1024, '\0');
    // The fixed seed gives the same megabyte on every run, filled as noise.size() / 4 words of 4
    // bytes. Random data hardly deflates, so the archive ends up larger than 1 MB.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(noise.data()), int(noise.size() / 4));
    ASSERT_TRUE(root.mkdir(QStringLiteral("a")) && writeAll(root.filePath(QStringLiteral("a/rumore.bin")), noise));
    ASSERT_TRUE(writeAll(root.filePath(QStringLiteral("nota.txt")), "nota"));
    const QList<zipio::PackEntry> entries{{root.filePath(QStringLiteral("a/rumore.bin")), QStringLiteral("RUMORE.BIN")},
                                          {root.filePath(QStringLiteral("nota.txt")), QStringLiteral("NOTA.TXT")}};
    const QString archive = root.filePath(QStringLiteral("pacco.zip"));
    QString error;
    qint64 last = 0;
    zipio::PackLimits heard;
    // The callback records the last count it saw, and returning true lets packing go on.
    heard.progress = [&](qint64 written) { return last = written, true; };
    // stopped starts as a value other than None, so the check below proves that packArchive set
    // it.
    zipio::PackStop stopped = zipio::PackStop::TooLarge;
    ASSERT_TRUE(zipio::packArchive(archive, entries, &error, heard, &stopped)) << error.toStdString();
    EXPECT_EQ(stopped, zipio::PackStop::None);
    const qint64 whole = QFileInfo(archive).size();
    // The final progress report equals the finished archive's size in bytes.
    EXPECT_EQ(last, whole);
    ASSERT_TRUE(root.mkdir(QStringLiteral("out")));
    ASSERT_TRUE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("out"))));
    // Entries unpack under the names they were given, not the names of their source files.
    EXPECT_EQ(entriesOf(QDir(root.filePath(QStringLiteral("out")))), (QStringList{"NOTA.TXT", "RUMORE.BIN"}));

    // whole is the exact size of the archive packed without limits. A limit equal to whole passes,
    // and whole - 1 fails by a single byte. A limit of -1 in the last case leaves size unchecked,
    // so that only the progress callback can stop the job.
    const struct {
        const char* name;
        qint64 limit;
        int stopAfter; // progress calls before it says stop; -1: never
        bool packed;
        zipio::PackStop stop;
    } cases[] = {
        {"exactly the limit", whole, -1, true, zipio::PackStop::None},
        {"one byte over", whole - 1, -1, false, zipio::PackStop::TooLarge},
        {"far over, stopped early", 64 * 1024, -1, false, zipio::PackStop::TooLarge},
        {"stopped by its progress", -1, 1, false, zipio::PackStop::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first puts an unrelated file at the archive path. A pack that fails must
        // remove it, since the file's existence afterwards has to match packed.
        ASSERT_TRUE(writeAll(archive, "older file"));
        zipio::PackLimits limits;
        limits.maxArchiveBytes = c.limit;
        qint64 largest = 0;
        int calls = 0;
        limits.progress = [&](qint64 written) {
            largest = qMax(largest, written);
            // With stopAfter 1, the first call returns true and the second returns false, which
            // gives Cancelled.
            return c.stopAfter < 0 || ++calls <= c.stopAfter;
        };
        EXPECT_EQ(zipio::packArchive(archive, entries, &error, limits, &stopped), c.packed);
        EXPECT_EQ(stopped, c.stop);
        EXPECT_EQ(QFileInfo::exists(archive), c.packed);
        if (c.limit >= 0) {
            // Progress never reported more bytes than the limit, even for a 64 KB limit against a
            // 1 MB entry.
            EXPECT_LE(largest, c.limit);
        }
    }
}

TEST(Zip, ReadOnlyFilesStayReadOnlyAcrossPackAndUnpack)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("doc")) && root.mkdir(QStringLiteral("out")));
    const QString ro = root.filePath(QStringLiteral("doc/SOLA.DAT"));
    ASSERT_TRUE(writeAll(ro, "r") && writeAll(root.filePath(QStringLiteral("doc/SCRIVI.DAT")), "w"));
    // 0444 removes every write bit from the source file.
    ASSERT_EQ(::chmod(QFile::encodeName(ro).constData(), 0444), 0);
    const QString archive = root.filePath(QStringLiteral("a.zip"));
    ASSERT_TRUE(zipio::packFolder(root.filePath(QStringLiteral("doc")), archive));
    ASSERT_TRUE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("out"))));
    // The read-only mode travels in the archive and is restored on unpack, while SCRIVI.DAT keeps
    // its write bit.
    EXPECT_FALSE(QFileInfo(root.filePath(QStringLiteral("out/SOLA.DAT"))).permissions() & QFile::WriteOwner);
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("out/SCRIVI.DAT"))).permissions() & QFile::WriteOwner);
}

TEST(Zip, EmptyFolderGivesAnEmptyArchiveThatUnpacksToNothing)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("doc")) && root.mkdir(QStringLiteral("out")));
    const QString archive = root.filePath(QStringLiteral("vuoto.qk5"));
    ASSERT_TRUE(zipio::packFolder(root.filePath(QStringLiteral("doc")), archive));
    // Even with no entries, the archive is a non-empty file that unpackArchive accepts.
    EXPECT_GT(QFileInfo(archive).size(), 0);
    QString error;
    EXPECT_TRUE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("out")), nullptr, &error))
        << error.toStdString();
    EXPECT_TRUE(entriesOf(QDir(root.filePath(QStringLiteral("out")))).isEmpty());
}

TEST(Zip, StoredAndDeflatedEntriesAreBothRead)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("out")));
    const QString archive = root.filePath(QStringLiteral("misto.zip"));
    const QByteArray data = bytes(70000, 'k');
    // Both entries hold the same 70000 bytes, one stored and one deflated. The first uses the full
    // Entry form in order to set store.
    ASSERT_TRUE(buildArchive(archive, {{"STORE.DAT", data, S_IFREG | 0644, true}, {"DEFL.DAT", data}}));
    ASSERT_TRUE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("out"))));
    EXPECT_EQ(readAll(root.filePath(QStringLiteral("out/STORE.DAT"))), data);
    EXPECT_EQ(readAll(root.filePath(QStringLiteral("out/DEFL.DAT"))), data);
}

TEST(Zip, HostileEntriesAreRefusedOneByOneAndNothingLeavesTheFolder)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("base/work")));
    const QString work = root.filePath(QStringLiteral("base/work"));
    // An absolute path is used as an entry name, encoded the way the file system would encode it.
    const QByteArray absolute = QFile::encodeName(root.filePath(QStringLiteral("assoluto.txt")));
    // A link already lying in the folder is not followed by an entry of its name.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("bersaglio.txt")), work + QStringLiteral("/TRAPPOLA.DAT")));

    // The entries climb out with "..", use an absolute path, use either kind of separator, a drive
    // prefix, or the names "." and "..", claim a folder or a link through their mode, or reuse the
    // existing link's name. Only DATI.DAT and INDICE.DAT are plain files with bare names.
    const std::vector<Entry> entries{
        {"DATI.DAT", "buono"},
        {"../fuori.txt", "x"},
        {"../../fuori2.txt", "x"},
        {absolute, "x"},
        {"a/b.txt", "x"},
        {"a\\b.txt", "x"},
        {"C:fuori.txt", "x"},
        {"..", "x"},
        {".", "x"},
        {"CARTELLA/", "", S_IFDIR | 0755},
        {"COLLEGAMENTO", "../fuori3.txt", S_IFLNK | 0777},
        {"TRAPPOLA.DAT", "x"},
        {"INDICE.DAT", "anche buono"},
    };
    const QString archive = root.filePath(QStringLiteral("ostile.qk5"));
    ASSERT_TRUE(buildArchive(archive, entries));

    QStringList refused;
    QString error;
    // Refused entries do not fail the unpack. It still returns true and lists them in refused, in
    // archive order.
    EXPECT_TRUE(zipio::unpackArchive(archive, work, &refused, &error)) << error.toStdString();
    EXPECT_EQ(refused,
              (QStringList{"../fuori.txt", "../../fuori2.txt", QFile::decodeName(absolute), "a/b.txt", "a\\b.txt",
                           "C:fuori.txt", "..", ".", "CARTELLA/", "COLLEGAMENTO", "TRAPPOLA.DAT"}));
    // The TRAPPOLA.DAT still listed is the original link, left untouched.
    EXPECT_EQ(entriesOf(QDir(work)), (QStringList{"DATI.DAT", "INDICE.DAT", "TRAPPOLA.DAT"}));
    EXPECT_EQ(readAll(work + QStringLiteral("/DATI.DAT")), QByteArray("buono"));
    // Nothing was created beside base or inside it apart from work, and bersaglio.txt was never
    // created, so no entry escaped the folder.
    EXPECT_EQ(entriesOf(root), (QStringList{"base", "ostile.qk5"}));
    EXPECT_EQ(entriesOf(QDir(root.filePath(QStringLiteral("base")))), QStringList{"work"});
}

TEST(Zip, RepeatedNamesRefuseTheWholeArchive)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    const QString archive = root.filePath(QStringLiteral("doppio.qk5"));
    // RIPETUTO and DATI.DAT are both 8 bytes long. Replacing one with the other keeps every offset
    // valid, so the patched archive still opens.
    ASSERT_TRUE(buildArchive(archive, {{"DATI.DAT", "primo"}, {"RIPETUTO", "secondo"}}));
    // libzip will not write a repeated name: patch it into the raw bytes.
    ASSERT_TRUE(writeAll(archive, readAll(archive).replace("RIPETUTO", "DATI.DAT")));
    QString error;
    EXPECT_FALSE(zipio::unpackArchive(archive, root.path(), nullptr, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("stesso nome"))) << error.toStdString();
    // The refusal happens before anything is written: not even the first DATI.DAT appears.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("DATI.DAT"))));
}

TEST(Zip, BareFileNames)
{
    // Dots, whether inside a name or leading it, are accepted as long as the name is not exactly
    // "." or "..".
    for (const char* good : {"DATI.DAT", "Città.txt", "a..b", "...x", "nome con spazi"})
        EXPECT_TRUE(zipio::isBareFileName(QString::fromUtf8(good))) << good;
    // The empty name, separators of either kind, a drive prefix, a control character and a
    // trailing slash are all rejected.
    for (const char* bad : {"", ".", "..", "../x", "/x", "a/b", "a\\b", "C:x", "a\nb", "x/"})
        EXPECT_FALSE(zipio::isBareFileName(QString::fromUtf8(bad))) << bad;
}

TEST(Zip, DamagedArchivesGiveAClearError)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    const QString good = root.filePath(QStringLiteral("buono.zip"));
    const QByteArray payload = bytes(200000, 'p');
    ASSERT_TRUE(buildArchive(good, {{"DATI.DAT", payload}, {"INDICE.DAT", payload}}));
    const QByteArray archive = readAll(good);

    QByteArray flipped = archive;
    // The local header of the first entry takes 30 bytes plus its 8-byte name, so bytes 200 to 399
    // fall inside its compressed data.
    for (int i = 200; i < 400; ++i)
        flipped[i] = char(flipped[i] ^ 0x5a);
    // One byte of a stored entry changed: only its check sum tells.
    const QString stored = root.filePath(QStringLiteral("senza compressione.zip"));
    ASSERT_TRUE(buildArchive(stored, {{"DATI.DAT", payload, S_IFREG | 0644, true}}));
    QByteArray badCrc = readAll(stored);
    // Offset 1000 lies within the stored bytes of DATI.DAT. The entry still reads back in full,
    // but its CRC-32 no longer matches.
    badCrc[1000] = char(badCrc[1000] ^ 0x01);

    // "troncato" keeps half the file and so loses the central directory. "senza fine" cuts 10
    // bytes from the 22-byte end record.
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"vuoto", QByteArray(), "vuoto"},
        {"troncato", archive.left(archive.size() / 2), "danneggiato"},
        {"senza fine", archive.left(archive.size() - 10), "danneggiato"},
        {"casuale", bytes(5000, 'z'), "non è un archivio ZIP"},
        {"testo", "questo non è un archivio", "non è un archivio ZIP"},
        {"dati alterati", flipped, "i dati compressi sono danneggiati"},
        {"CRC", badCrc, "la voce è danneggiata"},
    };
    // The library's own words never reach the user.
    const QRegularExpression english(QStringLiteral("\\berror\\b|zlib|inconsistent|not a zip|premature|no such"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (const auto& c : cases) {
        const QString path = root.filePath(QString::fromUtf8(c.name) + QStringLiteral(".qk5"));
        const QString out = root.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(writeAll(path, c.content));
        // Each case unpacks into its own new folder, named after the case.
        ASSERT_TRUE(root.mkdir(QString::fromUtf8(c.name)));
        QString error;
        EXPECT_FALSE(zipio::unpackArchive(path, out, nullptr, &error)) << c.name;
        // Every error message includes the archive path exactly as it was given.
        EXPECT_TRUE(error.contains(path)) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(english)) << c.name << ": " << error.toStdString();
    }
    QString error;
    // A missing archive also fails, and still produces a message.
    EXPECT_FALSE(zipio::unpackArchive(root.filePath(QStringLiteral("manca.qk5")), root.path(), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Zip, LimitsBoundSizeAndEntries)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("a")) && root.mkdir(QStringLiteral("b")) && root.mkdir(QStringLiteral("c")));
    const QString archive = root.filePath(QStringLiteral("grande.zip"));
    // Highly compressible: small archive, large content.
    ASSERT_TRUE(buildArchive(archive, {{"UNO.DAT", QByteArray(600000, '0')}, {"DUE.DAT", QByteArray(600000, '0')}}));

    QString error;
    zipio::UnpackLimits small;
    // The two entries hold 1200000 bytes in total, more than this limit. 1000000 / 1024 = 976.56,
    // which the message shows as 977 KB.
    small.maxTotalBytes = 1000000;
    EXPECT_FALSE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("a")), nullptr, &error, small));
    // Refused from the declared sizes, before the first entry was written.
    EXPECT_TRUE(error.contains(QStringLiteral("dimensione massima consentita di 977 KB"))) << error.toStdString();
    EXPECT_TRUE(entriesOf(QDir(root.filePath(QStringLiteral("a")))).isEmpty());

    zipio::UnpackLimits few;
    // The archive holds two entries, one more than allowed.
    few.maxEntries = 1;
    EXPECT_FALSE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("b")), nullptr, &error, few));
    EXPECT_TRUE(error.contains(QStringLiteral("contiene 2 voci, più del massimo consentito di 1"))) << error.toStdString();
    EXPECT_TRUE(entriesOf(QDir(root.filePath(QStringLiteral("b")))).isEmpty());

    zipio::UnpackLimits exact;
    // 1200000 equals the declared total exactly, and the unpack succeeds, so the limit includes
    // its own value.
    exact.maxTotalBytes = 1200000;
    EXPECT_TRUE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("c")), nullptr, &error, exact));
}

// An archive whose end record declares more entries than allowed is refused
// from that record alone, before libzip reads its central directory (which
// here does not even exist).
TEST(Zip, DeclaredEntryCountIsCheckedFirst)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    // Builds only an end-of-central-directory record, preceded in the zip64 case by the zip64 end
    // record and its locator. No entry or central directory is written, and count16 fills both the
    // disk and the total count fields.
    auto endRecord = [](quint16 count16, bool zip64) {
        QByteArray out;
        auto put = [&out](quint64 v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.append(char((v >> (8 * i)) & 0xff));
        };
        if (zip64) {
            // These are the zip64 end record fields: signature, record size 44, versions 45, disk
            // numbers 0, 2000000 entries on the disk and in total, and directory size and offset
            // 0. They are followed by the locator, which gives offset 0 and one disk.
            put(0x06064b50, 4), put(44, 8), put(45, 2), put(45, 2), put(0, 4), put(0, 4);
            put(2000000, 8), put(2000000, 8), put(0, 8), put(0, 8);
            put(0x07064b50, 4), put(0, 4), put(0, 8), put(1, 4);
        }
        // In the zip64 case, the classic record's 0xFFFF counts tell a reader to take the real
        // count from the zip64 record.
        put(0x06054b50, 4), put(0, 2), put(0, 2), put(count16, 2), put(count16, 2), put(0, 4), put(0, 4), put(0, 2);
        return out;
    };
    const struct {
        const char* name;
        QByteArray content;
        const char* count;
    } cases[] = {{"classico", endRecord(60000, false), "60.000"}, {"zip64", endRecord(0xFFFF, true), "2.000.000"}};
    for (const auto& c : cases) {
        const QString path = root.filePath(QString::fromUtf8(c.name) + QStringLiteral(".zip"));
        ASSERT_TRUE(writeAll(path, c.content));
        zipio::UnpackLimits limits;
        // 50000 is below both declared counts, 60000 and 2000000.
        limits.maxEntries = 50000;
        QString error;
        EXPECT_FALSE(zipio::unpackArchive(path, root.path(), nullptr, &error, limits)) << c.name;
        EXPECT_TRUE(error.contains(QStringLiteral("contiene %1 voci, più del massimo consentito di 50.000")
                                       .arg(QString::fromUtf8(c.count))))
            << error.toStdString();
    }
}

// A control byte that a character-set guess would turn into a printable
// character (here in a name that is not UTF-8) is still refused.
TEST(Zip, ControlBytesAreCheckedBeforeTheNameIsConverted)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    const QString archive = root.filePath(QStringLiteral("controlli.zip"));
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // The second name holds the control byte 0x01, placed after a byte above 0x7F so that the name
    // is not valid UTF-8.
    for (const char* name : {"DATI.DAT", "\x81\x01X.DAT"}) {
        // Stored without the UTF-8 flag: read back, it would be guessed as CP437.
        zip_source_t* src = zip_source_buffer(za, "dati", 4, 0);
        ASSERT_GE(zip_file_add(za, name, src, ZIP_FL_ENC_CP437), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
    ASSERT_TRUE(root.mkdir(QStringLiteral("out")));
    QStringList refused;
    QString error;
    EXPECT_TRUE(zipio::unpackArchive(archive, root.filePath(QStringLiteral("out")), &refused, &error)) << error.toStdString();
    EXPECT_EQ(entriesOf(QDir(root.filePath(QStringLiteral("out")))), QStringList{QStringLiteral("DATI.DAT")});
    // Only the second entry is refused, and the unpack still succeeds with DATI.DAT.
    EXPECT_EQ(refused.size(), 1);
}
