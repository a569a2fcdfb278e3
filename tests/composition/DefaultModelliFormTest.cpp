// The default-templates dialog.

#include "ArchiviProva.h"
#include "archivi/AlberoArchivio.h"
#include "archivi/DefaultModelliForm.h"
#include "archivi/ElencoVoci.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

using archiviprova::Archivi;

namespace {

// Fixture with three default templates over a MODALITAESECUZIONE archive; both hooks are replaced
// so the tests can see what the form asks for and script the answer.
class DefaultModelli : public Archivi {
protected:
    void SetUp() override
    {
        Archivi::SetUp();
        crea(QStringLiteral("MODALITAESECUZIONE"), 3); // 2, 3, 4
        // The tests select these rows as 2, 3 and 4, in this order, and preselezione reads them
        // back by the same number.
        creaDefaultModelli({{"Edificio", "", "3; x; 0; 999"},
                            {"Vuoto", "", ""},
                            {"Modello utente", "IMPIANTI", "2; 3"}});
        // Records each call as archive:list; unless risposta is null it overwrites the list, as a
        // confirmed choice would, and a null risposta leaves it as a cancel does.
        SelezionaComponenti = [this](const QString& archivio, QString& elenco) {
            selezioni << archivio + u':' + elenco;
            if (!risposta.isNull())
                elenco = risposta;
        };
        ModificaModelloBase = [this](const QString& indice, int modo) { modelli << QStringLiteral("%1/%2").arg(indice).arg(modo); };
    }
    void TearDown() override
    {
        // Puts the hooks back, since their lambdas capture this fixture.
        SelezionaComponenti = EseguiSelectComponenti;
        ModificaModelloBase = nullptr;
        Archivi::TearDown();
    }
    // Reads the stored preselection straight from the table, without the form.
    QString preselezione(int id)
    {
        tables::Table t;
        apri(t, QStringLiteral("DEFAULTMODELLI"));
        EXPECT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {id}));
        return t.fieldByName(QStringLiteral("MODALITAESECUZIONE")).asString();
    }
    QStringList selezioni;
    QStringList modelli;
    QString risposta; // null: as cancelled
};

TEST_F(DefaultModelli, MemoListsOnlyTheModesFound)
{
    TDefaultModelliForm f;
    ASSERT_TRUE(f.Pronto());
    EXPECT_EQ(f.windowTitle(), "Modifca modelli di default");
    // Of 3; x; 0; 999 only 3 is one of the created modes 2, 3, 4, so the other entries are left
    // out.
    EXPECT_EQ(f.cxMemoQUALITAMATERIALI->toPlainText(), "- MODA 3\n");
    f.Albero->Seleziona(3);
    EXPECT_TRUE(f.cxMemoQUALITAMATERIALI->toPlainText().isEmpty());
}

TEST_F(DefaultModelli, ANamedTemplateOpensTheBaseTemplateEditorOnly)
{
    const QByteArray prima = testsupport::readAll(QDir(cartella()).filePath(QStringLiteral("DEFAULTMODELLI.DAT")));
    {
        TDefaultModelliForm f;
        f.Albero->Seleziona(4);
        // Template 4 names IMPIANTI, so only the base-template hook runs, with mode 1, and no
        // selection is asked.
        f.Gestionemodelloselezionato1Click();
        EXPECT_EQ(modelli, QStringList{"IMPIANTI/1"});
        EXPECT_TRUE(selezioni.isEmpty());
        f.Albero->Seleziona(2);
        f.Gestionemodelloselezionato1Click(); // cancelled
        EXPECT_EQ(selezioni, QStringList{"MODALITAESECUZIONE:3; x; 0; 999"});
    }
    // The form lives in its own scope, so it is gone before the file is compared; the cancelled
    // selection left it byte for byte as before.
    EXPECT_EQ(testsupport::readAll(QDir(cartella()).filePath(QStringLiteral("DEFAULTMODELLI.DAT"))), prima);
    {
        TDefaultModelliForm f;
        f.Albero->Seleziona(3);
        risposta = QStringLiteral("4; 2");
        f.Gestionemodelloselezionato1Click();
        // The memo follows the chosen order, 4 before 2, not the archive's.
        EXPECT_EQ(f.cxMemoQUALITAMATERIALI->toPlainText(), "- MODA 4\n- MODA 2\n");
    }
    EXPECT_EQ(preselezione(3), "4; 2");
}

} // namespace
