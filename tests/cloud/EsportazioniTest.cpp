// The library as the program loads it: dlopen of the built libNubelio.so, its
// four entry points against the Google Drive, Dropbox and OneDrive
// imitations, its boxes and its dialog answered through Qt's widget tree.

#include "CloudCustomSkyDrive.h"
#include "CloudDropBox.h"
#include "CloudGDrive.h"
#include "CloudSettings.h"
#include "DropBoxFake.h"
#include "GoogleDriveFake.h"
#include "OneDriveFake.h"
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
        dropbox = new fakes::DropBoxFake;
        onedrive = new fakes::OneDriveFake;
        ASSERT_TRUE(fake->start());
        ASSERT_TRUE(dropbox->start());
        ASSERT_TRUE(onedrive->start());
        qputenv("HOME", QFile::encodeName(home->path()));
        QDir(home->path()).mkpath(QStringLiteral("Documents")); // where the clients' logs go
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath("config")));
        qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(home->filePath("test.ini")));
        const QString base = QString::fromStdString(fake->baseUrl());
        const QString db = QString::fromStdString(dropbox->server.baseUrl());
        const QString od = QString::fromStdString(onedrive->server.baseUrl());
        // The library reads its settings once per process: every service's are here.
        const QString text = QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\nhttps://www.googleapis.com=%2\n"
                                            "https://accounts.google.com=%2\nhttps://api.dropboxapi.com=%3\n"
                                            "https://content.dropboxapi.com=%3\nhttps://api.onedrive.com=%4\n"
                                            "[GoogleDrive]\nClientId4=id4\n"
                                            "ClientSecret4=secret4\nClientId2=id2\nClientSecret2=secret2\n"
                                            "[Dropbox]\nClientId4=chiavedbx12345\nClientSecret4=segretodbx6789\n"
                                            "[OneDrive]\nClientId4=00000000480F1A2B\nClientSecret4=segretoOneDrive\n")
                                 .arg(QString::fromStdString(fake->server().caFile()), base, db, od);
        ASSERT_TRUE(testsupport::writeAll(home->filePath("test.ini"), text.toUtf8()));
        CloudSettings::reload();
        const std::string product = fake->addFolder("Documenti Orvilo Tarvesi");
        const std::string lavori = fake->addFolder("Lavori", product);
        fake->addFile("Perizia.QK5", lavori, "contenuto della perizia");
        dropbox->addFolder(QStringLiteral("/Documenti Orvilo Tarvesi/Lavori"));
        dropbox->addFile(QStringLiteral("/Documenti Orvilo Tarvesi/Lavori/Perizia.QK5"), "perizia su dropbox");
        const QString prodottoOd = onedrive->addFolder(QStringLiteral("root"), QStringLiteral("Documenti Orvilo Tarvesi"));
        onedrive->addFile(prodottoOd, QStringLiteral("Relazione.QK5"), "relazione su onedrive");

        // A user already logged in to each service: the token files hold working tokens.
        TAdvGDrive client;
        client.SetPersistTokens(TokenUtente(QStringLiteral("GDTOKENS.INI")));
        client.FToken_Access = QString::fromStdString(fake->issueAccessToken());
        ASSERT_TRUE(client.SaveTokens());
        TAdvDropBox clientDb;
        clientDb.SetPersistTokens(TokenUtente(QStringLiteral("DBTOKENS.INI")));
        clientDb.FToken_Access = dropbox->accessToken;
        ASSERT_TRUE(clientDb.SaveTokens());
        TAdvOneDrive clientOd;
        clientOd.SetPersistTokens(TokenUtente(QStringLiteral("ODTOKENS.INI")));
        clientOd.FToken_Access = onedrive->accessToken;
        clientOd.FToken_Refresh = onedrive->refreshToken;
        ASSERT_TRUE(clientOd.SaveTokens());

        handle = dlopen(QFile::encodeName(libreria()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    static void TearDownTestSuite()
    {
        dlclose(handle);
        delete onedrive;
        delete dropbox;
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
    // What the Dropbox imitation holds in that folder and below, by path from it.
    static QStringList nomiInCartella(const QString& cartella)
    {
        QStringList trovati;
        for (const QString& p : dropbox->paths())
            if (p.startsWith(cartella + u'/'))
                trovati << p.mid(cartella.size() + 1);
        return trovati;
    }
    void SetUp() override { QDir().mkpath(temp()); }

    static QTemporaryDir* home;
    static fakes::GoogleDriveFake* fake;
    static fakes::DropBoxFake* dropbox;
    static fakes::OneDriveFake* onedrive;
    static void* handle;
    Risponditore risponditore;
};

QTemporaryDir* EsportazioniTest::home = nullptr;
fakes::GoogleDriveFake* EsportazioniTest::fake = nullptr;
fakes::DropBoxFake* EsportazioniTest::dropbox = nullptr;
fakes::OneDriveFake* EsportazioniTest::onedrive = nullptr;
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
              QStringList{QStringLiteral("Riscontrato un errore errore durante il salvataggio su Google Drive.\n"
                                         "La cartella \"\\Documenti Orvilo Tarvesi\\Sparita\" non è presente su Google Drive.")});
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
    // Some calls first, so that the services' logs have something to hold.
    auto apri = simbolo<OpenFromCloudFunc>("OpenFromCloud");
    risponditore.dialogo = [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("cxButtonANNULLA"))->click(); };
    const QByteArray cartellaTemp = QFile::encodeName(temp());
    const char* cartella = nullptr;
    for (int servizio : {1, 2, 3})
        apri(4, servizio, "", cartellaTemp.constData(), &cartella);
    std::vector<std::string> segreti = fake->issuedSecrets();
    for (const QString& s : {dropbox->accessToken, onedrive->accessToken, onedrive->refreshToken,
                             QStringLiteral("segretodbx6789"), QStringLiteral("segretoOneDrive")})
        segreti.push_back(s.toStdString());
    QDirIterator it(home->path(), QDir::Files, QDirIterator::Subdirectories);
    int letti = 0;
    int log = 0;
    while (it.hasNext()) {
        const QString nome = it.next();
        if (nome.endsWith(QStringLiteral("test.ini")))
            continue; // the test's own settings name the test app's secrets
        const QByteArray contenuto = testsupport::readAll(nome);
        ++letti;
        log += nome.endsWith(QStringLiteral(".LOG"));
        for (const std::string& segreto : segreti)
            EXPECT_FALSE(contenuto.contains(QByteArray::fromStdString(segreto))) << it.filePath().toStdString() << " " << segreto;
    }
    EXPECT_GT(letti, 3);
    EXPECT_GE(log, 3);
}

// Opens the one document the dialog's grid shows.
void apriLUnicoDocumento(QDialog* d)
{
    auto* griglia = d->findChild<QTableWidget*>(QStringLiteral("cxGridSTRUTTURA"));
    ASSERT_EQ(griglia->rowCount(), 1);
    griglia->setCurrentCell(0, 1);
    d->findChild<QPushButton*>(QStringLiteral("cxButtonAPRI"))->click();
}

// Answers the boxes that a click inside the dialog opens (its own modal loop).
void rispondiSiDurante(const std::function<void()>& azione)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
    });
    timer.start(10);
    azione();
}

TEST_F(EsportazioniTest, DropboxOpenDirectSaveWithItsBackupAndAFailedUpload)
{
    auto apri = simbolo<OpenFromCloudFunc>("OpenFromCloud");
    auto salva = simbolo<SaveToCloudFunc>("SaveToCloud");
    const QString lavori = QStringLiteral("/Documenti Orvilo Tarvesi/Lavori");
    dropbox->addFile(lavori + QStringLiteral("/Perizia.QK5"), "perizia su dropbox");
    risponditore.dialogo = [](QDialog* d) {
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Apri da Dropbox (Utente Prova) - v. 1.02e")))
            << d->windowTitle().toStdString();
        auto* albero = d->findChild<QTreeWidget*>(QStringLiteral("TreeViewSTRUTTURA"));
        albero->setCurrentItem(albero->topLevelItem(0)->child(0));
        apriLUnicoDocumento(d);
    };
    const QByteArray cartellaTemp = QFile::encodeName(temp());
    const char* cartella = nullptr;
    const QString aperto = QString::fromUtf8(apri(4, 3, "", cartellaTemp.constData(), &cartella));
    EXPECT_EQ(aperto, QDir(temp()).filePath(QStringLiteral("Perizia.QK5")));
    EXPECT_EQ(QString::fromUtf8(cartella), QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori"));
    EXPECT_EQ(testsupport::readAll(aperto), QByteArray("perizia su dropbox"));

    // Direct save over it: during the upload only the dated copy, after it only the new file.
    const QString locale = home->filePath(QStringLiteral("Perizia.QK5"));
    ASSERT_TRUE(testsupport::writeAll(locale, "perizia rivista"));
    const QByteArray file = QFile::encodeName(locale);
    QStringList durante;
    const auto inLavori = [&lavori] { return nomiInCartella(lavori); };
    dropbox->onUpload = [&](const QString&) { durante = inLavori(); };
    const char* destinazione = "\\Documenti Orvilo Tarvesi\\Lavori";
    EXPECT_EQ(QString::fromUtf8(salva(4, file.constData(), 3, "", "", &destinazione, 0, 6)), locale);
    dropbox->onUpload = {};
    ASSERT_EQ(durante.size(), 1);
    EXPECT_TRUE(durante[0].endsWith(QStringLiteral("_Perizia.QK5"))) << durante[0].toStdString();
    EXPECT_EQ(inLavori(), QStringList{QStringLiteral("Perizia.QK5")});
    EXPECT_EQ(dropbox->content(lavori + QStringLiteral("/Perizia.QK5")), "perizia rivista");

    // An upload answered 500: the old file back, the message, an empty result.
    ASSERT_TRUE(testsupport::writeAll(locale, "terza stesura"));
    dropbox->failNextUpload = 500;
    destinazione = "\\Documenti Orvilo Tarvesi\\Lavori";
    EXPECT_STREQ(salva(4, file.constData(), 3, "", "", &destinazione, 0, 6), "");
    EXPECT_EQ(inLavori(), QStringList{QStringLiteral("Perizia.QK5")});
    EXPECT_EQ(dropbox->content(lavori + QStringLiteral("/Perizia.QK5")), "perizia rivista");
    EXPECT_EQ(risponditore.messaggi,
              QStringList{QStringLiteral("Riscontrato un errore errore durante il salvataggio su Dropbox.\n"
                                         "Il servizio ha risposto con un errore (HTTP 500: internal_error/).")});
}

TEST_F(EsportazioniTest, DropboxSaveModeConfirmedReplaceLeavesOneFile)
{
    auto salva = simbolo<SaveToCloudFunc>("SaveToCloud");
    const QString lavori = QStringLiteral("/Documenti Orvilo Tarvesi/Lavori");
    dropbox->addFile(lavori + QStringLiteral("/Perizia.QK5"), "perizia su dropbox");
    const QString locale = home->filePath(QStringLiteral("Bozza.QK5"));
    ASSERT_TRUE(testsupport::writeAll(locale, "nuova perizia"));
    risponditore.dialogo = [](QDialog* d) {
        auto* albero = d->findChild<QTreeWidget*>(QStringLiteral("TreeViewSTRUTTURA"));
        albero->setCurrentItem(albero->topLevelItem(0)->child(0));
        d->findChild<QLineEdit*>(QStringLiteral("cxTextEditFILE"))->setText(QStringLiteral("Perizia"));
        rispondiSiDurante([d] { d->findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click(); });
    };
    const QByteArray file = QFile::encodeName(locale);
    const QByteArray cartellaTemp = QFile::encodeName(temp());
    const char* cartella = "\\Documenti Orvilo Tarvesi";
    const QString risultato = QString::fromUtf8(salva(4, file.constData(), 3, "", cartellaTemp.constData(), &cartella, 1, 6));
    EXPECT_EQ(risultato, QDir(temp()).filePath(QStringLiteral("Perizia.QK5")));
    EXPECT_EQ(QString::fromUtf8(cartella), QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori"));
    EXPECT_EQ(nomiInCartella(lavori), QStringList{QStringLiteral("Perizia.QK5")});
    EXPECT_EQ(dropbox->content(lavori + QStringLiteral("/Perizia.QK5")), "nuova perizia");
}

TEST_F(EsportazioniTest, OneDriveOpensAndAnUploadErrorGivesTheMessageAndNoResult)
{
    auto apri = simbolo<OpenFromCloudFunc>("OpenFromCloud");
    auto salva = simbolo<SaveToCloudFunc>("SaveToCloud");
    risponditore.dialogo = [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Apri da Microsoft One Drive - v. 1.02e"));
        apriLUnicoDocumento(d);
    };
    const QByteArray cartellaTemp = QFile::encodeName(temp());
    const char* cartella = nullptr;
    const QString aperto = QString::fromUtf8(apri(4, 2, "", cartellaTemp.constData(), &cartella));
    EXPECT_EQ(aperto, QDir(temp()).filePath(QStringLiteral("Relazione.QK5")));
    EXPECT_EQ(QString::fromUtf8(cartella), QStringLiteral("\\Documenti Orvilo Tarvesi"));
    EXPECT_EQ(testsupport::readAll(aperto), QByteArray("relazione su onedrive"));

    // Over the simple upload's 4 MB, through an upload session: the bytes stored are the document's.
    const QString grande = home->filePath(QStringLiteral("Grande.QK5"));
    QByteArray contenuto(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < contenuto.size(); ++i)
        contenuto[i] = char((i * 7 + i / 977) & 0xff);
    ASSERT_TRUE(testsupport::writeAll(grande, contenuto));
    const QByteArray file = QFile::encodeName(grande);
    const char* destinazione = "\\Documenti Orvilo Tarvesi";
    EXPECT_EQ(QString::fromUtf8(salva(4, file.constData(), 2, "", "", &destinazione, 0, 6)), grande);
    const QString prodotto = onedrive->idOf(QStringLiteral("root"), QStringLiteral("Documenti Orvilo Tarvesi"));
    EXPECT_EQ(onedrive->content(onedrive->idOf(prodotto, QStringLiteral("Grande.QK5"))), contenuto);
    EXPECT_TRUE(risponditore.messaggi.isEmpty()) << risponditore.messaggi.join(u'|').toStdString();

    // An upload the service refuses: the message with its reason, never a success.
    onedrive->server.enqueue("PUT", "/v1.0/drive/items/" + prodotto.toStdString() + "/children/Piccolo.QK5/content",
                             fakes::ScriptedAnswer::text(507, R"({"error":{"code":"quotaLimitReached","message":"full"}})"));
    const QString piccolo = home->filePath(QStringLiteral("Piccolo.QK5"));
    ASSERT_TRUE(testsupport::writeAll(piccolo, "piccolo"));
    const QByteArray filePiccolo = QFile::encodeName(piccolo);
    destinazione = "\\Documenti Orvilo Tarvesi";
    EXPECT_STREQ(salva(4, filePiccolo.constData(), 2, "", "", &destinazione, 0, 6), "");
    EXPECT_EQ(risponditore.messaggi,
              QStringList{QStringLiteral("Riscontrato un errore errore durante il salvataggio su Microsoft One Drive.\n"
                                         "Il servizio ha risposto con un errore (HTTP 507).")});
    EXPECT_TRUE(onedrive->idOf(prodotto, QStringLiteral("Piccolo.QK5")).isEmpty());
}

} // namespace
