// Saving a document file when other programs, links or earlier interrupted
// saves are around it.
#include "ContenitoreDocumento.h"
#include "Settaggi.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Hashing the whole file lets a test keep only a short hex value and later prove that a failed
// save left every byte of the document or backup untouched.
QByteArray impronta(const QString& file)
{
    return QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha256).toHex();
}

QStringList elenco(const QDir& dir)
{
    // Hidden and system entries are included so leftover temporaries, whose names start with a
    // dot, show up; sorting by name lets the result be compared with a sorted list.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class Salvataggio : public ::testing::Test {
protected:
    // The working folder "lavoro" gets a real SQLite table, VOCI.DAT with one row, and the
    // connection stays open in db so a test can hold transactions on it while a save runs.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = QDir(tmp.path());
        ASSERT_TRUE(root.mkdir(QStringLiteral("temp")) && root.mkdir(QStringLiteral("documenti"))
                    && root.mkdir(QStringLiteral("lavoro")));
        savedTemp = Settaggi::TempPath;
        Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
        lavoro = QDir(root.filePath(QStringLiteral("lavoro")));
        documenti = QDir(root.filePath(QStringLiteral("documenti")));
        ponte = documenti.filePath(QStringLiteral("Ponte.qk5"));
        tabella = lavoro.filePath(QStringLiteral("VOCI.DAT"));
        ASSERT_EQ(sqlite3_open(QFile::encodeName(tabella).constData(), &db), SQLITE_OK);
        esegui("CREATE TABLE t(x); INSERT INTO t VALUES(1);");
    }
    void TearDown() override
    {
        sqlite3_close(db);
        Settaggi::TempPath = savedTemp;
        // A failed save records the names of the busy tables in Settaggi::FileInUso, so it is
        // emptied here for the next test.
        Settaggi::FileInUso.clear();
    }
    void esegui(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Opens the saved document into a new working folder and returns the bytes of one packed file,
    // so a test can compare what was saved with the table on disk.
    QByteArray letto(const QString& documento, const QString& nome)
    {
        QString cartella, errore;
        EXPECT_TRUE(ApriDocumentoZip(documento, false, cartella, &errore)) << errore.toStdString();
        return readAll(QDir(cartella).filePath(nome));
    }

    QTemporaryDir tmp;
    QDir root, lavoro, documenti;
    QString ponte, tabella, savedTemp;
    sqlite3* db = nullptr;
};

} // namespace

// Another program's SQLite connection holds its own POSIX locks, not our
// flock; a change it left half-done lies in a journal beside the table.
TEST_F(Salvataggio, AnotherProgramsLocksOrPendingChangeFailTheSaveAndKeepTheOldFile)
{
    // Two saves are made so a backup ~1 exists too; both hashes are taken now and checked after
    // each failed save.
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    const QByteArray documento = impronta(ponte), backup = impronta(NomeBackup(ponte, 1));

    const QString diario = tabella + QStringLiteral("-journal");
    // Each case runs "prima" just before the save and "dopo" after it, so every case starts from
    // an idle table.
    const struct {
        const char* caso;
        std::function<void()> prima, dopo;
    } casi[] = {
        {"lettura in corso", [&] { esegui("BEGIN; SELECT * FROM t;"); }, [&] { esegui("COMMIT;"); }},
        {"scrittura in corso", [&] { esegui("BEGIN IMMEDIATE; INSERT INTO t VALUES(2);"); }, [&] { esegui("ROLLBACK;"); }},
        {"blocco di record", [&] {}, [&] {}},
        {"diario rimasto", [&] { ASSERT_TRUE(writeAll(diario, QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(500, 'j'))); },
         [&] { QFile::remove(diario); }},
        {"registro wal", [&] { ASSERT_TRUE(writeAll(tabella + QStringLiteral("-wal"), QByteArray(64, 'w'))); },
         [&] { QFile::remove(tabella + QStringLiteral("-wal")); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        int bloccato = -1;
        if (std::string(c.caso) == "blocco di record") {
            // A plain fcntl lock as any other program may take.
            bloccato = ::open(QFile::encodeName(tabella).constData(), O_RDONLY);
            // A one-byte shared lock at a fixed offset, held through a separate descriptor with
            // fcntl, with no SQLite transaction open.
            struct flock fl {};
            fl.l_type = F_RDLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 1073741824;
            fl.l_len = 1;
            ASSERT_EQ(::fcntl(bloccato, F_SETLK, &fl), 0);
        }
        c.prima();
        QString errore;
        // Every case must fail the save with the "non è stato salvato" message, list only VOCI.DAT
        // as busy, and leave the document, the backup and the folder listing as they were, with no
        // temporary left behind.
        EXPECT_FALSE(SalvaDocumentoZip(lavoro.path(), ponte, &errore));
        EXPECT_TRUE(errore.contains(QStringLiteral("non è stato salvato"))) << errore.toStdString();
        EXPECT_EQ(Settaggi::FileInUso, QStringList{QStringLiteral("VOCI.DAT")});
        EXPECT_EQ(impronta(ponte), documento);
        EXPECT_EQ(impronta(NomeBackup(ponte, 1)), backup);
        EXPECT_EQ(elenco(documenti), (QStringList{QStringLiteral("Ponte.qk5"), QStringLiteral("Ponte.~1qk")}));
        c.dopo();
        if (bloccato >= 0)
            ::close(bloccato);
    }
    // Once every lock and leftover file is gone, a save succeeds again and packs the latest
    // content, including the row 3 just added.
    esegui("INSERT INTO t VALUES(3);");
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    EXPECT_EQ(letto(ponte, QStringLiteral("VOCI.DAT")), readAll(tabella));
}

TEST_F(Salvataggio, TheNextSaveRemovesTemporariesOfInterruptedSavesButNotOthers)
{
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    // The abandoned names are ".Ponte.qk5." followed by six letters or digits, one of them with a
    // second such suffix. Among the names that are kept, ".Ponte.qk5.nota" has a four-character
    // suffix, and ".Ponte.qk5.inuso1" matches the pattern but stays locked.
    const QStringList abbandonati{QStringLiteral(".Ponte.qk5.a1B2c3"), QStringLiteral(".Ponte.qk5.Zz9yX8"),
                                  QStringLiteral(".Ponte.qk5.a1B2c3.q9W8e7")};
    const QStringList altrui{QStringLiteral(".Altro.qk5.a1B2c3"), QStringLiteral(".Ponte.qk5.nota"),
                             QStringLiteral(".Ponte.qk5.inuso1")};
    for (const QString& nome : abbandonati + altrui)
        ASSERT_TRUE(writeAll(documenti.filePath(nome), QByteArray(1000, 't')));
    // One still held by a save of another process.
    const int inCorso = ::open(QFile::encodeName(documenti.filePath(QStringLiteral(".Ponte.qk5.inuso1"))).constData(), O_RDONLY);
    // The exclusive flock stands for a save still in progress in another process, so the cleanup
    // has to leave this file alone even though its name looks like an abandoned one.
    ASSERT_EQ(::flock(inCorso, LOCK_EX), 0);

    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    // The second save also turns the first version into ~1, so the folder holds the document, its
    // backup and the three files of others.
    QStringList attesi = altrui + QStringList{QStringLiteral("Ponte.qk5"), QStringLiteral("Ponte.~1qk")};
    attesi.sort();
    EXPECT_EQ(elenco(documenti), attesi);
    ::close(inCorso);
}

TEST_F(Salvataggio, ASaveThroughALinkUpdatesItsTargetAndKeepsTheLink)
{
    ASSERT_TRUE(root.mkdir(QStringLiteral("veri")));
    const QString vero = root.filePath(QStringLiteral("veri/Ponte.qk5"));
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), vero));
    // The link is relative and lives in "documenti", so any temporary or backup made beside the
    // link would show up in that listing.
    ASSERT_TRUE(QFile::link(QStringLiteral("../veri/Ponte.qk5"), ponte));

    esegui("INSERT INTO t VALUES(42);");
    QString errore;
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte, &errore)) << errore.toStdString();
    EXPECT_TRUE(QFileInfo(ponte).isSymLink());
    // Only the link stays in "documenti": the content goes to the target and the backup is made
    // beside the target, in "veri".
    EXPECT_EQ(elenco(documenti), QStringList{QStringLiteral("Ponte.qk5")});
    EXPECT_EQ(letto(vero, QStringLiteral("VOCI.DAT")), readAll(tabella));
    EXPECT_TRUE(QFileInfo(NomeBackup(vero, 1)).isFile());
}

TEST_F(Salvataggio, BackupOneAlwaysHoldsThePreviousVersion)
{
    // Each save leaves ~1 as the version before it and ~2 the one before that;
    // the kill loop under bench/ checks the moments in between.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("N.DAT")), QByteArray::number(i)));
        ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    }
    EXPECT_EQ(letto(ponte, QStringLiteral("N.DAT")), QByteArray("4"));
    EXPECT_EQ(letto(NomeBackup(ponte, 1), QStringLiteral("N.DAT")), QByteArray("3"));
    EXPECT_EQ(letto(NomeBackup(ponte, 2), QStringLiteral("N.DAT")), QByteArray("2"));
    EXPECT_EQ(letto(NomeBackup(ponte, 3), QStringLiteral("N.DAT")), QByteArray("1"));
    // Two names of one file would let a change of one change the other.
    for (int k = 0; k <= 3; ++k) {
        struct stat st {};
        // k = 0 checks the document itself and 1 to 3 check its backups.
        const QString nome = k == 0 ? ponte : NomeBackup(ponte, k);
        ASSERT_EQ(::stat(QFile::encodeName(nome).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, nlink_t(1)) << k;
    }
}
