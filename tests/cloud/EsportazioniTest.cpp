// The library as the program loads it: dlopen of the built libNubelio.so, its
// four entry points against the Drive imitation, its boxes and its dialog
// answered through Qt's widget tree.

#include "CloudGDrive.h"
#include "CloudSettings.h"
#include "GoogleDriveFake.h"
#include "TestSupport.h"
#include "exports/Nubelio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

namespace {

QString libreria()
{
    return testsupport::binaryDir() + QStringLiteral("/bin/libNubelio.so");
}

// Answers every modal window the library opens: message boxes are read and
// confirmed, the cloud dialog is handed to the test's function.
class Risponditore : public QObject {
public:
    std::function<void(QDialog*)> dialogo;
    QStringList messaggi;

    Risponditore()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { guarda(); });
        m_timer.start(10);
    }

private:
    void guarda()
    {
        QWidget* modale = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_ultimo && (qobject_cast<QMessageBox*>(w) || w->objectName() == u"CloudForm"))
                modale = w;
        if (!modale)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modale)) {
            m_ultimo = modale;
            messaggi.append(box->text());
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->button(QMessageBox::Yes)->click();
        } else if (modale->objectName() == u"CloudForm" && dialogo) {
            m_ultimo = modale;
            auto* d = static_cast<QDialog*>(modale);
            dialogo(d);
            if (d->isVisible())
                d->reject(); // a failed check must not leave the call waiting
        }
    }
    QTimer m_timer;
    QPointer<QWidget> m_ultimo; // a new window may take a freed one's address
};

class EsportazioniTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        fake = new fakes::GoogleDriveFake;
        ASSERT_TRUE(fake->start());
        qputenv("HOME", QFile::encodeName(home->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath("config")));
        qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(home->filePath("test.ini")));
        const QString base = QString::fromStdString(fake->baseUrl());
        const QString text = QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\nhttps://www.googleapis.com=%2\n"
                                            "https://accounts.google.com=%2\n[GoogleDrive]\nClientId4=id4\n"
                                            "ClientSecret4=secret4\nClientId2=id2\nClientSecret2=secret2\n")
                                 .arg(QString::fromStdString(fake->server().caFile()), base);
        ASSERT_TRUE(testsupport::writeAll(home->filePath("test.ini"), text.toUtf8()));
        CloudSettings::reload();
        const std::string product = fake->addFolder("Documenti Orvilo Tarvesi");
        const std::string lavori = fake->addFolder("Lavori", product);
        fake->addFile("Perizia.QK5", lavori, "contenuto della perizia");

        // A user already logged in: the token file holds a working token.
        TAdvGDrive client;
        TPersistTokens tokens;
        tokens.Section = QStringLiteral("TOKENS");
        tokens.Key = CloudSettings::tokenFilePath(QStringLiteral("GDTOKENS.INI"));
        client.SetPersistTokens(tokens);
        client.FToken_Access = QString::fromStdString(fake->issueAccessToken());
        ASSERT_TRUE(client.SaveTokens());

        handle = dlopen(QFile::encodeName(libreria()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    static void TearDownTestSuite()
    {
        dlclose(handle);
        delete fake;
        delete home;
        qunsetenv("NUBELIO_TEST_SETTINGS");
        CloudSettings::reload();
    }

    template <typename F>
    static F simbolo(const char* nome)
    {
        return reinterpret_cast<F>(dlsym(handle, nome));
    }
    QString temp() const { return home->filePath(QStringLiteral("temp")); }
    void SetUp() override { QDir().mkpath(temp()); }

    static QTemporaryDir* home;
    static fakes::GoogleDriveFake* fake;
    static void* handle;
    Risponditore risponditore;
};

QTemporaryDir* EsportazioniTest::home = nullptr;
fakes::GoogleDriveFake* EsportazioniTest::fake = nullptr;
void* EsportazioniTest::handle = nullptr;

TEST_F(EsportazioniTest, ExactlyFourNamesAreExported)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), libreria()});
    ASSERT_TRUE(nm.waitForFinished());
    QStringList nomi;
    for (const QByteArray& riga : nm.readAllStandardOutput().split('\n'))
        if (!riga.trimmed().isEmpty())
            nomi.append(QString::fromLatin1(riga).section(u' ', 2));
    nomi.sort();
    EXPECT_EQ(nomi, (QStringList{"OpenFromCloud", "OpenXMLFromCloud", "SaveToCloud", "SaveXMLToCloud"}));
}

TEST_F(EsportazioniTest, OpenDownloadsTheChosenDocumentAndGivesItsFolder)
{
    auto apri = simbolo<OpenFromCloudFunc>("OpenFromCloud");
    risponditore.dialogo = [](QDialog* d) {
        auto* albero = d->findChild<QTreeWidget*>(QStringLiteral("TreeViewSTRUTTURA"));
        QTreeWidgetItem* prodotto = albero->topLevelItem(0);
        ASSERT_EQ(prodotto->text(0), QStringLiteral("Documenti Orvilo Tarvesi"));
        albero->setCurrentItem(prodotto->child(0));
        auto* griglia = d->findChild<QTableWidget*>(QStringLiteral("cxGridSTRUTTURA"));
        ASSERT_EQ(griglia->rowCount(), 1);
        griglia->setCurrentCell(0, 1);
        d->findChild<QPushButton*>(QStringLiteral("cxButtonAPRI"))->click();
    };
    const QByteArray sistema = QFile::encodeName(home->path());
    const QByteArray cartellaTemp = QFile::encodeName(temp());
    const char* cartella = "NONE";
    const char* risultato = apri(4, 1, sistema.constData(), cartellaTemp.constData(), &cartella);
    const QString atteso = QDir(temp()).filePath(QStringLiteral("Perizia.QK5"));
    EXPECT_EQ(QString::fromUtf8(risultato), atteso);
    EXPECT_EQ(QString::fromUtf8(cartella), QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori"));
    EXPECT_EQ(testsupport::readAll(atteso), QByteArray("contenuto della perizia"));

    // Cancelled: an empty result and folder; the old pointers now read the new texts.
    risponditore.dialogo = [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("cxButtonANNULLA"))->click(); };
    const char* vuoto = apri(4, 1, sistema.constData(), cartellaTemp.constData(), &cartella);
    EXPECT_STREQ(vuoto, "");
    EXPECT_STREQ(cartella, "");
    EXPECT_TRUE(risponditore.messaggi.isEmpty()) << risponditore.messaggi.join(u'|').toStdString();

    // Service 9 and null arguments: no dialog, an empty result.
    EXPECT_STREQ(apri(4, 9, nullptr, nullptr, nullptr), "");
}

TEST_F(EsportazioniTest, SaveModeCancelledGivesBackTheFolderPassedIn)
{
    auto salva = simbolo<SaveToCloudFunc>("SaveToCloud");
    const QString locale = home->filePath(QStringLiteral("Nuovo.QK5"));
    ASSERT_TRUE(testsupport::writeAll(locale, "nuovo"));
    QString nomeProposto;
    risponditore.dialogo = [&nomeProposto](QDialog* d) {
        nomeProposto = d->findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->text();
        d->findChild<QPushButton*>(QStringLiteral("cxButtonANNULLA"))->click();
    };
    const QByteArray file = QFile::encodeName(locale);
    const QByteArray cartellaTemp = QFile::encodeName(temp());
    const char* cartella = "\\Documenti Orvilo Tarvesi";
    // Only the low byte of the Boolean counts: 0x100 is false, 0x201 true.
    const char* risultato = salva(4, file.constData(), 1, "", cartellaTemp.constData(), &cartella, 0x201, 6);
    EXPECT_STREQ(risultato, "");
    EXPECT_STREQ(cartella, "\\Documenti Orvilo Tarvesi");
    EXPECT_EQ(nomeProposto, QStringLiteral("Nuovo.QK5"));
}

TEST_F(EsportazioniTest, DirectSaveUpdatesTheDocumentAndAMissingFolderGivesTheMessage)
{
    auto salva = simbolo<SaveToCloudFunc>("SaveToCloud");
    const QString locale = home->filePath(QStringLiteral("Perizia.QK5"));
    ASSERT_TRUE(testsupport::writeAll(locale, "perizia rivista"));
    const QByteArray file = QFile::encodeName(locale);
    const std::string id = fake->findId("Perizia.QK5");
    const char* cartella = "\\Documenti Orvilo Tarvesi\\Lavori";
    const char* risultato = salva(4, file.constData(), 1, "", "", &cartella, 0x100, 6);
    EXPECT_EQ(QString::fromUtf8(risultato), locale);
    EXPECT_STREQ(cartella, "\\Documenti Orvilo Tarvesi\\Lavori");
    EXPECT_EQ(fake->file(id).content, "perizia rivista");
    EXPECT_EQ(fake->findId("Perizia.QK5"), id);

    const char* mancante = "\\Documenti Orvilo Tarvesi\\Sparita";
    EXPECT_STREQ(salva(4, file.constData(), 1, "", "", &mancante, 0, 6), "");
    EXPECT_EQ(risponditore.messaggi,
              QStringList{QStringLiteral("Riscontrato un errore errore durante il salvataggio su Google Drive.")});
}

TEST_F(EsportazioniTest, XmlOpenOfAMissingNameSaysSoAndXmlSaveMakesTheFolders)
{
    auto apriXml = simbolo<int (*)(const char*, const char*)>("OpenXMLFromCloud");
    auto salvaXml = simbolo<int (*)(const char*, const char*)>("SaveXMLToCloud");
    const QString locale = home->filePath(QStringLiteral("dati.xml"));
    const QByteArray file = QFile::encodeName(locale);
    EXPECT_EQ(apriXml(file.constData(), ""), 0);
    EXPECT_EQ(risponditore.messaggi,
              QStringList{QStringLiteral("Impossibile continuare. Il file \"dati.xml\" non è presente su Google Drive.")});

    ASSERT_TRUE(testsupport::writeAll(locale, "<dati/>"));
    EXPECT_EQ(salvaXml(file.constData(), ""), 1);
    QFile::remove(locale);
    EXPECT_EQ(apriXml(file.constData(), ""), 1);
    EXPECT_EQ(testsupport::readAll(locale), QByteArray("<dati/>"));
    EXPECT_EQ(apriXml(nullptr, nullptr), 0);
}

TEST_F(EsportazioniTest, NoFileOfTheUserHoldsASecretInTheClear)
{
    QDirIterator it(home->path(), QDir::Files, QDirIterator::Subdirectories);
    int letti = 0;
    while (it.hasNext()) {
        const QByteArray contenuto = testsupport::readAll(it.next());
        ++letti;
        for (const std::string& segreto : fake->issuedSecrets())
            EXPECT_FALSE(contenuto.contains(QByteArray::fromStdString(segreto))) << it.filePath().toStdString();
    }
    EXPECT_GT(letti, 1);
}

} // namespace
