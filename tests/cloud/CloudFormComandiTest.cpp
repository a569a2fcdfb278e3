// The dialog's own commands on each service, as the user gives them:
// "Nuova cartella" makes the folder on the drive, "Elimina" takes the
// document away, "Disconnetti" revokes the tokens where the service can and
// empties the token file.

#include "CloudCustomSkyDrive.h"
#include "CloudDropBox.h"
#include "CloudGDrive.h"
#include "DialogoFixture.h"
#include "LogicaCloud.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class CloudFormComandiTest : public DialogoFixture, public ::testing::WithParamInterface<int> {
public:
    // The product folder with one document, on the service of the test.
    void documentoNelProdotto(int servizio)
    {
        if (servizio == 1)
            google.addFile("Perizia.QK5", google.addFolder(kProdotto), "p");
        else if (servizio == 2)
            onedrive.addFile(onedrive.addFolder(QStringLiteral("root"), QString::fromLatin1(kProdotto)),
                             QStringLiteral("Perizia.QK5"), "p");
        else
            dropbox.addFile(u'/' + QString::fromLatin1(kProdotto) + QStringLiteral("/Perizia.QK5"), "p");
    }
    // The names the service holds in the product folder (not in the trash).
    QStringList nomiNelProdotto(int servizio)
    {
        QStringList nomi;
        if (servizio == 1) {
            const std::string prodotto = google.findId(kProdotto);
            for (const auto& f : google.files())
                if (!f.trashed && f.parents == std::vector<std::string>{prodotto})
                    nomi << QString::fromStdString(f.title);
        } else if (servizio == 2) {
            nomi = onedrive.childNames(onedrive.idOf(QStringLiteral("root"), QString::fromLatin1(kProdotto)));
        } else {
            nomi = nomiDropbox(u'/' + QString::fromLatin1(kProdotto));
        }
        nomi.sort();
        return nomi;
    }
    QStringList righe() const
    {
        QStringList nomi;
        for (int r = 0; r < form->cxGridSTRUTTURA->rowCount(); ++r)
            nomi << form->cxGridSTRUTTURA->item(r, 1)->text();
        return nomi;
    }
};

TEST_P(CloudFormComandiTest, NuovaCartellaEliminaEDisconnetti)
{
    const int servizio = GetParam();
    const QString nome = NomeServizio(servizio);
    giaCollegato(servizio);
    documentoNelProdotto(servizio);
    nuovoDialogo(servizio);
    ASSERT_TRUE(form->ConnettiCloud()) << messaggi.join(u'|').toStdString();
    EXPECT_EQ(righe(), QStringList{QStringLiteral("Perizia.QK5")});

    // "Nuova cartella": the name typed in the box becomes a folder of the drive.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* domanda = qobject_cast<QInputDialog*>(w); domanda && domanda->isVisible()) {
                EXPECT_EQ(domanda->labelText(), QStringLiteral("Inserire il nome della cartella da creare:"));
                domanda->setTextValue(QStringLiteral("Consegne"));
                domanda->accept();
            }
    });
    form->MenuItemNUOVACARTELLAClick();
    EXPECT_EQ(nomiNelProdotto(servizio), (QStringList{QStringLiteral("Consegne"), QStringLiteral("Perizia.QK5")}));
    EXPECT_EQ(righe(), (QStringList{QStringLiteral("Consegne"), QStringLiteral("Perizia.QK5")}));
    EXPECT_EQ(form->TreeViewSTRUTTURA->currentItem(), form->TreeViewSTRUTTURA->topLevelItem(0));

    // "Elimina" of the document, confirmed.
    form->cxGridSTRUTTURA->setCurrentCell(righe().indexOf(QStringLiteral("Perizia.QK5")), 1);
    messaggi.clear();
    form->MenuItemELIMINAClick();
    EXPECT_EQ(messaggi, QStringList{QStringLiteral("Eliminare il file \"Perizia.QK5\"?")});
    EXPECT_EQ(nomiNelProdotto(servizio), QStringList{QStringLiteral("Consegne")});
    EXPECT_EQ(righe(), QStringList{QStringLiteral("Consegne")});

    // "Disconnetti": the service forgets the tokens where it can, the file is emptied.
    const QString refresh = servizio == 1 ? QString::fromStdString(google.lastRefreshToken()) : QString();
    messaggi.clear();
    form->cxButtonLOGOUTClick();
    EXPECT_EQ(messaggi, QStringList{QStringLiteral("Disconnettere il servizio da ") + nome + u'?'});
    EXPECT_EQ(form->result(), QDialog::Rejected);
    if (servizio == 1)
        EXPECT_EQ(google.revokedTokens(), std::vector<std::string>{refresh.toStdString()});
    if (servizio == 3)
        EXPECT_TRUE(dropbox.revoked());
    TAdvDropBox letto; // any client reads the stored values the same way
    letto.SetPersistTokens(TokenUtente(QFileInfo(fileToken(servizio)).fileName()));
    letto.LoadTokens();
    EXPECT_TRUE(letto.FToken_Access.isEmpty());
    EXPECT_TRUE(letto.FToken_Refresh.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servizi, CloudFormComandiTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return NomeServizio(info.param).remove(u' ').toStdString();
                         });

} // namespace
