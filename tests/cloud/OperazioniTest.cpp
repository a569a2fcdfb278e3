// The clients' operations that the dialog does not use, each called once
// against its service's imitation: Google Drive's simple upload, token life,
// public share, search below a folder, walk and login languages; Dropbox's
// unfiltered listings, folder lookup, search, links and dates; OneDrive's
// account, unfiltered listings, search and view links; each client's
// unfiltered listing walked down folder by folder. Whatever the operation,
// the access token travels in the Authorization header only (the token-info
// call, which describes a token, has it in its form body).

#include "CloudCustomDropBox.h"
#include "CloudCustomSkyDrive.h"
#include "CloudGDrive.h"
#include "DialogoFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Operazioni;

struct Operazione {
    const char* nome;
    std::function<void(Operazioni&)> prova;
};

class Operazioni : public DialogoFixture, public ::testing::WithParamInterface<Operazione> {
public:
    void SetUp() override
    {
        DialogoFixture::SetUp();
        if (HasFatalFailure())
            return;
        google.addFolder(kProdotto);
        // Made once the settings send the services' hosts to the imitations.
        gd = std::make_unique<TAdvGDrive>();
        db = std::make_unique<TAdvCustomDropBox>();
        od = std::make_unique<TAdvCustomSkyDrive>();
        gd->DoProcessMessages = db->DoProcessMessages = od->DoProcessMessages = false;
        gd->FToken_Access = QString::fromStdString(google.issueAccessToken());
        db->FToken_Access = dropbox.accessToken;
        od->FToken_Access = onedrive.accessToken;
    }
    // The product folder as the Google Drive listing gives it.
    TGDriveItem* prodottoGoogle()
    {
        EXPECT_TRUE(gd->GetDriveInfo());
        return gd->GDrive()->Count() == 1 ? gd->GDrive()->Items(0) : nullptr;
    }
    std::unique_ptr<TAdvGDrive> gd;
    std::unique_ptr<TAdvCustomDropBox> db;
    std::unique_ptr<TAdvCustomSkyDrive> od;
};

TEST_P(Operazioni, CalledOnceAgainstTheImitation)
{
    GetParam().prova(*this);
    for (const fakes::RecordingHttpsServer* server : {&google.server(), &dropbox.server, &onedrive.server})
        for (const auto& r : server->journal())
            EXPECT_EQ(r.target.find("access_token"), std::string::npos) << r.target;
}

INSTANTIATE_TEST_SUITE_P(
    Clienti, Operazioni,
    ::testing::Values(
        Operazione{"GoogleSimpleUpload",
                   [](Operazioni& t) {
                       TGDriveItem* prodotto = t.prodottoGoogle();
                       ASSERT_NE(prodotto, nullptr);
                       TCloudItem* caricato = t.gd->SimpleUpload(prodotto, t.local(QStringLiteral("Relazione.QK5"), "testo"));
                       ASSERT_NE(caricato, nullptr);
                       const auto file = t.google.file(static_cast<TGDriveItem*>(caricato)->ID.toStdString());
                       EXPECT_EQ(file.title, "Relazione");
                       EXPECT_TRUE(file.converted);
                       EXPECT_EQ(file.content, "testo");
                       EXPECT_EQ(file.parents, std::vector<std::string>{prodotto->ID.toStdString()});
                   }},
        Operazione{"GoogleAccessTokenLifeTime",
                   [](Operazioni& t) {
                       EXPECT_EQ(t.gd->AccessTokenLifeTime(), 3599);
                       const auto journal = t.google.server().journal();
                       ASSERT_EQ(journal.size(), 1u);
                       EXPECT_EQ(journal[0].method, "POST");
                       EXPECT_EQ(journal[0].body, "access_token=" + t.gd->FToken_Access.toStdString());
                       t.gd->FToken_Access = QStringLiteral("sconosciuto");
                       EXPECT_EQ(t.gd->AccessTokenLifeTime(), 0);
                   }},
        Operazione{"GooglePublicShare",
                   [](Operazioni& t) {
                       const std::string id = t.google.addFile("Perizia.QK5", t.google.findId(Operazioni::kProdotto), "p");
                       TGDriveItem* prodotto = t.prodottoGoogle();
                       ASSERT_NE(prodotto, nullptr);
                       ASSERT_EQ(prodotto->Folder()->Count(), 1);
                       auto* perizia = static_cast<TGDriveItem*>(prodotto->Folder()->Items(0));
                       EXPECT_TRUE(perizia->SetPublicShare(true));
                       EXPECT_TRUE(perizia->PublicShare());
                       EXPECT_TRUE(t.google.file(id).publicRead);
                       EXPECT_TRUE(perizia->SetPublicShare(false));
                       EXPECT_FALSE(perizia->PublicShare());
                       EXPECT_FALSE(t.google.file(id).publicRead);
                       // Refused by the service (nothing left to take away): the value stays.
                       EXPECT_FALSE(perizia->SetPublicShare(false) && perizia->PublicShare());
                   }},
        Operazione{"GoogleGetPrev",
                   [](Operazioni& t) {
                       const std::string prodotto = t.google.findId(Operazioni::kProdotto);
                       t.google.addFile("x.QK5", t.google.addFolder("A", prodotto), "x");
                       t.google.addFolder("B", prodotto);
                       TGDriveItem* radice = t.prodottoGoogle();
                       ASSERT_NE(radice, nullptr);
                       ASSERT_EQ(radice->Folder()->Count(), 2);
                       auto* a = static_cast<TGDriveItem*>(radice->Folder()->Items(0));
                       auto* b = static_cast<TGDriveItem*>(radice->Folder()->Items(1));
                       auto* x = static_cast<TGDriveItem*>(a->Folder()->Items(0));
                       EXPECT_EQ(x->GetPrev(), b);  // its folder's next sibling
                       EXPECT_EQ(x->GetNext(), b);  // a file without next sibling walks the same way
                       EXPECT_EQ(b->GetPrev(), nullptr);
                       EXPECT_EQ(radice->GetNext(), a);
                   }},
        Operazione{"GoogleSearchListBelowAFolderOfItsOwnAnswer",
                   [](Operazioni& t) {
                       const std::string prodotto = t.google.findId(Operazioni::kProdotto);
                       t.google.addFile("Perizia.QK5", prodotto, "p");
                       t.google.addFile("Perizia.QK5", t.google.addFolder("Altrove"), "a");
                       TCloudItems* cartelle = t.gd->SearchList(QString::fromLatin1(Operazioni::kProdotto), true, nullptr);
                       ASSERT_NE(cartelle, nullptr);
                       ASSERT_EQ(cartelle->Count(), 1);
                       TCloudItems* dentro = t.gd->SearchList(QStringLiteral("Perizia.QK5"), true, cartelle->Items(0));
                       ASSERT_NE(dentro, nullptr);
                       ASSERT_EQ(dentro->Count(), 1);
                       EXPECT_EQ(static_cast<TGDriveItem*>(dentro->Items(0))->ParentID.toStdString(), prodotto);
                   }},
        Operazione{"GoogleLocaleParam",
                   [](Operazioni&) {
                       EXPECT_EQ(TAdvGDrive::LocaleParam(TCloudLocale::lcGreek), QStringLiteral("&hl=el"));
                       EXPECT_EQ(TAdvGDrive::LocaleParam(TCloudLocale::lcRussian), QStringLiteral("&hl=ru"));
                       EXPECT_EQ(TAdvGDrive::LocaleParam(TCloudLocale::lcRomanian), QStringLiteral("&hl=ro"));
                       EXPECT_EQ(TAdvGDrive::LocaleParam(TCloudLocale::lcTurkish), QStringLiteral("&hl=tr"));
                       EXPECT_EQ(TAdvGDrive::LocaleParam(TCloudLocale::lcJapanese), QStringLiteral("&hl=ja"));
                       EXPECT_TRUE(TAdvGDrive::LocaleParam(TCloudLocale::lcDefault).isEmpty());
                   }},
        Operazione{"GoogleFolderListWithoutId",
                   [](Operazioni& t) {
                       TGDriveItems altrove(t.gd.get(), nullptr);
                       TGDriveItem* senzaId = altrove.Add();
                       senzaId->ItemType = TCloudItemType::ciFolder;
                       EXPECT_EQ(t.gd->GetFolderList(senzaId), nullptr);
                       EXPECT_EQ(t.gd->LastErrorText(), QStringLiteral("Missing Folder ID"));
                       TCloudItems* radice = t.gd->GetFolderList(nullptr);
                       ASSERT_NE(radice, nullptr);
                       EXPECT_EQ(radice->Items(0)->FileName, QString::fromLatin1(Operazioni::kProdotto));
                   }},
        Operazione{"FolderListWalksTwoLevelsDownOnEveryService",
                   [](Operazioni& t) {
                       // Each listing is asked for with a folder of the one before it.
                       const std::string prodotto = t.google.findId(Operazioni::kProdotto);
                       t.google.addFile("Fondo.QK5", t.google.addFolder("Livello 2", t.google.addFolder("Livello 1", prodotto)), "f");
                       const QString livello1 = t.cartellaDropbox(QStringLiteral("Livello 1"));
                       t.dropbox.addFolder(livello1 + QStringLiteral("/Livello 2"));
                       t.dropbox.addFile(livello1 + QStringLiteral("/Livello 2/Fondo.QK5"), "f");
                       const QString cima = t.onedrive.addFolder(QStringLiteral("root"), QString::fromLatin1(Operazioni::kProdotto));
                       t.onedrive.addFile(t.onedrive.addFolder(t.onedrive.addFolder(cima, QStringLiteral("Livello 1")),
                                                               QStringLiteral("Livello 2")),
                                          QStringLiteral("Fondo.QK5"), "f");
                       const struct {
                           const char* servizio;
                           TCloudStorage* client;
                       } casi[] = {{"Google Drive", t.gd.get()}, {"Dropbox", t.db.get()}, {"OneDrive", t.od.get()}};
                       const auto trova = [](const TCloudItems* elenco, const QString& nome) -> TCloudItem* {
                           for (int i = 0; elenco && i < elenco->Count(); ++i)
                               if (elenco->Items(i)->FileName == nome)
                                   return elenco->Items(i);
                           return nullptr;
                       };
                       for (const auto& c : casi) {
                           TCloudItems* elenco = c.client->GetFolderList(nullptr);
                           for (const QString& nome : {QString::fromLatin1(Operazioni::kProdotto), QStringLiteral("Livello 1"),
                                                       QStringLiteral("Livello 2")}) {
                               TCloudItem* cartella = trova(elenco, nome);
                               ASSERT_NE(cartella, nullptr) << c.servizio << " " << nome.toStdString();
                               elenco = c.client->GetFolderList(cartella);
                           }
                           ASSERT_NE(elenco, nullptr) << c.servizio;
                           ASSERT_EQ(elenco->Count(), 1) << c.servizio;
                           EXPECT_EQ(elenco->Items(0)->FileName, QStringLiteral("Fondo.QK5")) << c.servizio;
                       }
                   }},
        Operazione{"DropboxFolderLists",
                   [](Operazioni& t) {
                       t.dropbox.addFile(t.cartellaDropbox(QStringLiteral("Lavori")) + QStringLiteral("/note.txt"), "n");
                       TCloudItems* radice = t.db->GetFolderList(nullptr);
                       ASSERT_NE(radice, nullptr);
                       ASSERT_EQ(radice->Count(), 1);
                       auto* prodotto = static_cast<TDropBoxItem*>(radice->Items(0));
                       TCloudItems* dentro = t.db->GetFolderListHierarchical(prodotto, false);
                       ASSERT_NE(dentro, nullptr);
                       EXPECT_EQ(dentro, prodotto->Folder());
                       ASSERT_EQ(dentro->Count(), 1);
                       EXPECT_EQ(dentro->Items(0)->FileName, QStringLiteral("Lavori"));
                       TDropBoxItems altrove(t.db.get(), nullptr);
                       TDropBoxItem* senzaPercorso = altrove.Add();
                       EXPECT_EQ(t.db->GetFolderListHierarchical(senzaPercorso, false), nullptr);
                       EXPECT_EQ(t.db->LastErrorText(), QStringLiteral("Missing Folder Path"));
                   }},
        Operazione{"DropboxFolderInfo",
                   [](Operazioni& t) {
                       t.cartellaDropbox(QStringLiteral("Lavori"));
                       TDropBoxItem* cartella = t.db->GetFolderInfo(QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori"));
                       ASSERT_NE(cartella, nullptr);
                       EXPECT_EQ(cartella->ItemType, TCloudItemType::ciFolder);
                       EXPECT_EQ(cartella->Path, QStringLiteral("/Documenti Orvilo Tarvesi/Lavori"));
                       EXPECT_EQ(t.db->GetFolderInfo(QStringLiteral("\\Documenti Orvilo Tarvesi\\Manca")), nullptr);
                       EXPECT_EQ(t.db->LastFailure().Kind, TFailureKind::NotFound);
                   }},
        Operazione{"DropboxSearch",
                   [](Operazioni& t) {
                       const QString lavori = t.cartellaDropbox(QStringLiteral("Lavori"));
                       t.dropbox.addFile(lavori + QStringLiteral("/Perizia.QK5"), "p");
                       t.dropbox.addFile(QStringLiteral("/Altrove/Perizia vecchia.QK5"), "v");
                       TCloudItems* trovati = t.db->Search(QStringLiteral("\\Documenti Orvilo Tarvesi"), QStringLiteral("periz"));
                       ASSERT_NE(trovati, nullptr);
                       ASSERT_EQ(trovati->Count(), 1);
                       EXPECT_EQ(static_cast<TDropBoxItem*>(trovati->Items(0))->Path, lavori + QStringLiteral("/Perizia.QK5"));
                       TCloudItems* ovunque = t.db->SearchList(QStringLiteral("periz"), false, nullptr);
                       ASSERT_NE(ovunque, nullptr);
                       EXPECT_EQ(ovunque->Count(), 2);
                   }},
        Operazione{"DropboxLinkAndShare",
                   [](Operazioni& t) {
                       t.dropbox.addFile(t.cartellaDropbox(QStringLiteral("Lavori")) + QStringLiteral("/Perizia.QK5"), "p");
                       ASSERT_TRUE(t.db->GetDriveInfo());
                       auto* lavori = static_cast<TDropBoxItem*>(t.db->DDrive()->Items(0)->Folder()->Items(0));
                       auto* perizia = static_cast<TDropBoxItem*>(lavori->Folder()->Items(0));
                       EXPECT_TRUE(perizia->Link().startsWith(QStringLiteral("https://dl.dropboxusercontent.example/")));
                       const QString condiviso = perizia->Share(); // none yet: made
                       EXPECT_TRUE(condiviso.contains(QStringLiteral("Perizia.QK5"))) << condiviso.toStdString();
                       const std::size_t richieste = t.dropbox.server.requestCount();
                       EXPECT_EQ(perizia->Share(), condiviso); // kept
                       EXPECT_EQ(t.dropbox.server.requestCount(), richieste);
                       TDropBoxItem* letto = t.db->GetFileInfo(QStringLiteral("\\Documenti Orvilo Tarvesi\\Lavori\\Perizia.QK5"));
                       ASSERT_NE(letto, nullptr);
                       EXPECT_EQ(t.db->GetShare(letto), condiviso); // the existing one, listed
                   }},
        Operazione{"DropboxDate",
                   [](Operazioni&) {
                       EXPECT_EQ(TAdvCustomDropBox::DropBoxDate(QStringLiteral("Sat, 21 Aug 2010 22:31:20 +0000")),
                                 QDateTime(QDate(2010, 8, 21), QTime(22, 31, 20)));
                       EXPECT_FALSE(TAdvCustomDropBox::DropBoxDate(QStringLiteral("2010-08-21T22:31:20Z")).isValid());
                       EXPECT_FALSE(TAdvCustomDropBox::DropBoxDate(QStringLiteral("Sat, 21 Agosto 2010 22:31:20")).isValid());
                   }},
        Operazione{"OneDriveAccountInfo",
                   [](Operazioni& t) {
                       EXPECT_TRUE(t.od->GetAccountInfo());
                       EXPECT_EQ(t.od->Info.UserName, QStringLiteral("Utente Prova"));
                       EXPECT_EQ(t.od->Info.UID, QStringLiteral("u1"));
                       EXPECT_EQ(t.od->Info.Quota, 5368709120.0);
                       EXPECT_EQ(t.od->Info.QuotaUsed, 1048576.0);
                       EXPECT_EQ(t.od->Info.QuotaAvailable, 5367660544.0);
                   }},
        Operazione{"OneDriveFolderLists",
                   [](Operazioni& t) {
                       const QString prodotto = t.onedrive.addFolder(QStringLiteral("root"), QString::fromLatin1(Operazioni::kProdotto));
                       t.onedrive.addFile(QStringLiteral("root"), QStringLiteral("radice.txt"), "r");
                       t.onedrive.addFile(prodotto, QStringLiteral("Perizia.QK5"), "p");
                       TCloudItems* radice = t.od->GetFolderList(nullptr);
                       ASSERT_NE(radice, nullptr);
                       EXPECT_EQ(radice->Count(), 2); // unfiltered
                       TCloudItems* cima = t.od->GetFolderListHierarchical(nullptr, true);
                       ASSERT_EQ(cima, t.od->SkyDrive());
                       TCloudItem* cartella = nullptr;
                       for (int i = 0; i < cima->Count(); ++i)
                           if (cima->Items(i)->ItemType == TCloudItemType::ciFolder)
                               cartella = cima->Items(i);
                       ASSERT_NE(cartella, nullptr);
                       TCloudItems* dentro = t.od->GetFolderListHierarchical(cartella, false);
                       ASSERT_NE(dentro, nullptr);
                       EXPECT_EQ(dentro->Items(0)->FileName, QStringLiteral("Perizia.QK5"));
                       TSkyDriveItems altrove(t.od.get(), nullptr);
                       EXPECT_EQ(t.od->GetFolderList(altrove.Add()), nullptr);
                       EXPECT_EQ(t.od->LastErrorText(), QStringLiteral("Missing Folder ID"));
                   }},
        Operazione{"OneDriveSearchList",
                   [](Operazioni& t) {
                       const QString prodotto = t.onedrive.addFolder(QStringLiteral("root"), QString::fromLatin1(Operazioni::kProdotto));
                       t.onedrive.addFile(prodotto, QStringLiteral("Perizia dell'ing.QK5"), "p");
                       t.onedrive.addFile(QStringLiteral("root"), QStringLiteral("Altro.QK5"), "a");
                       TCloudItems* trovati = t.od->SearchList(QStringLiteral("dell'ing"), false, nullptr);
                       ASSERT_NE(trovati, nullptr);
                       ASSERT_EQ(trovati->Count(), 1);
                       EXPECT_EQ(trovati->Items(0)->FileName, QStringLiteral("Perizia dell'ing.QK5"));
                       // Below a folder of its own last answer.
                       TCloudItems* cartelle = t.od->SearchList(QStringLiteral("Orvilo"), false, nullptr);
                       ASSERT_NE(cartelle, nullptr);
                       ASSERT_EQ(cartelle->Count(), 1);
                       TCloudItems* dentro = t.od->SearchList(QStringLiteral("perizia"), false, cartelle->Items(0));
                       ASSERT_NE(dentro, nullptr);
                       ASSERT_EQ(dentro->Count(), 1);
                       EXPECT_EQ(dentro->Items(0)->FileName, QStringLiteral("Perizia dell'ing.QK5"));
                       TSkyDriveItems altrove(t.od.get(), nullptr);
                       EXPECT_EQ(t.od->SearchList(QStringLiteral("x"), false, altrove.Add()), nullptr);
                       EXPECT_EQ(t.od->LastErrorText(), QStringLiteral("Missing Folder ID"));
                   }},
        Operazione{"OneDriveShare",
                   [](Operazioni& t) {
                       const QString prodotto = t.onedrive.addFolder(QStringLiteral("root"), QString::fromLatin1(Operazioni::kProdotto));
                       const QString id = t.onedrive.addFile(prodotto, QStringLiteral("Perizia.QK5"), "p");
                       ASSERT_TRUE(t.od->GetDriveInfo());
                       auto* perizia = static_cast<TSkyDriveItem*>(t.od->SkyDrive()->Items(0)->Folder()->Items(0));
                       EXPECT_EQ(perizia->Share(), QStringLiteral("https://1drv.example/v/") + id);
                       const std::size_t richieste = t.onedrive.server.requestCount();
                       EXPECT_EQ(perizia->Share(), QStringLiteral("https://1drv.example/v/") + id); // kept
                       EXPECT_EQ(t.onedrive.server.requestCount(), richieste);
                   }}),
    [](const ::testing::TestParamInfo<Operazione>& info) { return std::string(info.param.nome); });

} // namespace
