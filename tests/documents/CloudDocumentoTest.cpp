// The binding of the cloud library: its absence, a missing export, and a
// cloud save that fails and leaves the document as it was.

#include "PraticaFixture.h"

#include "CloudDocumento.h"
#include "InterfacceDocumento.h"
#include "TestSupport.h"

#include <QLibraryInfo>

using namespace praticatest;

namespace {

class CloudDocumentoTest : public Pratica {
protected:
    void TearDown() override
    {
        CloudDocumento::RilasciaCloud();
        CloudDocumento::ImpostaPercorsoLibreria(QString());
        InterfacceDocumento::SalvaSuCloud = nullptr;
        Pratica::TearDown();
    }
};

TEST_F(CloudDocumentoTest, WithoutTheLibraryEveryCommandSaysSo)
{
    CloudDocumento::ImpostaPercorsoLibreria(dir.filePath(QStringLiteral("manca/libNubelio.so")));
    EXPECT_FALSE(CloudDocumento::ActionAPRICLOUDExecute(*finestra, 1));
    EXPECT_FALSE(CloudDocumento::ActionAPRICLOUDExecute(*finestra, 1));
    EXPECT_EQ(dialoghi->texts(), QStringList(2, QStringLiteral("La DLL Nubelio non è stata caricata.")))
        << dialoghi->texts().join(u'|').toStdString();

    // A library without the entry point.
    CloudDocumento::ImpostaPercorsoLibreria(QLibraryInfo::path(QLibraryInfo::LibrariesPath)
                                            + QStringLiteral("/libQt6Core.so.6"));
    EXPECT_FALSE(CloudDocumento::ActionAPRICLOUDExecute(*finestra, 1));
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Funzione \"OpenFromCloud\" non trovata."))
        << dialoghi->lastText().toStdString();
}

TEST_F(CloudDocumentoTest, AFailedUploadKeepsTheDocumentModifiedAndSalvaAsksAgain)
{
    // A library whose save gives nothing: the upload fails.
    CloudDocumento::ImpostaPercorsoLibreria(QLibraryInfo::path(QLibraryInfo::LibrariesPath)
                                            + QStringLiteral("/libQt6Core.so.6"));
    InterfacceDocumento::SalvaSuCloud = [](FinestraDocumenti& f, TPraticaForm& p) {
        return CloudDocumento::ActionSALVACLOUDExecute(f, &p, 0, false);
    };
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(salvaCome(QStringLiteral("Nuvola.qk5")));
    const QString nome = p->FileDocumento();
    p->DaCloud = true;
    p->ServizioCloud = 1;
    p->CartellaCloud = QStringLiteral("\\Documenti Orvilo Tarvesi");
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    const QString mancante = QStringLiteral("Funzione \"SaveToCloud\" non trovata.");
    dialoghi->clear();
    EXPECT_FALSE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(dialoghi->texts(), QStringList{mancante});
    EXPECT_FALSE(finestra->SalvataggioRiuscito());
    EXPECT_TRUE(p->Modificato());
    EXPECT_EQ(p->FileDocumento(), nome);
    EXPECT_EQ(p->ServizioCloud, 0);
    EXPECT_EQ(p->ServizioCloudNonSalvato, 1);
    EXPECT_TRUE(p->DaCloud);

    // "Salva" asks the library again (its dialog for that service), never a silent no-op.
    EXPECT_FALSE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(dialoghi->texts(), QStringList(2, mancante));
    EXPECT_TRUE(p->Modificato());

    // Without a service to go back to, the local "Salva con nome" is offered.
    p->ServizioCloudNonSalvato = 0;
    const QString locale = dir.filePath(QStringLiteral("Locale.qk5"));
    dialoghi->setNextFileName(locale);
    EXPECT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(p->FileDocumento(), locale);
    EXPECT_FALSE(p->DaCloud);
    EXPECT_FALSE(p->Modificato());
    EXPECT_TRUE(QFile::exists(locale));
}

} // namespace
