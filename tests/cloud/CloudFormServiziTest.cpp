// The cloud dialog on Dropbox and OneDrive against their imitations: the
// connection with the login in the real window, the product folder, the
// user in the caption, the direct save over an existing Dropbox file (set
// aside during the upload, deleted after, put back after a failure) and the
// confirmed replacement in save mode.

#include "CloudCustomSkyDrive.h"
#include "CloudDropBox.h"
#include "DialogoFixture.h"
#include "LogicaCloud.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class CloudFormServiziTest : public DialogoFixture {
protected:
    QString lavori() const { return QStringLiteral("/%1/Lavori").arg(QString::fromLatin1(kProdotto)); }
    QStringList fileInLavori() const { return nomiDropbox(lavori()); }
};

TEST_F(CloudFormServiziTest, DropboxLoginInTheWindowMakesTheProductFolderAndKeepsTheTokensSealed)
{
    nuovoDialogo(3);
    ASSERT_TRUE(form->ConnettiCloud()) << form->AdvDropBox1->LastErrorText().toStdString();
    EXPECT_EQ(messaggi, QStringList{QStringLiteral("Attendere la conclusione della procedura di autenticazione.")});
    EXPECT_EQ(form->Storage, form->AdvDropBox1);
    EXPECT_EQ(form->AdvDropBox1->AuthFormSettings().Caption, QStringLiteral("Richiesta autorizzazione"));
    ASSERT_EQ(form->TreeViewSTRUTTURA->topLevelItemCount(), 1);
    EXPECT_EQ(form->TreeViewSTRUTTURA->topLevelItem(0)->text(0), QString::fromLatin1(kProdotto));
    EXPECT_TRUE(dropbox.exists(u'/' + QString::fromLatin1(kProdotto)));
    EXPECT_EQ(form->UtenteCloud(), QStringLiteral("Utente Prova"));

    // Offline access: the refresh token is kept with the access token, both sealed.
    EXPECT_TRUE(dropbox.offlineAsked());
    const QString tokenFile = CloudSettings::tokenFilePath(QStringLiteral("DBTOKENS.INI"));
    ASSERT_TRUE(QFile::exists(tokenFile));
    EXPECT_FALSE(testsupport::readAll(tokenFile).contains(dropbox.accessToken.toUtf8()));
    EXPECT_FALSE(testsupport::readAll(tokenFile).contains(dropbox.refreshToken.toUtf8()));
    TAdvDropBox letto;
    letto.SetPersistTokens(TokenUtente(QStringLiteral("DBTOKENS.INI")));
    letto.LoadTokens();
    EXPECT_EQ(letto.FToken_Refresh, dropbox.refreshToken);

    // The next call uses the stored token: no login, and the existing folder is left as it is.
    const QStringList prima = dropbox.paths();
    nuovoDialogo(3);
    messaggi.clear();
    EXPECT_TRUE(form->ConnettiCloud());
    EXPECT_TRUE(messaggi.isEmpty());
    EXPECT_EQ(dropbox.paths(), prima);
    EXPECT_EQ(dropbox.webTargets().size(), 1u);
}

TEST_F(CloudFormServiziTest, DropboxDenialIsReportedOnce)
{
    dropbox.consent = fakes::DropBoxFake::Consent::Deny;
    nuovoDialogo(3);
    EXPECT_FALSE(form->ConnettiCloud());
    EXPECT_EQ(messaggi.count(QStringLiteral("Autenticazione a Dropbox non riuscita.")), 1) << messaggi.join(u'|').toStdString();
    EXPECT_EQ(form->TreeViewSTRUTTURA->topLevelItemCount(), 0);
}

TEST_F(CloudFormServiziTest, DirectSaveOverAFileSetsTheOldOneAsideUntilTheUploadIsDone)
{
    giaCollegato(3);
    dropbox.addFolder(lavori());
    dropbox.addFile(lavori() + QStringLiteral("/Perizia.QK5"), "vecchio");
    nuovoDialogo(3);
    ASSERT_TRUE(form->ConnettiCloud());
    form->cParentFolderPath = QStringLiteral("\\%1\\Lavori").arg(QString::fromLatin1(kProdotto));
    form->cFileName = local(QStringLiteral("Perizia.QK5"), "nuovo");

    // The copy keeps the extension, so that it is listed should it stay.
    const QRegularExpression copia(QStringLiteral("^\\d{6,8}_\\d{6}_Perizia\\.QK5$"));
    QStringList duranteIlCaricamento;
    dropbox.onUpload = [&](const QString&) { duranteIlCaricamento = fileInLavori(); };
    EXPECT_TRUE(form->SalvaDiretto(false));
    ASSERT_EQ(duranteIlCaricamento.size(), 1);
    EXPECT_TRUE(copia.match(duranteIlCaricamento[0]).hasMatch()) << duranteIlCaricamento[0].toStdString();
    EXPECT_EQ(fileInLavori(), QStringList{QStringLiteral("Perizia.QK5")});
    EXPECT_EQ(dropbox.content(lavori() + QStringLiteral("/Perizia.QK5")), "nuovo");
    EXPECT_EQ(form->cResult, form->cFileName);

    // An upload answered 500: the old file comes back under its own name.
    dropbox.onUpload = {};
    dropbox.failNextUpload = 500;
    form->cResult.clear();
    form->cFileName = local(QStringLiteral("Perizia.QK5"), "terzo");
    EXPECT_FALSE(form->SalvaDiretto(false));
    EXPECT_EQ(fileInLavori(), QStringList{QStringLiteral("Perizia.QK5")});
    EXPECT_EQ(dropbox.content(lavori() + QStringLiteral("/Perizia.QK5")), "nuovo");
    EXPECT_TRUE(form->cResult.isEmpty());

    // A new name is simply uploaded; a missing folder is not made.
    form->cFileName = local(QStringLiteral("Altra.QK5"), "altra");
    EXPECT_TRUE(form->SalvaDiretto(false));
    EXPECT_EQ(dropbox.content(lavori() + QStringLiteral("/Altra.QK5")), "altra");
    form->cParentFolderPath = QStringLiteral("\\%1\\Sparita").arg(QString::fromLatin1(kProdotto));
    EXPECT_FALSE(form->SalvaDiretto(false));
    EXPECT_FALSE(dropbox.exists(QStringLiteral("/%1/Sparita").arg(QString::fromLatin1(kProdotto))));
}

TEST_F(CloudFormServiziTest, SaveModeReplaceConfirmedLeavesOneFileAndRefusedUploadsNothing)
{
    giaCollegato(3);
    dropbox.addFolder(lavori());
    dropbox.addFile(lavori() + QStringLiteral("/Perizia.QK5"), "vecchio");
    const struct {
        bool conferma;
        QByteArray atteso;
    } casi[] = {{false, "vecchio"}, {true, "nuovo"}};
    for (const auto& caso : casi) {
        nuovoDialogo(3);
        form->ImpostaModoSalva(true);
        form->nTipoDocumento = 6;
        form->cFileName = local(QStringLiteral("Documento.QK5"), "nuovo");
        ASSERT_TRUE(form->ConnettiCloud());
        QTreeWidgetItem* prodotto = form->TreeViewSTRUTTURA->topLevelItem(0);
        ASSERT_EQ(prodotto->childCount(), 1);
        form->TreeViewSTRUTTURA->setCurrentItem(prodotto->child(0));
        form->cxTextEditFILE->setText(QStringLiteral("perizia"));
        messaggi.clear();
        risposta = caso.conferma;
        form->cxButtonSALVAClick();
        ASSERT_FALSE(messaggi.isEmpty());
        EXPECT_TRUE(messaggi[0].endsWith(QStringLiteral("Sostituire il file?"))) << messaggi[0].toStdString();
        EXPECT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
        EXPECT_EQ(fileInLavori().size(), 1) << fileInLavori().join(u'|').toStdString();
        EXPECT_EQ(dropbox.content(lavori() + QStringLiteral("/Perizia.QK5")), caso.atteso);
    }
    EXPECT_EQ(form->cResult, QDir(form->cTempPath).filePath(QStringLiteral("perizia.QK5")));
}

TEST_F(CloudFormServiziTest, OneDriveLoginInTheWindowThenSavesAndOpensInTheProductFolder)
{
    nuovoDialogo(2);
    ASSERT_TRUE(form->ConnettiCloud()) << form->AdvOneDrive1->LastErrorText().toStdString();
    EXPECT_EQ(messaggi, QStringList{QStringLiteral("Attendere la conclusione della procedura di autenticazione.")});
    EXPECT_EQ(form->Storage, form->AdvOneDrive1);
    ASSERT_EQ(form->TreeViewSTRUTTURA->topLevelItemCount(), 1);
    EXPECT_EQ(form->TreeViewSTRUTTURA->topLevelItem(0)->text(0), QString::fromLatin1(kProdotto));
    const QString prodotto = onedrive.idOf(QStringLiteral("root"), QString::fromLatin1(kProdotto));
    ASSERT_FALSE(prodotto.isEmpty());
    EXPECT_TRUE(form->UtenteCloud().isEmpty());

    // The direct save puts the document into the product folder; a second save replaces its content.
    form->cParentFolderPath = u'\\' + QString::fromLatin1(kProdotto);
    for (const QByteArray& contenuto : {QByteArray("primo"), QByteArray("secondo")}) {
        form->cFileName = local(QStringLiteral("Perizia.QK5"), contenuto);
        EXPECT_TRUE(form->SalvaDiretto(false));
        EXPECT_EQ(onedrive.content(onedrive.idOf(prodotto, QStringLiteral("Perizia.QK5"))), contenuto);
    }

    // A second connection of a new dialog lists it, with the stored tokens.
    nuovoDialogo(2);
    messaggi.clear();
    ASSERT_TRUE(form->ConnettiCloud());
    EXPECT_TRUE(messaggi.isEmpty());
    EXPECT_EQ(form->cxGridSTRUTTURA->rowCount(), 1);
    EXPECT_EQ(CloudSettings::tokenFilePath(QStringLiteral("ODTOKENS.INI")).section(u'/', -1), QStringLiteral("ODTOKENS.INI"));
}

TEST_F(CloudFormServiziTest, ServicesAreChosenByCodeAndEachNeedsItsAppRegistration)
{
    for (int servizio : {2, 3}) {
        nuovoDialogo(servizio);
        form->nCallingSoftware = 3; // no registration of product 3 in these settings: no login is started
        messaggi.clear();
        EXPECT_FALSE(form->ConnettiCloud());
        EXPECT_EQ(form->Storage, servizio == 2 ? static_cast<TCloudStorageWin*>(form->AdvOneDrive1)
                                               : static_cast<TCloudStorageWin*>(form->AdvDropBox1));
        EXPECT_EQ(form->Storage->LastErrorText(), QStringLiteral("Missing application key"));
        // Said, not left to a silent failure.
        EXPECT_EQ(messaggi, QStringList{QStringLiteral("Impossibile avviare l'autenticazione a ") + NomeServizio(servizio)
                                        + QStringLiteral(".\nIl programma non è registrato presso il servizio: nelle "
                                                         "impostazioni della libreria (Nubelio.ini) manca la chiave "
                                                         "dell'applicazione.")});
    }
    messaggi.clear();
    for (int servizio : {0, 4, -1}) {
        nuovoDialogo(servizio);
        EXPECT_FALSE(form->ConnettiCloud());
        EXPECT_EQ(form->Storage, nullptr);
    }
    EXPECT_TRUE(messaggi.isEmpty());
    EXPECT_TRUE(dropbox.webTargets().empty());
    EXPECT_TRUE(onedrive.loginPaths().empty());
}

} // namespace
