// The general settings dialog: folders, registry, header lines and the update frequency.

#include "ChiaviRegistro.h"
#include "ImpostazioniForm.h"
#include "Messaggi.h"
#include "Settaggi.h"
#include "TabellaChiave.h"
#include "TestSupport.h"
#include "registry/Registry.h"
#include "tables/Tables.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace tables;

// Texts a failed save must show for a bad data or temp folder, compared after TestoMessaggio
// formats them.
const QString kDatiNonValida = QStringLiteral("Il percorso indicato per la cartella dei dati non è valido");
const QString kTempNonValida = QStringLiteral("Il percorso indicato per la cartella temporanea non è valido");

// radice and pronte() come from RegistroECasa. dialoghi collects the messages and folder requests
// the form makes, for the tests to inspect.
class ImpostazioniTest : public ::testing::Test, protected testsupport::RegistroECasa {
protected:
    ui::ScriptedDialogs dialoghi;

    // Builds the folder tree under radice and points Settaggi at the first data/temp pair. It
    // writes DataPath under the program key, then creates AUTOUPDATE with frequency 30 and CHIAVE
    // with an empty INTESTA2.
    void SetUp() override
    {
        ASSERT_TRUE(pronte());
        // altri/dati2 and altri/temp2 are the pair valid saves switch to; "altri" itself also
        // serves as a temp folder that contains a data folder.
        for (const char* c : {"sistema", "programma", "dati", "temp", "altri/dati2", "altri/temp2"})
            ASSERT_TRUE(QDir().mkpath(Percorso(c)));
        Settaggi::BinPath = Percorso("programma");
        Settaggi::SystemPath = Percorso("sistema");
        Settaggi::DataPath = Percorso("dati");
        Settaggi::TempPath = Percorso("temp");
        // TipoWP 0 is the QUILLET format, the second item in the combo.
        Settaggi::TipoWP = 0;
        Settaggi::FooterActivated = 0;
        Settaggi::FooterText = QStringLiteral("vecchio piede");
        Settaggi::AccessoRegistro = true;
        registry::Registry reg(registry::Hive::LocalMachine, true);
        // The later tests rely on this program key existing; one empties the hive file to remove
        // it.
        ASSERT_TRUE(reg.OpenKey(ChiaviRegistro::Programma, true));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("DataPath"), Settaggi::DataPath));
        // Frequency 30 is what the form shows as "Mensile".
        ASSERT_TRUE(CreaAutoUpdate(30));
        // An empty INTESTA2 makes the form prefill the header lines from the address fields.
        ASSERT_TRUE(CreaChiave(QString()));
    }
    // Settaggi members are statics shared by every test, so each one set in SetUp is cleared here
    // to keep values from leaking into the next test.
    void TearDown() override
    {
        Settaggi::BinPath = Settaggi::SystemPath = Settaggi::DataPath = Settaggi::TempPath = QString();
        Settaggi::FooterText.clear();
        Settaggi::TipoWP = Settaggi::FooterActivated = 0;
        Settaggi::AccessoRegistro = false;
    }

    QString Percorso(const char* nome) const { return radice.filePath(QString::fromUtf8(nome)); }
    // Raw bytes of the LocalMachine hive file, used to prove a failed save wrote nothing to the
    // registry.
    static QByteArray Registro() { return testsupport::readAll(registry::hiveFile(registry::Hive::LocalMachine)); }
    // Stored numbers come back as strings, e.g. "2" for TipoWP.
    static QString ValoreRegistro(const QString& nome)
    {
        registry::Registry reg;
        reg.OpenKey(ChiaviRegistro::Programma, false);
        return reg.ReadString(nome);
    }

    // Creates AUTOUPDATE in SystemPath with a single record that holds only the frequency.
    bool CreaAutoUpdate(int frequenza) const
    {
        TableDef def;
        def.fields << makeField(QStringLiteral("LASTUPDATE"), FieldType::Date)
                   << makeField(QStringLiteral("FREQUENZA"), FieldType::Integer);
        if (!createTable(Settaggi::SystemPath, QStringLiteral("AUTOUPDATE"), def))
            return false;
        Table t;
        if (!Apri(t, "AUTOUPDATE"))
            return false;
        t.append();
        t.fieldByName(QStringLiteral("FREQUENZA")).setInteger(frequenza);
        return t.post();
    }
    // Field list for CreaTabellaChiave: a fixed address and the given INTESTA2, with INTESTA3 to
    // INTESTA5 empty.
    bool CreaChiave(const QString& intesta2) const
    {
        QList<CampoChiave> campi;
        const QList<std::pair<const char*, QString>> valori = {
            {"INDIRIZZO", QStringLiteral("Via Roma 1")}, {"CAP", QStringLiteral("00100")},
            {"CITTA", QStringLiteral("Roma")},           {"PROVINCIA", QStringLiteral("RM")},
            {"TELEFONO", QStringLiteral("06 1234")},     {"EMAIL", QStringLiteral("studio@esempio.it")},
            {"INTESTA2", intesta2},                      {"INTESTA3", QString()},
            {"INTESTA4", QString()},                     {"INTESTA5", QString()}};
        for (const auto& [campo, valore] : valori)
            campi.append({QString::fromLatin1(campo), valore});
        return CreaTabellaChiave(Settaggi::SystemPath, campi);
    }
    // Moves to the first record so that fieldByName reads it.
    static bool Apri(Table& t, const char* nome)
    {
        t.setDatabaseName(Settaggi::SystemPath);
        t.setTableName(QString::fromLatin1(nome));
        if (!t.open())
            return false;
        t.first();
        return true;
    }
    // A table that cannot be opened yields "?", so the comparison fails visibly.
    static QString Campo(const char* tabella, const char* campo)
    {
        Table t;
        return Apri(t, tabella) ? t.fieldByName(QString::fromLatin1(campo)).asString() : QStringLiteral("?");
    }
};

TEST_F(ImpostazioniTest, ShowsTheSettingsInForce)
{
    // Set before the form is built, since the form reads it when constructed.
    Settaggi::FooterActivated = 1;
    TImpostazioniForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Impostazioni generali del programma"));
    // The combo holds the formats by value: 0 is the second item.
    EXPECT_EQ(form.cxComboTipoWP->currentText(), QStringLiteral("Stampa in formato QUILLET"));
    // Lists each item as text=data to check the order against the values 1, 0, 2, 3.
    QStringList voci;
    for (int i = 0; i < form.cxComboTipoWP->count(); ++i)
        voci << form.cxComboTipoWP->itemText(i) + '=' + form.cxComboTipoWP->itemData(i).toString();
    EXPECT_EQ(voci, QStringList({"Stampa in formato WORD=1", "Stampa in formato QUILLET=0", "Stampa in formato HTML=2",
                                 "Stampa in formato RTF=3"}));
    EXPECT_EQ(form.cxEditDataPath->text(), Settaggi::DataPath);
    EXPECT_EQ(form.cxEditTempPath->text(), Settaggi::TempPath);
    EXPECT_TRUE(form.cxCheckFooter->isChecked());
    EXPECT_EQ(form.cxEditFooter->text(), QStringLiteral("vecchio piede"));
    EXPECT_EQ(form.cxComboFrequenza->currentText(), QStringLiteral("Mensile"));
    // The footer text can be edited only while its box is checked.
    EXPECT_TRUE(form.cxEditFooter->isEnabled());
    // Unchecking disables the edit at once, without saving.
    form.cxCheckFooter->setChecked(false);
    EXPECT_FALSE(form.cxEditFooter->isEnabled());
}

// Every bad pair must show exactly one message and keep the dialog open. The registry bytes and
// Settaggi must stay unchanged, even with RTF chosen.
TEST_F(ImpostazioniTest, SalvaChecksTheFoldersBeforeWritingAnything)
{
    const struct {
        const char* nome;
        QString dati;
        QString temp;
        QString messaggio;
    } casi[] = {
        {"dati mancante", Percorso("non/esiste"), Percorso("altri/temp2"), kDatiNonValida},
        {"dati vuota", QString(), Percorso("altri/temp2"), kDatiNonValida},
        {"dati relativa", QStringLiteral("."), Percorso("altri/temp2"), kDatiNonValida},
        {"temp mancante", Percorso("altri/dati2"), Percorso("non/esiste"), kTempNonValida},
        {"temp vuota", Percorso("altri/dati2"), QString(), kTempNonValida},
        {"temp = home", Percorso("altri/dati2"), Percorso("casa"), kTempNonValida},
        {"temp = radice", Percorso("altri/dati2"), QStringLiteral("/"), kTempNonValida},
        {"temp = programma", Percorso("altri/dati2"), Percorso("programma"), kTempNonValida},
        {"temp = sistema", Percorso("altri/dati2"), Percorso("sistema"), kTempNonValida},
        {"temp contiene i dati", Percorso("altri/dati2"), Percorso("altri"), kTempNonValida},
        {"temp uguale ai dati", Percorso("altri/dati2"), Percorso("altri/dati2"), kTempNonValida},
        {"temp dentro i dati", Percorso("dati"), Percorso("dati/sotto"), kTempNonValida},
    };
    // dati/sotto must exist, so "temp dentro i dati" fails for nesting, not for a missing folder.
    QDir().mkpath(Percorso("dati/sotto"));
    // Snapshot taken once; each failed case must leave the hive byte for byte equal.
    const QByteArray prima = Registro();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Cleared per case so the joined texts hold only this case's messages; a second message
        // would show up as a mismatch.
        dialoghi.clear();
        TImpostazioniForm form;
        form.show();
        form.cxEditDataPath->setText(c.dati);
        form.cxEditTempPath->setText(c.temp);
        // Index 3 is RTF, value 3; TipoWP staying 0 shows nothing from the combo was applied.
        form.cxComboTipoWP->setCurrentIndex(3);
        form.cxButtonSalva->click();
        EXPECT_EQ(dialoghi.texts().join(u'|').toStdString(), TestoMessaggio(c.messaggio).toStdString());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Registro(), prima);
        EXPECT_EQ(Settaggi::DataPath, Percorso("dati"));
        EXPECT_EQ(Settaggi::TempPath, Percorso("temp"));
        EXPECT_EQ(Settaggi::TipoWP, 0);
    }

    // Valid folders: in force and in the registry.
    dialoghi.clear();
    TImpostazioniForm form;
    form.show();
    form.cxEditDataPath->setText(Percorso("altri/dati2"));
    form.cxEditTempPath->setText(Percorso("altri/temp2"));
    // Index 2 is HTML, stored as value 2 and as the registry string "2".
    form.cxComboTipoWP->setCurrentIndex(2);
    form.cxCheckFooter->setChecked(true);
    form.cxEditFooter->setText(QStringLiteral("Studio Rossi - pagina"));
    form.cxButtonSalva->click();
    // A valid save shows no message; any texts are streamed to explain a failure.
    EXPECT_TRUE(dialoghi.messages().isEmpty()) << qPrintable(dialoghi.texts().join('|'));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Settaggi::DataPath, Percorso("altri/dati2"));
    EXPECT_EQ(Settaggi::TempPath, Percorso("altri/temp2"));
    EXPECT_EQ(Settaggi::TipoWP, 2);
    EXPECT_EQ(Settaggi::FooterActivated, 1);
    EXPECT_EQ(Settaggi::FooterText, QStringLiteral("Studio Rossi - pagina"));
    EXPECT_EQ(ValoreRegistro("DataPath"), Percorso("altri/dati2"));
    EXPECT_EQ(ValoreRegistro("TempPath"), Percorso("altri/temp2"));
    EXPECT_EQ(ValoreRegistro("TipoWP"), QStringLiteral("2"));
    EXPECT_EQ(ValoreRegistro("FooterActivated"), QStringLiteral("1"));
    EXPECT_EQ(ValoreRegistro("FooterText"), QStringLiteral("Studio Rossi - pagina"));
}

TEST_F(ImpostazioniTest, AnOutputFormatTheListLacksShowsTheDefaultAndIsKeptUnlessChosen)
{
    // 7 matches no item, so the combo shows its first item, WORD.
    Settaggi::TipoWP = 7;
    {
        TImpostazioniForm form;
        form.show();
        EXPECT_EQ(form.cxComboTipoWP->currentText(), QStringLiteral("Stampa in formato WORD"));
        // Changing another field shows the save ran while TipoWP still kept 7.
        form.cxEditFooter->setText(QStringLiteral("altro piede"));
        form.cxButtonSalva->click();
        EXPECT_EQ(Settaggi::TipoWP, 7);
        EXPECT_EQ(ValoreRegistro("TipoWP"), QStringLiteral("7"));
        EXPECT_EQ(ValoreRegistro("FooterText"), QStringLiteral("altro piede"));
    }
    {
        // The row shown, chosen from the list: the choice is the one stored.
        TImpostazioniForm form;
        form.show();
        // TipoWP is still 7, so WORD is shown again; choosing that row from the list stores its
        // value 1.
        form.cxComboTipoWP->showPopup();
        QAbstractItemView* elenco = form.cxComboTipoWP->view();
        // The popup must be exposed before the key press can reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(elenco->window()));
        EXPECT_EQ(elenco->currentIndex().data().toString(), QStringLiteral("Stampa in formato WORD"));
        QTest::keyClick(elenco, Qt::Key_Return);
        EXPECT_FALSE(elenco->isVisible());
        form.cxButtonSalva->click();
        EXPECT_EQ(Settaggi::TipoWP, 1);
        EXPECT_EQ(ValoreRegistro("TipoWP"), QStringLiteral("1"));
    }
    TImpostazioniForm form;
    form.show();
    // Picks HTML by its text, so the check does not depend on its index.
    form.cxComboTipoWP->setCurrentIndex(form.cxComboTipoWP->findText(QStringLiteral("Stampa in formato HTML")));
    form.cxButtonSalva->click();
    EXPECT_EQ(Settaggi::TipoWP, 2);
    EXPECT_EQ(ValoreRegistro("TipoWP"), QStringLiteral("2"));
}

TEST_F(ImpostazioniTest, WithoutRegistryAccessTheValuesHoldForThisRunOnly)
{
    // The save still applies the values to Settaggi and closes the dialog, but shows one error and
    // leaves the hive untouched.
    Settaggi::AccessoRegistro = false;
    const QByteArray prima = Registro();
    TImpostazioniForm form;
    form.show();
    form.cxEditTempPath->setText(Percorso("altri/temp2"));
    // Index 0 is WORD, so TipoWP becomes 1.
    form.cxComboTipoWP->setCurrentIndex(0);
    form.cxButtonSalva->click();
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.messages().first().icon, ui::Icon::Error);
    EXPECT_TRUE(dialoghi.lastText().contains(QStringLiteral("Registro aperto in sola lettura")));
    EXPECT_EQ(Registro(), prima);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Settaggi::TempPath, Percorso("altri/temp2"));
    EXPECT_EQ(Settaggi::TipoWP, 1);
}

TEST_F(ImpostazioniTest, WithoutTheProgramKeyTheRegistryCannotBeWritten)
{
    // An empty hive file has no program key. Saving then shows only the write error, closes the
    // dialog and does not create the key.
    ASSERT_TRUE(testsupport::writeAll(registry::hiveFile(registry::Hive::LocalMachine), ""));
    TImpostazioniForm form;
    form.show();
    form.cxButtonSalva->click();
    EXPECT_EQ(dialoghi.texts().join(u'|').toStdString(), "Impossibile scrivere nel Registro di sistema.");
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(registry::Registry().KeyExists(ChiaviRegistro::Programma));
}

TEST_F(ImpostazioniTest, PrefilledHeaderIsKeptAfterAnnullaButTypedLinesAreNot)
{
    {
        TImpostazioniForm form;
        // EditINTESTA[0] to [3] match INTESTA2 to INTESTA5; the second line joins CAP, CITTA and
        // PROVINCIA as "00100 - Roma (RM)".
        EXPECT_EQ(form.EditINTESTA[0]->text(), QStringLiteral("Via Roma 1"));
        EXPECT_EQ(form.EditINTESTA[1]->text(), QStringLiteral("00100 - Roma (RM)"));
        EXPECT_EQ(form.EditINTESTA[2]->text(), QStringLiteral("Telefono 06 1234"));
        EXPECT_EQ(form.EditINTESTA[3]->text(), QStringLiteral("e-mail: studio@esempio.it"));
        form.EditINTESTA[2]->setText(QStringLiteral("Telefono 333"));
        form.cxEditFooter->setText(QStringLiteral("non salvato"));
        form.cxButtonAnnulla->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    // Despite Annulla, CHIAVE holds the prefilled lines, while the typed "Telefono 333" and the
    // footer were not stored.
    EXPECT_EQ(Campo("CHIAVE", "INTESTA2"), QStringLiteral("Via Roma 1"));
    EXPECT_EQ(Campo("CHIAVE", "INTESTA3"), QStringLiteral("00100 - Roma (RM)"));
    EXPECT_EQ(Campo("CHIAVE", "INTESTA4"), QStringLiteral("Telefono 06 1234"));
    EXPECT_EQ(Campo("CHIAVE", "INTESTA5"), QStringLiteral("e-mail: studio@esempio.it"));
    EXPECT_EQ(Settaggi::FooterText, QStringLiteral("vecchio piede"));

    // "Salva" stores the lines typed; a header already written is not prefilled again.
    {
        TImpostazioniForm form;
        form.EditINTESTA[0]->setText(QStringLiteral("Studio Bianchi"));
        form.cxButtonSalva->click();
    }
    EXPECT_EQ(Campo("CHIAVE", "INTESTA2"), QStringLiteral("Studio Bianchi"));
    TImpostazioniForm form;
    // The stored line shows, not the address "Via Roma 1".
    EXPECT_EQ(form.EditINTESTA[0]->text(), QStringLiteral("Studio Bianchi"));
}

TEST_F(ImpostazioniTest, TheFrequencyIsStoredAsSoonAsItChanges)
{
    TImpostazioniForm form;
    // Each change of the combo writes FREQUENZA at once: "Mai" stores 0, "Trimestrale" 90, and
    // Annulla does not undo it.
    form.cxComboFrequenza->setCurrentIndex(form.cxComboFrequenza->findText(QStringLiteral("Mai")));
    EXPECT_EQ(Campo("AUTOUPDATE", "FREQUENZA"), QStringLiteral("0"));
    form.cxComboFrequenza->setCurrentIndex(form.cxComboFrequenza->findText(QStringLiteral("Trimestrale")));
    EXPECT_EQ(Campo("AUTOUPDATE", "FREQUENZA"), QStringLiteral("90"));
    form.cxButtonAnnulla->click();
    EXPECT_EQ(Campo("AUTOUPDATE", "FREQUENZA"), QStringLiteral("90"));
}

TEST_F(ImpostazioniTest, BrowseStartsInTheEditsFolderAndTakesTheChoice)
{
    TImpostazioniForm form;
    // The next folder request is answered with altri/dati2. The request must start from the edit's
    // current folder, and its answer replaces the text.
    dialoghi.setNextFileName(Percorso("altri/dati2"));
    form.cxButtonDataPath->click();
    ASSERT_EQ(dialoghi.fileRequests().size(), 1);
    EXPECT_EQ(dialoghi.fileRequests()[0].caption, QStringLiteral("Selezione directory"));
    EXPECT_EQ(dialoghi.fileRequests()[0].folder, Percorso("dati"));
    EXPECT_EQ(form.cxEditDataPath->text(), Percorso("altri/dati2"));
    // A folder that does not exist gives no start folder; cancelling keeps the text.
    form.cxEditTempPath->setText(Percorso("non/esiste"));
    form.cxButtonTempPath->click();
    // fileRequests()[1] is the second request; its start folder is empty because non/esiste does
    // not exist.
    EXPECT_TRUE(dialoghi.fileRequests()[1].folder.isEmpty());
    EXPECT_EQ(form.cxEditTempPath->text(), Percorso("non/esiste"));
}

} // namespace
