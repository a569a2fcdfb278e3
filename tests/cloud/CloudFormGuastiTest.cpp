// Faults of the services met by the cloud dialog: a Dropbox direct save
// stores exactly the path asked for or fails with the reason; a service out
// of reach keeps the stored tokens and says so; an expired Dropbox token is
// refreshed without a login; listings and downloads that do not come whole
// are said, never shown as complete; a Dropbox name holding "\" is never
// split, whatever the call; a direct save never chooses between two folders
// that its path names; a listed name is reduced to a bare local file name; a
// failed save leaves no progress on show.

#include "CloudDropBox.h"
#include "DialogoFixture.h"
#include "FreePort.h"
#include "LogicaCloud.h"
#include "MessaggiLibreria.h"
#include "TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

class CloudFormGuastiTest : public DialogoFixture {
public:
    QString lavori() { return cartellaDropbox(QStringLiteral("Lavori")); }
    // A direct save of the local file into "\Documenti Orvilo Tarvesi\Lavori".
    bool salvaInLavori(const QString& nome, const QByteArray& contenuto)
    {
        lavori();
        nuovoDialogo(3);
        if (!form->ConnettiCloud())
            return false;
        form->cParentFolderPath = QStringLiteral("\\%1\\Lavori").arg(QString::fromLatin1(kProdotto));
        form->cFileName = local(nome, contenuto);
        return form->SalvaDiretto(false);
    }
    // A dialog of service 1-3 connected to save the local document "nuovo".
    bool dialogoPerSalvare(int servizio)
    {
        nuovoDialogo(servizio);
        form->ImpostaModoSalva(true);
        form->nTipoDocumento = 6;
        form->cFileName = local(QStringLiteral("Documento.QK5"), "nuovo");
        return form->ConnettiCloud();
    }
    // The dialog's save under "nome" into the folder of the product folder
    // that is listed as "cartella", chosen in the tree.
    void salvaNellaCartella(const QString& cartella, const QString& nome)
    {
        QTreeWidgetItem* radice = form->TreeViewSTRUTTURA->topLevelItem(0);
        QTreeWidgetItem* scelta = nullptr;
        for (int i = 0; radice && i < radice->childCount(); ++i)
            if (radice->child(i)->text(0) == cartella)
                scelta = radice->child(i);
        ASSERT_NE(scelta, nullptr);
        form->TreeViewSTRUTTURA->setCurrentItem(scelta);
        form->cxTextEditFILE->setText(nome);
        form->cxButtonSALVAClick();
        EXPECT_FALSE(form->cResult.isEmpty()) << messaggi.join(u'|').toStdString();
    }
};

// Each save either stores the document at exactly the path asked for, or
// fails with its reason and leaves the drive as it was.
struct SalvataggioDropbox {
    const char* nome;
    QString documento;
    QByteArray presente; // already on the drive under that name, when not empty
    std::function<void(fakes::DropBoxFake&)> guasto;
    QString motivo; // empty: stored; else the beginning of the reason of the failure
};

class DropboxSalvaTest : public CloudFormGuastiTest, public ::testing::WithParamInterface<SalvataggioDropbox> {};

TEST_P(DropboxSalvaTest, StoresExactlyThePathAskedForOrFailsWithTheReason)
{
    const SalvataggioDropbox& caso = GetParam();
    giaCollegato(3);
    lavori();
    if (!caso.presente.isEmpty())
        dropbox.addFile(lavori() + u'/' + caso.documento, caso.presente);
    const QStringList prima = dropbox.paths();
    if (caso.guasto)
        caso.guasto(dropbox);
    const bool salvato = salvaInLavori(caso.documento, "nuovo");
    EXPECT_EQ(salvato, caso.motivo.isEmpty()) << form->cMotivo.toStdString();
    if (salvato) {
        EXPECT_EQ(dropbox.content(lavori() + u'/' + caso.documento), "nuovo");
        EXPECT_EQ(form->cResult, form->cFileName);
        EXPECT_EQ(nomiDropbox(lavori()), QStringList{caso.documento});
    } else {
        EXPECT_TRUE(form->cResult.isEmpty());
        EXPECT_TRUE(form->cMotivo.startsWith(caso.motivo)) << form->cMotivo.toStdString();
        EXPECT_EQ(dropbox.paths(), prima);
    }
    EXPECT_FALSE(dropbox.exists(lavori() + QStringLiteral("/Prezzi A"))); // a name is never split
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DropboxSalvaTest,
    ::testing::Values(
        SalvataggioDropbox{"NameHoldingABackslash", QStringLiteral("Prezzi A\\B.QK5"), {}, {}, {}},
        SalvataggioDropbox{"OverANameHoldingABackslash", QStringLiteral("Prezzi A\\B.QK5"), "vecchio", {}, {}},
        SalvataggioDropbox{"MetadataAnswered500", QStringLiteral("Perizia.QK5"), "vecchio",
                           [](fakes::DropBoxFake& d) { d.failCall(QStringLiteral("files/get_metadata"), 500); },
                           QStringLiteral("Il servizio ha risposto con un errore (HTTP 500")},
        SalvataggioDropbox{"StoredUnderAnotherName", QStringLiteral("Perizia.QK5"), {},
                           [](fakes::DropBoxFake& d) {
                               d.server.enqueue("POST", "/2/files/upload",
                                                fakes::ScriptedAnswer::text(200, R"({".tag":"file","name":"Perizia (1).QK5",)"
                                                                                 R"("path_display":"/Documenti Orvilo Tarvesi/Lavori/Perizia (1).QK5","id":"id:9"})"));
                           },
                           QStringLiteral("Il servizio non ha risposto correttamente.")},
        SalvataggioDropbox{"UploadAnswered500", QStringLiteral("Perizia.QK5"), "vecchio",
                           [](fakes::DropBoxFake& d) { d.failCall(QStringLiteral("files/upload"), 500); },
                           QStringLiteral("Il servizio ha risposto con un errore (HTTP 500")}),
    [](const ::testing::TestParamInfo<SalvataggioDropbox>& info) { return std::string(info.param.nome); });

// Dropbox allows "\" in a name. Every call that names a listed file or
// folder gives the service that item's own path: with a file "Prezzi A\B.QK5"
// and a folder "A\B" beside "Prezzi A/B.QK5" and "A/B/Perizia.QK5", which a
// split name would reach, the action reaches its item and the other files are
// neither asked for nor changed.
class NomiConBarraTest;

struct NomeConBarra {
    const char* nome;
    std::function<void(NomiConBarraTest&)> azione;
    QString raggiunto; // below the product folder: the path the action must name
};

class NomiConBarraTest : public CloudFormGuastiTest, public ::testing::WithParamInterface<NomeConBarra> {
public:
    static QString prodotto() { return u'/' + QString::fromLatin1(kProdotto); }
    // A listed item of the product folder, by name.
    TDropBoxItem* elemento(const QString& nome) const
    {
        const TCloudItems* dentro = form->AdvDropBox1->DDrive()->Items(0)->Folder();
        for (int i = 0; dentro && i < dentro->Count(); ++i)
            if (dentro->Items(i)->FileName == nome)
                return static_cast<TDropBoxItem*>(dentro->Items(i));
        return nullptr;
    }
    // The paths named by the requests other than listings.
    QStringList percorsiChiesti() const
    {
        QStringList percorsi;
        for (const auto& r : dropbox.server.journal()) {
            if (r.path.rfind("/2/files/list_folder", 0) == 0)
                continue;
            const bool contenuto = r.path == "/2/files/upload" || r.path == "/2/files/download";
            const QJsonObject corpo =
                QJsonDocument::fromJson(QByteArray::fromStdString(contenuto ? r.header("Dropbox-API-Arg") : r.body)).object();
            for (const QJsonValue& v : {corpo.value("path"), corpo.value("from_path"), corpo.value("to_path"),
                                        corpo.value("options").toObject().value("path")})
                if (v.isString())
                    percorsi << v.toString();
        }
        return percorsi;
    }
};

TEST_P(NomiConBarraTest, EachCallNamesTheItemItselfAndNeverASplitName)
{
    giaCollegato(3);
    const QString p = prodotto();
    dropbox.addFolder(p);
    dropbox.addFile(p + QStringLiteral("/Prezzi A\\B.QK5"), "giusto");
    dropbox.addFolder(p + QStringLiteral("/A\\B"));
    dropbox.addFile(p + QStringLiteral("/A\\B/Perizia.QK5"), "giusto");
    // What a name split at "\" would reach.
    dropbox.addFolder(p + QStringLiteral("/Prezzi A"));
    dropbox.addFile(p + QStringLiteral("/Prezzi A/B.QK5"), "altro");
    dropbox.addFolder(p + QStringLiteral("/A"));
    dropbox.addFolder(p + QStringLiteral("/A/B"));
    dropbox.addFile(p + QStringLiteral("/A/B/Perizia.QK5"), "altro");
    const QStringList altri{p + QStringLiteral("/A"), p + QStringLiteral("/A/B"), p + QStringLiteral("/A/B/Perizia.QK5"),
                            p + QStringLiteral("/Prezzi A"), p + QStringLiteral("/Prezzi A/B.QK5")};
    ASSERT_TRUE(dialogoPerSalvare(3));
    dropbox.server.clearJournal();

    GetParam().azione(*this);

    const QStringList chiesti = percorsiChiesti();
    EXPECT_TRUE(chiesti.contains(p + u'/' + GetParam().raggiunto, Qt::CaseInsensitive)) << chiesti.join(u'|').toStdString();
    for (const QString& chiesto : chiesti)
        EXPECT_FALSE(chiesto.startsWith(p + QStringLiteral("/A/"), Qt::CaseInsensitive)
                     || chiesto.startsWith(p + QStringLiteral("/Prezzi A/"), Qt::CaseInsensitive))
            << chiesto.toStdString();
    QStringList sotto;
    for (const QString& percorso : dropbox.paths())
        if (percorso.startsWith(p + QStringLiteral("/A/")) || percorso.startsWith(p + QStringLiteral("/Prezzi A/"))
            || percorso == p + QStringLiteral("/A") || percorso == p + QStringLiteral("/Prezzi A"))
            sotto << percorso;
    EXPECT_EQ(sotto.join(u'|').toStdString(), altri.join(u'|').toStdString());
    EXPECT_EQ(dropbox.content(p + QStringLiteral("/Prezzi A/B.QK5")), "altro");
    EXPECT_EQ(dropbox.content(p + QStringLiteral("/A/B/Perizia.QK5")), "altro");
}

INSTANTIATE_TEST_SUITE_P(
    Casi, NomiConBarraTest,
    ::testing::Values(
        NomeConBarra{"Link",
                     [](NomiConBarraTest& t) {
                         TDropBoxItem* file = t.elemento(QStringLiteral("Prezzi A\\B.QK5"));
                         ASSERT_NE(file, nullptr);
                         EXPECT_FALSE(file->Link().isEmpty());
                     },
                     QStringLiteral("Prezzi A\\B.QK5")},
        NomeConBarra{"Share",
                     [](NomiConBarraTest& t) {
                         TDropBoxItem* file = t.elemento(QStringLiteral("Prezzi A\\B.QK5"));
                         ASSERT_NE(file, nullptr);
                         EXPECT_TRUE(file->Share().endsWith(QStringLiteral("/Prezzi A\\B.QK5?dl=0")))
                             << file->Share().toStdString();
                     },
                     QStringLiteral("Prezzi A\\B.QK5")},
        NomeConBarra{"SearchInTheFolder",
                     [](NomiConBarraTest& t) {
                         TCloudItems* trovati =
                             t.form->AdvDropBox1->SearchList(QStringLiteral("perizia"), false, t.elemento(QStringLiteral("A\\B")));
                         ASSERT_NE(trovati, nullptr);
                         ASSERT_EQ(trovati->Count(), 1);
                         EXPECT_EQ(static_cast<TDropBoxItem*>(trovati->Items(0))->Path,
                                   NomiConBarraTest::prodotto() + QStringLiteral("/A\\B/Perizia.QK5"));
                     },
                     QStringLiteral("A\\B")},
        NomeConBarra{"UploadIntoTheFolder",
                     [](NomiConBarraTest& t) {
                         EXPECT_NE(t.form->AdvDropBox1->Upload(t.elemento(QStringLiteral("A\\B")),
                                                               t.local(QStringLiteral("Nuovo.QK5"), "nuovo")),
                                   nullptr);
                         EXPECT_EQ(t.dropbox.content(NomiConBarraTest::prodotto() + QStringLiteral("/A\\B/Nuovo.QK5")), "nuovo");
                     },
                     QStringLiteral("A\\B/Nuovo.QK5")},
        NomeConBarra{"FolderInTheFolder",
                     [](NomiConBarraTest& t) {
                         EXPECT_NE(t.form->AdvDropBox1->CreateFolder(t.elemento(QStringLiteral("A\\B")), QStringLiteral("Sotto")),
                                   nullptr);
                         EXPECT_TRUE(t.dropbox.exists(NomiConBarraTest::prodotto() + QStringLiteral("/A\\B/Sotto")));
                     },
                     QStringLiteral("A\\B/Sotto")},
        NomeConBarra{"DialogSavesANewDocumentIntoTheFolder",
                     [](NomiConBarraTest& t) {
                         t.salvaNellaCartella(QStringLiteral("A\\B"), QStringLiteral("nuovo"));
                         EXPECT_EQ(t.dropbox.content(NomiConBarraTest::prodotto() + QStringLiteral("/A\\B/nuovo.QK5")), "nuovo");
                     },
                     QStringLiteral("A\\B/nuovo.QK5")},
        NomeConBarra{"DialogReplacesADocumentOfTheFolder",
                     [](NomiConBarraTest& t) {
                         t.risposta = true;
                         t.salvaNellaCartella(QStringLiteral("A\\B"), QStringLiteral("perizia"));
                         EXPECT_EQ(t.nomiDropbox(NomiConBarraTest::prodotto() + QStringLiteral("/A\\B")),
                                   QStringList{QStringLiteral("perizia.QK5")});
                         EXPECT_EQ(t.dropbox.content(NomiConBarraTest::prodotto() + QStringLiteral("/A\\B/Perizia.QK5")), "nuovo");
                     },
                     QStringLiteral("A\\B/Perizia.QK5")}),
    [](const ::testing::TestParamInfo<NomeConBarra>& info) { return std::string(info.param.nome); });

// When the new document did not go up and the old one cannot be put back,
// the old one stays set aside under a dated name with its extension, which
// the dialog lists, and the reason names it.
TEST_F(CloudFormGuastiTest, ADocumentSetAsideThatCannotBePutBackIsNamedAndListed)
{
    giaCollegato(3);
    dropbox.addFile(lavori() + QStringLiteral("/Perizia.QK5"), "vecchio");
    dropbox.failCall(QStringLiteral("files/upload"), 500);
    dropbox.failCall(QStringLiteral("files/move_v2"), 500, 1);
    EXPECT_FALSE(salvaInLavori(QStringLiteral("Perizia.QK5"), "nuovo"));
    const QStringList rimasti = nomiDropbox(lavori());
    ASSERT_EQ(rimasti.size(), 1);
    const QString copia = rimasti.first();
    EXPECT_TRUE(copia.endsWith(QStringLiteral("_Perizia.QK5"))) << copia.toStdString();
    EXPECT_EQ(dropbox.content(lavori() + u'/' + copia), "vecchio");
    EXPECT_TRUE(form->cMotivo.endsWith(QStringLiteral("\nIl documento precedente è conservato su Dropbox come \"") + copia
                                       + QStringLiteral("\".")))
        << form->cMotivo.toStdString();

    nuovoDialogo(3);
    ASSERT_TRUE(form->ConnettiCloud());
    form->TreeViewSTRUTTURA->setCurrentItem(form->TreeViewSTRUTTURA->topLevelItem(0)->child(0));
    ASSERT_EQ(form->cxGridSTRUTTURA->rowCount(), 1);
    EXPECT_EQ(form->cxGridSTRUTTURA->item(0, 1)->text(), copia);
}

// On Google Drive a document of the same name is updated in place: a lookup
// that fails says nothing about it, so no second document is made.
TEST_F(CloudFormGuastiTest, AGoogleLookupThatFailsMakesNoSecondDocument)
{
    giaCollegato(1);
    google.addFile("Perizia.QK5", google.addFolder(kProdotto), "vecchio");
    nuovoDialogo(1);
    ASSERT_TRUE(form->ConnettiCloud());
    google.failNext("GET", "/drive/v2/files", 500);
    form->cParentFolderPath = u'\\' + QString::fromLatin1(kProdotto);
    form->cFileName = local(QStringLiteral("Perizia.QK5"), "nuovo");
    EXPECT_FALSE(form->SalvaDiretto(false));
    EXPECT_EQ(form->cMotivo, QStringLiteral("Il servizio ha risposto con un errore (HTTP 500)."));
    int copie = 0;
    for (const auto& f : google.files())
        copie += f.title == "Perizia.QK5";
    EXPECT_EQ(copie, 1);
    EXPECT_EQ(google.file(google.findId("Perizia.QK5")).content, "vecchio");
}

// Google Drive allows "\" in a name too: the dialog's save into a folder
// "A\B" updates the document of that very folder, never the one of A/B that
// the split name would reach, and makes no second one.
TEST_F(CloudFormGuastiTest, AGoogleSaveIntoAFolderNamedWithABackslashUpdatesItsOwnDocument)
{
    giaCollegato(1);
    const std::string prodotto = google.addFolder(kProdotto);
    const std::string giusto = google.addFile("Perizia.QK5", google.addFolder("A\\B", prodotto), "vecchio");
    const std::string altro = google.addFile("Perizia.QK5", google.addFolder("B", google.addFolder("A", prodotto)), "altro");
    ASSERT_TRUE(dialogoPerSalvare(1));
    salvaNellaCartella(QStringLiteral("A\\B"), QStringLiteral("Perizia"));
    EXPECT_EQ(google.file(giusto).content, "nuovo");
    EXPECT_EQ(google.file(altro).content, "altro");
    int copie = 0;
    for (const auto& f : google.files())
        copie += f.title == "Perizia.QK5";
    EXPECT_EQ(copie, 2);
}

// A service that cannot be asked keeps the stored tokens, starts no login
// and says what went wrong; only a refused grant empties the token file.
struct Connessione {
    const char* nome;
    int servizio;
    std::function<void(CloudFormGuastiTest&)> guasto;
    QString messaggio; // its beginning
    bool tokenIntatti;
};

class CloudFormConnessioneTest : public CloudFormGuastiTest, public ::testing::WithParamInterface<Connessione> {};

TEST_P(CloudFormConnessioneTest, OnlyARefusedGrantEmptiesTheTokens)
{
    const Connessione& caso = GetParam();
    giaCollegato(caso.servizio);
    const QByteArray token = testsupport::readAll(fileToken(caso.servizio));
    ASSERT_FALSE(token.isEmpty());
    caso.guasto(*this);
    nuovoDialogo(caso.servizio);
    EXPECT_FALSE(form->ConnettiCloud());
    const bool detto = std::any_of(messaggi.cbegin(), messaggi.cend(),
                                   [&caso](const QString& m) { return m.startsWith(caso.messaggio); });
    EXPECT_TRUE(detto) << messaggi.join(u'|').toStdString();
    if (caso.tokenIntatti)
        EXPECT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
    EXPECT_EQ(form->TreeViewSTRUTTURA->topLevelItemCount(), 0);
    EXPECT_EQ(testsupport::readAll(fileToken(caso.servizio)) == token, caso.tokenIntatti);
    if (caso.tokenIntatti) {
        EXPECT_TRUE(dropbox.webTargets().empty()); // no login was started
        EXPECT_TRUE(onedrive.loginPaths().empty());
    }
}

const QString kConnessioneDropbox = QStringLiteral("Riscontrato un errore durante la connessione a Dropbox.\n");

INSTANTIATE_TEST_SUITE_P(
    Guasti, CloudFormConnessioneTest,
    ::testing::Values(
        Connessione{"DropboxUnreachable", 3, [](CloudFormGuastiTest& t) { t.dropbox.server.stop(); },
                    kConnessioneDropbox + QStringLiteral("Il servizio non è raggiungibile ("), true},
        Connessione{"DropboxProfile500", 3,
                    [](CloudFormGuastiTest& t) {
                        t.dropbox.failCall(QStringLiteral("users/get_current_account"), 503);
                    },
                    kConnessioneDropbox + QStringLiteral("Il servizio ha risposto con un errore (HTTP 503: internal_error/)."),
                    true},
        Connessione{"DropboxTokenCall500", 3,
                    [](CloudFormGuastiTest& t) {
                        t.dropbox.expireAccessToken();
                        t.dropbox.server.enqueue("POST", "/oauth2/token", fakes::ScriptedAnswer::text(500, "{}"));
                    },
                    kConnessioneDropbox + QStringLiteral("Il servizio ha risposto con un errore (HTTP 500)."), true},
        Connessione{"GoogleCertificateRefused", 1,
                    [](CloudFormGuastiTest& t) {
                        static fakes::TestCertificateAuthority altra;
                        t.fidatiDi(altra.caFile());
                    },
                    QStringLiteral("Riscontrato un errore durante la connessione a Google Drive.\nLa connessione sicura "
                                   "con il servizio non è riuscita: il suo certificato non è stato accettato ("),
                    true},
        Connessione{"OneDriveAnswersAPage", 2,
                    [](CloudFormGuastiTest& t) {
                        t.onedrive.server.enqueue("GET", "/v1.0/drive/items/root",
                                                  fakes::ScriptedAnswer::text(200, "<html>Manutenzione</html>", "text/html"));
                    },
                    QStringLiteral("Riscontrato un errore durante la connessione a Microsoft One Drive.\nIl servizio non "
                                   "ha risposto correttamente."),
                    true},
        Connessione{"DropboxGrantRefused", 3,
                    [](CloudFormGuastiTest& t) {
                        t.dropbox.expireAccessToken();
                        t.dropbox.refreshToken = QStringLiteral("un-altro");
                        t.dropbox.consent = fakes::DropBoxFake::Consent::Deny;
                    },
                    QStringLiteral("Autenticazione a Dropbox non riuscita."), false}),
    [](const ::testing::TestParamInfo<Connessione>& info) { return std::string(info.param.nome); });

TEST_F(CloudFormGuastiTest, ATakenCallbackPortAndAMissingRegistrationAreSaid)
{
    const int presa = HoldLoopbackPort(portaDropbox);
    ASSERT_GE(presa, 0);
    nuovoDialogo(3);
    EXPECT_FALSE(form->ConnettiCloud());
    ::close(presa);
    EXPECT_EQ(messaggi, QStringList{QStringLiteral("Impossibile avviare l'autenticazione a Dropbox.\nLa porta %1 di "
                                                   "questo computer, a cui il servizio restituisce l'autorizzazione, è già "
                                                   "usata da un altro programma.")
                                        .arg(portaDropbox)});
    EXPECT_TRUE(dropbox.webTargets().empty());
}

// Dropbox hands out access tokens of four hours: an expired one is renewed
// with the refresh token, at connection and in the middle of the work,
// without a login window.
TEST_F(CloudFormGuastiTest, AnExpiredDropboxTokenIsRefreshedWithoutALogin)
{
    giaCollegato(3);
    const QByteArray token = testsupport::readAll(fileToken(3));
    dropbox.expireAccessToken();
    nuovoDialogo(3);
    ASSERT_TRUE(form->ConnettiCloud()) << messaggi.join(u'|').toStdString();
    EXPECT_TRUE(messaggi.isEmpty());
    EXPECT_EQ(dropbox.refreshes(), 1);
    EXPECT_EQ(form->AdvDropBox1->FToken_Access, dropbox.accessToken);

    dropbox.expireAccessToken();
    form->cParentFolderPath = u'\\' + QString::fromLatin1(kProdotto);
    form->cFileName = local(QStringLiteral("Perizia.QK5"), "perizia");
    EXPECT_TRUE(form->SalvaDiretto(false));
    EXPECT_EQ(dropbox.refreshes(), 2);
    EXPECT_EQ(dropbox.content(QStringLiteral("/%1/Perizia.QK5").arg(QString::fromLatin1(kProdotto))), "perizia");
    EXPECT_TRUE(dropbox.webTargets().empty());
    EXPECT_EQ(testsupport::readAll(fileToken(3)), token);
}

// A listing that does not come back whole (a page that is not JSON, a later
// page that fails) is said, and no tree is shown; a download cut short is
// said too, and leaves no file.
TEST_F(CloudFormGuastiTest, ListingsAndDownloadsThatDoNotComeWholeAreSaid)
{
    const struct Caso {
        const char* nome;
        int servizio;
        std::function<void(CloudFormGuastiTest&)> guasto;
        QString motivo;
    } casi[] = {
        {"Google Drive page of HTML", 1,
         [](CloudFormGuastiTest& t) {
             t.google.addFolder("Documenti Orvilo Tarvesi");
             t.google.server().route("GET", "/drive/v2/files/", fakes::ScriptedAnswer::text(200, "<html>Errore</html>", "text/html"));
         },
         QStringLiteral("Il servizio non ha risposto correttamente.")},
        {"Dropbox later page failing", 3,
         [](CloudFormGuastiTest& t) {
             for (int i = 0; i < 5; ++i)
                 t.dropbox.addFile(t.lavori() + QStringLiteral("/Doc%1.QK5").arg(i), "x");
             t.dropbox.failCall(QStringLiteral("files/list_folder/continue"), 500, 1);
         },
         QStringLiteral("Il servizio ha risposto con un errore (HTTP 500: internal_error/).")},
        {"OneDrive page of HTML", 2,
         [](CloudFormGuastiTest& t) {
             const QString prodotto = t.onedrive.addFolder(QStringLiteral("root"), QString::fromLatin1(kProdotto));
             for (int i = 0; i < 5; ++i)
                 t.onedrive.addFile(prodotto, QStringLiteral("Doc%1.QK5").arg(i), "x");
             t.onedrive.server.route("GET", "/v1.0/drive/items/" + prodotto.toStdString() + "/children",
                                     fakes::ScriptedAnswer::text(200, "<html>Errore</html>", "text/html"));
         },
         QStringLiteral("Il servizio non ha risposto correttamente.")},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        messaggi.clear();
        giaCollegato(caso.servizio);
        caso.guasto(*this);
        nuovoDialogo(caso.servizio);
        EXPECT_FALSE(form->ConnettiCloud());
        EXPECT_EQ(messaggi, QStringList{QStringLiteral("Riscontrato un errore durante la lettura delle cartelle di ")
                                        + NomeServizio(caso.servizio) + QStringLiteral(".\n") + caso.motivo})
            << messaggi.join(u'|').toStdString();
        EXPECT_EQ(form->TreeViewSTRUTTURA->topLevelItemCount(), 0);
    }

    messaggi.clear();
    dropbox.addFile(cartellaDropbox(QStringLiteral("Consegne")) + QStringLiteral("/Perizia.QK5"), QByteArray(100000, 'p'));
    dropbox.server.enqueue("POST", "/2/files/download", fakes::ScriptedAnswer::cutShort(std::string(100000, 'p'), 4000));
    nuovoDialogo(3);
    ASSERT_TRUE(form->ConnettiCloud());
    const auto nodi = form->TreeViewSTRUTTURA->findItems(QStringLiteral("Consegne"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodi.size(), 1);
    form->TreeViewSTRUTTURA->setCurrentItem(nodi.first());
    ASSERT_EQ(form->cxGridSTRUTTURA->rowCount(), 1);
    form->cxGridSTRUTTURATableView1CellDblClick(0);
    EXPECT_TRUE(form->cResult.isEmpty());
    ASSERT_EQ(messaggi.size(), 1);
    EXPECT_EQ(messaggi[0], QStringLiteral("Riscontrato un errore durante lo scaricamento di \"Perizia.QK5\" da Dropbox.\n"
                                          "Il servizio non ha risposto correttamente."));
    EXPECT_FALSE(QFile::exists(QDir(form->cTempPath).filePath(QStringLiteral("Perizia.QK5"))));
}

// A direct save reads its folder path in the tree, where "\...\A\B" names the
// folder "A\B" as well as "B" inside "A", and Google Drive allows two sibling
// folders of one name. The one folder named is saved into; between two, none
// is chosen and the drive stays as it was.
struct CartelleDelPercorso {
    const char* nome;
    int servizio;
    QStringList cartelle; // each made anew below the product folder, "/" between levels
    int salvataIn;        // the index of the folder saved into; -1: none
};

class PercorsoSalvataggioTest : public CloudFormGuastiTest, public ::testing::WithParamInterface<CartelleDelPercorso> {};

TEST_P(PercorsoSalvataggioTest, SavesIntoTheOnlyFolderNamedAndNeverChoosesBetweenTwo)
{
    const CartelleDelPercorso& caso = GetParam();
    giaCollegato(caso.servizio);
    const QString prodotto = QString::fromLatin1(kProdotto);
    // The content of the document "Perizia.QK5" of each folder.
    QList<std::function<QByteArray()>> documenti;
    const std::string idProdotto = caso.servizio == 1 ? google.addFolder(kProdotto) : std::string();
    for (const QString& cartella : caso.cartelle) {
        if (caso.servizio == 1) {
            std::string id = idProdotto;
            for (const QString& nome : cartella.split(u'/'))
                id = google.addFolder(nome.toStdString(), id);
            const std::string file = google.addFile("Perizia.QK5", id, "vecchio");
            documenti << [this, file] { return QByteArray::fromStdString(google.file(file).content); };
        } else {
            QString percorso = u'/' + prodotto;
            dropbox.addFolder(percorso);
            for (const QString& nome : cartella.split(u'/')) {
                percorso += u'/' + nome;
                dropbox.addFolder(percorso);
            }
            dropbox.addFile(percorso + QStringLiteral("/Perizia.QK5"), "vecchio");
            documenti << [this, percorso] { return dropbox.content(percorso + QStringLiteral("/Perizia.QK5")); };
        }
    }
    nuovoDialogo(caso.servizio);
    ASSERT_TRUE(form->ConnettiCloud()) << messaggi.join(u'|').toStdString();
    form->cParentFolderPath = u'\\' + prodotto + QStringLiteral("\\A\\B");
    form->cFileName = local(QStringLiteral("Perizia.QK5"), "nuovo");

    EXPECT_EQ(form->SalvaDiretto(false), caso.salvataIn >= 0) << form->cMotivo.toStdString();
    for (int i = 0; i < documenti.size(); ++i)
        EXPECT_EQ(documenti[i](), i == caso.salvataIn ? "nuovo" : "vecchio") << caso.cartelle[i].toStdString();
    if (caso.salvataIn < 0) {
        EXPECT_TRUE(form->cResult.isEmpty());
        EXPECT_EQ(form->cMotivo, QStringLiteral("Il percorso \"\\Documenti Orvilo Tarvesi\\A\\B\" indica più di una "
                                                "cartella su ")
                                     + NomeServizio(caso.servizio)
                                     + QStringLiteral(" (cartelle con lo stesso nome, o il cui nome contiene \"\\\"): il "
                                                      "documento non è stato salvato. Salvarlo scegliendo la cartella."));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, PercorsoSalvataggioTest,
    ::testing::Values(CartelleDelPercorso{"DropboxBothReadings", 3, {QStringLiteral("A\\B"), QStringLiteral("A/B")}, -1},
                      CartelleDelPercorso{"DropboxNameWithABackslash", 3, {QStringLiteral("A\\B")}, 0},
                      CartelleDelPercorso{"DropboxNestedFolders", 3, {QStringLiteral("A/B")}, 0},
                      CartelleDelPercorso{"GoogleBothReadings", 1, {QStringLiteral("A/B"), QStringLiteral("A\\B")}, -1},
                      CartelleDelPercorso{"GoogleNameWithABackslash", 1, {QStringLiteral("A\\B")}, 0},
                      CartelleDelPercorso{"GoogleTwinFolders", 1, {QStringLiteral("A/B"), QStringLiteral("A/B")}, -1},
                      CartelleDelPercorso{"GoogleOneOfTwinsHoldsB", 1, {QStringLiteral("A"), QStringLiteral("A/B")}, 1}),
    [](const ::testing::TestParamInfo<CartelleDelPercorso>& info) { return std::string(info.param.nome); });

// The local name of a listed file is a bare name of the temporary folder,
// whatever the service allows in names; an ordinary name, "\" included, is kept.
TEST(NomeFileLocaleTest, ReducesAServiceNameToABareFileName)
{
    const struct {
        QString servizio;
        QString locale;
    } casi[] = {
        {QStringLiteral("Perizia.QK5"), QStringLiteral("Perizia.QK5")},
        {QStringLiteral("Prezzi A\\B.qk5"), QStringLiteral("Prezzi A\\B.qk5")},
        {QStringLiteral("../x.qk5"), QStringLiteral(".._x.qk5")},
        {QStringLiteral("a/../../x.qk5"), QStringLiteral("a_.._.._x.qk5")},
        {QStringLiteral("/abs.qk5"), QStringLiteral("_abs.qk5")},
        {QStringLiteral(".."), QStringLiteral("_..")},
        {QStringLiteral("."), QStringLiteral("_.")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("a\nb\x01.qk5"), QStringLiteral("a_b_.qk5")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("/b.qk5"), QStringLiteral("a__b.qk5")},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(NomeFileLocale(caso.servizio), caso.locale) << caso.servizio.toStdString();
}

// A save whose upload failed leaves no progress on the dialog's bar under
// its message: the bar is gone by then.
TEST_F(CloudFormGuastiTest, AFailedSaveShowsNoProgressUnderItsMessage)
{
    giaCollegato(3);
    lavori();
    ASSERT_TRUE(dialogoPerSalvare(3));
    dropbox.failNextUpload = 500;
    bool barraNascosta = false;
    int valore = 0;
    ImpostaRispostaMessaggi([this, &barraNascosta, &valore](const MessaggioLibreria& m) {
        messaggi.append(m.testo);
        barraNascosta = form->cxProgressBar1->isHidden();
        valore = form->cxProgressBar1->value();
        return true;
    });
    QTreeWidgetItem* cartella = form->TreeViewSTRUTTURA->topLevelItem(0)->child(0);
    ASSERT_NE(cartella, nullptr);
    form->TreeViewSTRUTTURA->setCurrentItem(cartella);
    form->cxTextEditFILE->setText(QStringLiteral("Perizia"));
    form->cxButtonSALVAClick();
    ASSERT_EQ(messaggi.size(), 1);
    EXPECT_TRUE(messaggi[0].startsWith(QStringLiteral("Riscontrato un errore errore durante il salvataggio su Dropbox")))
        << messaggi[0].toStdString();
    EXPECT_TRUE(barraNascosta);
    EXPECT_NE(valore, form->cxProgressBar1->maximum());
    EXPECT_TRUE(form->cResult.isEmpty());
}

} // namespace
