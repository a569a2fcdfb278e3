#include "ContenitoreDocumento.h"
#include "Settaggi.h"

#include "TestSupport.h"
#include "tables/Database.h"
#include "tables/FileLock.h"
#include "tables/Table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <zip.h>

using testsupport::readAll;
using testsupport::writeAll;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A scratch area with its own temporary and program folders.
class Contenitore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = QDir(tmp.path());
        ASSERT_TRUE(root.mkdir(QStringLiteral("temp")) && root.mkdir(QStringLiteral("bin"))
                    && root.mkdir(QStringLiteral("documenti")) && root.mkdir(QStringLiteral("lavoro")));
        savedTemp = Settaggi::TempPath;
        savedBin = Settaggi::BinPath;
        savedCwd = QDir::currentPath();
        Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
        Settaggi::BinPath = root.filePath(QStringLiteral("bin"));
        lavoro = QDir(root.filePath(QStringLiteral("lavoro")));
        documenti = QDir(root.filePath(QStringLiteral("documenti")));
        ponte = documenti.filePath(QStringLiteral("Ponte.qk5"));
    }
    void TearDown() override
    {
        Settaggi::TempPath = savedTemp;
        Settaggi::BinPath = savedBin;
        Settaggi::FileInUso.clear();
        QDir::setCurrent(savedCwd);
    }

    // Unpacks a document file and gives back one of its files.
    QByteArray contenuto(const QString& file, const QString& nome)
    {
        QString cartella, errore;
        EXPECT_TRUE(ApriDocumentoZip(file, false, cartella, &errore)) << errore.toStdString();
        return readAll(QDir(cartella).filePath(nome));
    }

    QTemporaryDir tmp;
    QDir root, lavoro, documenti;
    QString ponte, savedTemp, savedBin, savedCwd;
};

QStringList elenco(const QDir& dir)
{
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST_F(Contenitore, TenSavesKeepNineBackupsInOrder)
{
    ASSERT_TRUE(writeAll(NomeBackup(ponte, 0), "vecchio formato"));
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "versione " + QByteArray::number(i)));
        QString errore;
        ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte, &errore)) << errore.toStdString();
        EXPECT_TRUE(Settaggi::FileInUso.isEmpty());
    }
    QStringList attesi{QStringLiteral("Ponte.qk5")};
    for (int k = 1; k <= 9; ++k)
        attesi << QStringLiteral("Ponte.~%1qk").arg(k);
    attesi.sort();
    EXPECT_EQ(elenco(documenti), attesi);
    EXPECT_EQ(contenuto(ponte, QStringLiteral("DATI.DAT")), QByteArray("versione 10"));
    EXPECT_EQ(contenuto(NomeBackup(ponte, 1), QStringLiteral("DATI.DAT")), QByteArray("versione 9"));
    EXPECT_EQ(contenuto(NomeBackup(ponte, 9), QStringLiteral("DATI.DAT")), QByteArray("versione 1"));
}

TEST_F(Contenitore, FirstSaveMakesNoBackup)
{
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "uno"));
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    EXPECT_EQ(elenco(documenti), QStringList{QStringLiteral("Ponte.qk5")});
}

TEST_F(Contenitore, BackupNamesFollowTheExtension)
{
    EXPECT_EQ(NomeBackup(QStringLiteral("/d/Ponte.qk5"), 1), QStringLiteral("/d/Ponte.~1qk"));
    EXPECT_EQ(NomeBackup(QStringLiteral("/d/Ponte.qk5"), 9), QStringLiteral("/d/Ponte.~9qk"));
    EXPECT_EQ(NomeBackup(QStringLiteral("/d/Ponte.qk5"), 0), QStringLiteral("/d/Ponte.~qk"));
    EXPECT_EQ(NomeBackup(QStringLiteral("/d/Computo.qkm"), 3), QStringLiteral("/d/Computo.~3qk"));
    EXPECT_EQ(NomeBackup(QStringLiteral("/d/Listino.QNP"), 2), QStringLiteral("/d/Listino.~2QN"));
}

TEST_F(Contenitore, WorkingFoldersTakeTheSmallestFreeNumber)
{
    const QDir temp(Settaggi::TempPath);
    const struct {
        QStringList presenti;
        QString atteso;
    } casi[] = {
        {{}, QStringLiteral("1")},
        {{QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("3")},
        {{QStringLiteral("2")}, QStringLiteral("1")},
        {{QStringLiteral("1"), QStringLiteral("3")}, QStringLiteral("2")},
    };
    for (const auto& caso : casi) {
        ASSERT_TRUE(QDir(Settaggi::TempPath).removeRecursively() && root.mkdir(QStringLiteral("temp")));
        for (const QString& n : caso.presenti)
            ASSERT_TRUE(temp.mkdir(n));
        QString cartella;
        EXPECT_TRUE(ApriDocumentoZip(documenti.filePath(QStringLiteral("Nuovo.qk5")), false, cartella));
        EXPECT_EQ(cartella, temp.filePath(caso.atteso)) << caso.presenti.join(',').toStdString();
        EXPECT_TRUE(QFileInfo(cartella).isDir());
        EXPECT_TRUE(elenco(QDir(cartella)).isEmpty());
    }
    // A plain file holding a number does not stop the search either.
    ASSERT_TRUE(writeAll(temp.filePath(QStringLiteral("4")), "x"));
    EXPECT_EQ(NuovaCartellaLavoro(temp.path()), temp.filePath(QStringLiteral("5")));
}

TEST_F(Contenitore, ConcurrentCallersNeverShareAWorkingFolder)
{
    const QString temp = Settaggi::TempPath;
    auto prendi = [temp] {
        QStringList cartelle;
        for (int i = 0; i < 40; ++i)
            cartelle << NuovaCartellaLavoro(temp);
        return cartelle;
    };
    auto a = std::async(std::launch::async, prendi);
    auto b = std::async(std::launch::async, prendi);
    const QStringList tutte = a.get() + b.get();
    const std::set<QString> distinte(tutte.begin(), tutte.end());
    EXPECT_EQ(distinte.size(), size_t(80));
    EXPECT_EQ(distinte.count(QString()), size_t(0));
}

TEST_F(Contenitore, MissingTempFolderIsAClearError)
{
    Settaggi::TempPath = root.filePath(QStringLiteral("manca"));
    QString cartella, errore;
    EXPECT_FALSE(ApriDocumentoZip(ponte, false, cartella, &errore));
    EXPECT_TRUE(cartella.isEmpty());
    EXPECT_TRUE(errore.contains(QStringLiteral("cartella di lavoro"))) << errore.toStdString();
}

TEST_F(Contenitore, TableInUseFailsTheSaveAndLeavesEverythingAsItWas)
{
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "primo"));
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("INDICE.DAT")), "indice"));
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "secondo"));
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    const QByteArray documento = readAll(ponte);
    const QByteArray backup = readAll(NomeBackup(ponte, 1));

    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "terzo"));
    {
        tables::SharedFileLock aperta(lavoro.filePath(QStringLiteral("INDICE.DAT")));
        ASSERT_TRUE(aperta.held());
        QString errore;
        EXPECT_FALSE(SalvaDocumentoZip(lavoro.path(), ponte, &errore));
        EXPECT_FALSE(errore.isEmpty());
        EXPECT_EQ(Settaggi::FileInUso, QStringList{QStringLiteral("INDICE.DAT")});
        EXPECT_EQ(readAll(ponte), documento);
        EXPECT_EQ(readAll(NomeBackup(ponte, 1)), backup);
        EXPECT_EQ(elenco(documenti), (QStringList{QStringLiteral("Ponte.qk5"), QStringLiteral("Ponte.~1qk")}));
    }
    EXPECT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    EXPECT_TRUE(Settaggi::FileInUso.isEmpty());
    EXPECT_EQ(contenuto(ponte, QStringLiteral("DATI.DAT")), QByteArray("terzo"));
    EXPECT_EQ(contenuto(NomeBackup(ponte, 1), QStringLiteral("DATI.DAT")), QByteArray("secondo"));
}

TEST_F(Contenitore, TableOpenInTheEngineCountsAsInUse)
{
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("NOME"), tables::FieldType::String, 25);
    QString errore;
    ASSERT_TRUE(tables::createTable(lavoro.path(), QStringLiteral("VARIABILI"), def, &errore)) << errore.toStdString();
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "dati"));
    {
        tables::Table variabili;
        variabili.setDatabaseName(lavoro.path());
        variabili.setTableName(QStringLiteral("VARIABILI"));
        ASSERT_TRUE(variabili.open(&errore)) << errore.toStdString();
        EXPECT_FALSE(SalvaDocumentoZip(lavoro.path(), ponte));
        EXPECT_EQ(Settaggi::FileInUso, QStringList{QStringLiteral("VARIABILI.DAT")});
        EXPECT_FALSE(QFile::exists(ponte));
    }
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte, &errore)) << errore.toStdString();
    QString cartella;
    ASSERT_TRUE(ApriDocumentoZip(ponte, false, cartella));
    EXPECT_TRUE(tables::tableExists(cartella, QStringLiteral("VARIABILI")));
}

TEST_F(Contenitore, SaveIntoAMissingFolderFailsWithoutLeftovers)
{
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "x"));
    QString errore;
    EXPECT_FALSE(SalvaDocumentoZip(lavoro.path(), root.filePath(QStringLiteral("manca/Ponte.qk5")), &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_FALSE(SalvaDocumentoZip(root.filePath(QStringLiteral("manca")), ponte, &errore));
    EXPECT_TRUE(elenco(documenti).isEmpty());
}

TEST_F(Contenitore, RoundTripRestoresFilesAndTheProgramFolder)
{
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("DATI.DAT")), "dati"));
    ASSERT_TRUE(writeAll(lavoro.filePath(QStringLiteral("QUADRO.DAT")), QByteArray(100000, 'q')));
    ASSERT_TRUE(QDir::setCurrent(documenti.path()));
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    EXPECT_EQ(QDir::currentPath(), Settaggi::BinPath);

    ASSERT_TRUE(QDir::setCurrent(documenti.path()));
    QString cartella;
    ASSERT_TRUE(ApriDocumentoZip(ponte, false, cartella));
    EXPECT_EQ(QDir::currentPath(), Settaggi::BinPath);
    EXPECT_EQ(elenco(QDir(cartella)), (QStringList{QStringLiteral("DATI.DAT"), QStringLiteral("QUADRO.DAT")}));
    EXPECT_EQ(readAll(QDir(cartella).filePath(QStringLiteral("QUADRO.DAT"))), QByteArray(100000, 'q'));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Contenitore, ReadOnlyFilesBecomeWritableOnlyWhenAsked)
{
    const QString dati = lavoro.filePath(QStringLiteral("DATI.DAT"));
    ASSERT_TRUE(writeAll(dati, "x"));
    ASSERT_EQ(::chmod(QFile::encodeName(dati).constData(), 0440), 0);
    ASSERT_TRUE(SalvaDocumentoZip(lavoro.path(), ponte));
    for (const bool togli : {false, true}) {
        QString cartella;
        ASSERT_TRUE(ApriDocumentoZip(ponte, togli, cartella));
        const QFileInfo info(QDir(cartella).filePath(QStringLiteral("DATI.DAT")));
        EXPECT_EQ(bool(info.permissions() & QFile::WriteOwner), togli);
        EXPECT_TRUE(info.permissions() & QFile::ReadGroup);
    }
}

TEST_F(Contenitore, DamagedOrEmptyDocumentIsAnErrorWithTheFolderGivenBack)
{
    for (const QByteArray& contenuto : {QByteArray(), QByteArray("PK\x03\x04 rotto"), QByteArray(3000, 'z')}) {
        ASSERT_TRUE(writeAll(ponte, contenuto));
        QString cartella, errore;
        EXPECT_FALSE(ApriDocumentoZip(ponte, false, cartella, &errore));
        EXPECT_TRUE(errore.contains(ponte)) << errore.toStdString();
        EXPECT_TRUE(QFileInfo(cartella).isDir());
    }
}

TEST_F(Contenitore, HostileEntriesAreNeverWrittenAndMakeTheOpenFail)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(ponte).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const char* nome : {"DATI.DAT", "../FUORI.DAT", "sotto/INDICE.DAT"}) {
        static const char dati[] = "contenuto";
        zip_source_t* src = zip_source_buffer(za, dati, sizeof dati - 1, 0);
        ASSERT_GE(zip_file_add(za, nome, src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);

    QString cartella, errore;
    EXPECT_FALSE(ApriDocumentoZip(ponte, false, cartella, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("../FUORI.DAT")) && errore.contains(QStringLiteral("sotto/INDICE.DAT")))
        << errore.toStdString();
    EXPECT_EQ(elenco(QDir(cartella)), QStringList{QStringLiteral("DATI.DAT")});
    EXPECT_EQ(elenco(QDir(Settaggi::TempPath)), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("FUORI.DAT"))));
}
