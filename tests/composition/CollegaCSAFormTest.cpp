// "Gestione collegamenti con listini prezzi": the links between price-list
// items and execution modes.

#include "ComputoProva.h"
#include "DialogoModale.h"
#include "ListinoProva.h"
#include "SettaggiSalvati.h"
#include "TestSupport.h"
#include "archivi/CollegaLavorazioniForm.h"
#include "collegamenti/CollegaCSAForm.h"
#include "tables/Database.h"
#include "tables/Table.h"
#include "ui/DbGrid.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using fixtures::VoceListino;

namespace {

using Coppie = QList<QPair<int, QString>>;

struct Link {
    QString codice;
    int fase;
    QString descrizione;
    bool operator==(const Link&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Link& l)
{
    return os << "{" << l.codice.toStdString() << "," << l.fase << "," << l.descrizione.toStdString() << "}";
}

const QList<VoceListino> kTreVoci = {
    {"A.01", "Scavo", "Scavo a sezione obbligata"},
    {"B.02", "Muratura", "Muratura in laterizio"},
    {"C.03", "Intonaco", "Intonaco civile"},
};

class CollegaCSAFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;
    SettaggiSalvati salvati;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* c : {"system", "temp", "listini"})
            QDir(dir.path()).mkpath(QLatin1String(c));
        Settaggi::SystemPath = Percorso("system");
        Settaggi::TempPath = Percorso("temp");
        Settaggi::ListiniDataPath = Percorso("listini");
        Settaggi::ListiniVersione = QStringLiteral("2011");
    }
    QString Percorso(const char* nome) const { return QDir(dir.path()).filePath(QLatin1String(nome)); }
    static QString Links(const QString& nome)
    {
        return QDir(CartellaCollegamentiListini()).filePath(nome + QStringLiteral(".DAT"));
    }
    static bool Listino(const QString& nome, const QList<VoceListino>& voci = kTreVoci)
    {
        return fixtures::CreaListino(QDir(Settaggi::ListiniDataPath).filePath(nome + QStringLiteral(".QNP")), voci);
    }
    static QStringList CartelleLavoro() { return QDir(Settaggi::TempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    // A form whose mode choice answers with the pairs given, as the real
    // dialog would hand them back (titles of empty modes left out).
    std::unique_ptr<TCollegaCSAForm> Form(const Coppie* scelta = nullptr)
    {
        auto form = std::make_unique<TCollegaCSAForm>();
        form->SelezionaLavorazioni = [scelta](QString& titoli, QString& ids, Coppie* coppie) {
            titoli.clear();
            ids.clear();
            *coppie = scelta ? *scelta : Coppie{};
            for (const auto& [id, titolo] : *coppie) {
                ids += QString::number(id) + u' ';
                if (!titolo.isEmpty())
                    titoli += titolo + QStringLiteral("\r\n");
            }
        };
        return form;
    }
    static void Scegli(TCollegaCSAForm& form, const QString& listino)
    {
        form.cxComboBoxLP->setCurrentIndex(form.cxComboBoxLP->findText(listino));
        ASSERT_EQ(form.cxComboBoxLP->currentText(), listino);
    }
    static void Seleziona(TCollegaCSAForm& form, const QList<int>& righe)
    {
        QItemSelectionModel* sel = form.cxGridVOCI->selectionModel();
        sel->clearSelection();
        for (int r : righe)
            sel->select(form.cxGridVOCI->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QList<Link> Tutti(const QString& tabella)
    {
        tables::Table t;
        t.setDatabaseName(CartellaCollegamentiListini());
        t.setTableName(tabella);
        QList<Link> righe;
        if (!t.open())
            return righe;
        for (t.first(); !t.eof(); t.next())
            righe.push_back({t.fieldByName("CODICEVOCE").asString(), t.fieldByName("CODICEFASE").asInteger(),
                             t.fieldByName("DESCRIZIONELAVORAZIONE").asString()});
        return righe;
    }
    static int Larghezza(const QString& tabella)
    {
        tables::Table t;
        t.setDatabaseName(CartellaCollegamentiListini());
        t.setTableName(tabella);
        return t.open() ? t.definition().field(QStringLiteral("CODICEVOCE"))->size : -1;
    }
};

TEST(TitoloCollegaCSA, FollowsTheSiblingVersion)
{
    const struct {
        const char* versione;
        const char* titolo;
    } casi[] = {
        {"2011", "Gestione collegamenti con listini prezzi Orvilo 2011/2015"},
        {"2010", "Gestione collegamenti con listini prezzi Orvilo 2010"},
        {"2005", "Gestione collegamenti con listini prezzi Orvilo 2005"},
        {"", "Gestione collegamenti con listini prezzi Orvilo 2005"},
        {"2015", "Gestione collegamenti con listini prezzi Orvilo 2005"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TitoloCollegaCSA(QLatin1String(c.versione)), QLatin1String(c.titolo)) << c.versione;
}

TEST_F(CollegaCSAFormTest, ShowsThePriceListsOfTheDataFolderAndMakesTheLinksFolder)
{
    ASSERT_TRUE(Listino("PREZZI2020"));
    ASSERT_TRUE(Listino("Regione 2019"));
    ASSERT_TRUE(fixtures::CreaListino(Percorso("listini/minuscolo.qnp"), kTreVoci));
    QDir(Settaggi::ListiniDataPath).mkpath(QStringLiteral("SOTTO"));
    ASSERT_TRUE(fixtures::CreaListino(Percorso("listini/SOTTO/NASCOSTO.QNP"), kTreVoci));
    QFile(Percorso("listini/NOTE.TXT")).open(QIODevice::WriteOnly);

    auto form = Form();
    ASSERT_TRUE(form->Pronto());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gestione collegamenti con listini prezzi Orvilo 2011/2015"));
    QStringList voci;
    for (int i = 0; i < form->cxComboBoxLP->count(); ++i)
        voci << form->cxComboBoxLP->itemText(i);
    EXPECT_EQ(voci, (QStringList{"minuscolo", "PREZZI2020", "Regione 2019"})); // sorted without case
    EXPECT_EQ(form->cxComboBoxLP->currentIndex(), -1); // nothing chosen, nothing asked
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    EXPECT_TRUE(QFileInfo(CartellaCollegamentiListini()).isDir());
    EXPECT_FALSE(form->cxButtonIINSERISCI->isEnabled());
    EXPECT_EQ(form->cxGridLAVORAZIONI->emptyText(), QStringLiteral("Nessuna lavorazione associata alla voce selezionata"));
    EXPECT_EQ(form->InserisciElementi1->text(), QStringLiteral("Inserisci Elementi"));
    EXPECT_EQ(form->InserisciElementi1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(form->EliminaElementi1->text(), QStringLiteral("Elimina Elementi"));
    EXPECT_EQ(form->EliminaElementi1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

TEST_F(CollegaCSAFormTest, ALinksFolderThatCannotBeMadeIsReportedAndNoDialogShown)
{
    QFile(Percorso("system/COLLEGAMENTI2017")).open(QIODevice::WriteOnly); // a file in the way
    const auto form = Form();
    EXPECT_FALSE(form->Pronto());
    EseguiCollegaCSA();
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.messages()[0].icon, ui::Icon::Error);
    EXPECT_TRUE(dialoghi.lastText().contains(QStringLiteral("COLLEGAMENTI2017")));
    EXPECT_EQ(dialoghi.lastText(), form->Errore()); // the reason alone, on one line
}

TEST_F(CollegaCSAFormTest, TheLinksTableIsTheExactOneElseTheLastThatContainsOrIsContained)
{
    QDir().mkpath(CartellaCollegamentiListini());
    for (const char* nome : {"A LISTINO X", "LISTINO A", "LISTINO AB", "ALTRO"})
        ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QLatin1String(nome)), {}));
    const struct {
        const char* listino;
        const char* tabella;
    } casi[] = {
        {"LISTINO", "LISTINO AB"},     // both contain it: the last of the listing
        {"LISTINO ABC", "LISTINO AB"}, // both are contained in it
        {"listino abc", "LISTINO AB"}, // compared upper-cased
        {"LISTINO A", "LISTINO A"},    // the exact name before any other
        {"Listino Ab", "LISTINO AB"},
        {"TRO", "ALTRO"},
        {"NUOVO", ""},
        {"", ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TrovaTabellaCollegamenti(CartellaCollegamentiListini(), QLatin1String(c.listino)),
                  QLatin1String(c.tabella))
            << c.listino;

    // Through the dialog: no question, the matching table open, "Inserisci" enabled.
    ASSERT_TRUE(Listino("LISTINO ABC"));
    ASSERT_TRUE(Listino("LISTINO"));
    auto form = Form();
    for (const char* listino : {"LISTINO", "LISTINO ABC"}) {
        Scegli(*form, QLatin1String(listino));
        EXPECT_EQ(form->DBISAMTableCOLLEGAMENTI.tableName(), QStringLiteral("LISTINO AB")) << listino;
        EXPECT_TRUE(form->Listino.aperto());
        EXPECT_TRUE(form->cxButtonIINSERISCI->isEnabled());
    }
    EXPECT_TRUE(dialoghi.messages().isEmpty());
}

TEST_F(CollegaCSAFormTest, AMissingLinksTableIsCreatedOnYesWithTheWidthOfTheLongestCode)
{
    const struct {
        const char* listino;
        QList<VoceListino> voci;
        int larghezza;
    } casi[] = {
        {"CORTI", {{"A.01.01", "", ""}, {"B.1", "", ""}}, 10},
        {"LUNGHI", {{"A.01", "", ""}, {"  REGIONE.2024.B07.120.345  ", "", ""}}, 24},
        {"VUOTO", {}, 10},
    };
    for (const auto& c : casi) {
        const QString nome = QLatin1String(c.listino);
        ASSERT_TRUE(Listino(nome, c.voci));
        auto form = Form();
        dialoghi.clear();
        dialoghi.setNextAnswer(ui::Button::Yes);
        Scegli(*form, nome);
        ASSERT_EQ(dialoghi.messages().size(), 1) << c.listino;
        const ui::MessageRequest& domanda = dialoghi.messages()[0];
        EXPECT_EQ(domanda.text, QStringLiteral("La tabella dei collegamenti per il listino prezzi \"%1\" non esiste. "
                                               "Si desidera crearla?")
                                    .arg(nome));
        EXPECT_EQ(domanda.focus, ui::Button::No);
        EXPECT_TRUE(QFileInfo::exists(Links(nome))) << c.listino; // the name as given
        EXPECT_EQ(Larghezza(nome), c.larghezza) << c.listino;
        EXPECT_TRUE(form->DBISAMTableCOLLEGAMENTI.isOpen());
        EXPECT_TRUE(form->cxButtonIINSERISCI->isEnabled());
    }
}

TEST_F(CollegaCSAFormTest, DecliningTheCreationLeavesNothingOpenAndInsertDoesNothing)
{
    ASSERT_TRUE(Listino("NUOVO"));
    const Coppie scelta = {{4, "Scavi"}};
    auto form = Form(&scelta);
    dialoghi.setNextAnswer(ui::Button::No);
    Scegli(*form, QStringLiteral("NUOVO"));
    EXPECT_EQ(dialoghi.messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(Links(QStringLiteral("NUOVO"))));
    EXPECT_FALSE(form->Listino.aperto());
    EXPECT_FALSE(form->DBISAMTableCOLLEGAMENTI.isOpen());
    EXPECT_FALSE(form->cxButtonIINSERISCI->isEnabled());
    EXPECT_TRUE(CartelleLavoro().isEmpty());
    form->cxButtonIINSERISCIClick();
    form->EliminaElementi1Click();
    EXPECT_EQ(dialoghi.messages().size(), 1);
}

TEST_F(CollegaCSAFormTest, EachSelectedItemIsLinkedToEachModeWithTheModesOwnTitle)
{
    ASSERT_TRUE(Listino("LISTINO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LISTINO")), {}));
    // Mode 4 has no title: paired by position, "Intonaci" would land on it.
    const Coppie scelta = {{4, ""}, {7, "Intonaci"}};
    auto form = Form(&scelta);
    Scegli(*form, QStringLiteral("LISTINO"));
    Seleziona(*form, {0, 1, 2});
    form->cxButtonIINSERISCIClick();
    const QList<Link> attesi = {
        {"A.01", 4, ""}, {"A.01", 7, "Intonaci"}, {"B.02", 4, ""},
        {"B.02", 7, "Intonaci"}, {"C.03", 4, ""}, {"C.03", 7, "Intonaci"},
    };
    EXPECT_EQ(Tutti(QStringLiteral("LISTINO")), attesi);
    // Appended mode by mode: within an item, the ids follow the modes' order.
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    // The grid shows the links of the focused item, first row current.
    EXPECT_EQ(form->cxGridLAVORAZIONI->model()->rowCount(), 2);
    EXPECT_EQ(form->DBISAMTableCOLLEGAMENTI.recNo(), 1);
}

TEST_F(CollegaCSAFormTest, TheSameModeInsertedTwiceIsStoredTwiceForTheFocusedItem)
{
    ASSERT_TRUE(Listino("LISTINO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LISTINO")), {}));
    const Coppie scelta = {{5, "Murature"}};
    auto form = Form(&scelta);
    Scegli(*form, QStringLiteral("LISTINO"));
    form->cxTextEditRICERCA->setText(QStringLiteral("b.")); // focuses B.02, nothing selected
    form->cxGridVOCI->selectionModel()->clearSelection();
    form->cxButtonIINSERISCIClick();
    form->cxButtonIINSERISCIClick();
    EXPECT_EQ(Tutti(QStringLiteral("LISTINO")), (QList<Link>{{"B.02", 5, "Murature"}, {"B.02", 5, "Murature"}}));
}

TEST_F(CollegaCSAFormTest, NoModeChosenAddsNothing)
{
    ASSERT_TRUE(Listino("LISTINO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LISTINO")), {}));
    auto form = Form();
    Scegli(*form, QStringLiteral("LISTINO"));
    form->cxButtonIINSERISCIClick();
    EXPECT_TRUE(Tutti(QStringLiteral("LISTINO")).isEmpty());
}

TEST_F(CollegaCSAFormTest, TheFocusedItemShowsItsDescriptionAndLinksAndSearchGoesByCodePrefix)
{
    ASSERT_TRUE(Listino("LISTINO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LISTINO")),
                                           {{"c.03", 9, "Intonaci interni"}, {"C.03", 3, "Intonaci esterni"},
                                            {"A.01", 1, "Scavi"}}));
    auto form = Form();
    Scegli(*form, QStringLiteral("LISTINO"));
    EXPECT_EQ(form->cxMemoDESCRIZIONEESTESA->toPlainText(), QStringLiteral("Scavo a sezione obbligata"));
    EXPECT_EQ(form->cxGridLAVORAZIONI->model()->rowCount(), 1);

    const struct {
        const char* testo;
        const char* codice;
    } casi[] = {{"c", "C.03"}, {"B.0", "B.02"}, {"x", "B.02"} /* none: stays */, {"", "A.01"}, {"a.01", "A.01"}};
    for (const auto& c : casi) {
        form->cxTextEditRICERCA->setText(QLatin1String(c.testo));
        EXPECT_EQ(form->Listino.voci.fieldByName("CODICETARIFFA").asString(), QLatin1String(c.codice)) << c.testo;
    }
    form->cxTextEditRICERCA->setText(QStringLiteral("C"));
    EXPECT_EQ(form->cxMemoDESCRIZIONEESTESA->toPlainText(), QStringLiteral("Intonaco civile"));
    EXPECT_EQ(form->cxGridLAVORAZIONI->model()->rowCount(), 2); // codes compared without case

    form->cxTextEditRICERCA->setText(QStringLiteral("B"));
    EXPECT_EQ(form->cxGridLAVORAZIONI->model()->rowCount(), 0); // the grid shows its empty text
}

TEST_F(CollegaCSAFormTest, DeletingALinkAsksWithCancelAsDefault)
{
    ASSERT_TRUE(Listino("LISTINO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LISTINO")),
                                           {{"A.01", 1, "Scavi"}, {"A.01", 2, "Rinterri"}}));
    auto form = Form();
    Scegli(*form, QStringLiteral("LISTINO"));
    form->DBISAMTableCOLLEGAMENTI.last();
    dialoghi.setNextAnswer(ui::Button::Cancel);
    form->EliminaElementi1Click();
    EXPECT_EQ(Tutti(QStringLiteral("LISTINO")).size(), 2);
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.messages()[0].text, QStringLiteral("Eliminare l'elemento selezionato?"));
    EXPECT_EQ(dialoghi.messages()[0].focus, ui::Button::Cancel);

    dialoghi.setNextAnswer(ui::Button::Ok);
    form->EliminaElementi1Click();
    EXPECT_EQ(Tutti(QStringLiteral("LISTINO")), (QList<Link>{{"A.01", 1, "Scavi"}}));

    form->cxTextEditRICERCA->setText(QStringLiteral("B")); // an item without links: nothing asked
    dialoghi.clear();
    form->EliminaElementi1Click();
    EXPECT_TRUE(dialoghi.messages().isEmpty());
}

TEST_F(CollegaCSAFormTest, WorkingFoldersAreDeletedOnChangeAndOnClose)
{
    ASSERT_TRUE(Listino("PRIMO"));
    ASSERT_TRUE(Listino("SECONDO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("PRIMO")), {}));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("SECONDO")), {}));
    auto form = Form();
    Scegli(*form, QStringLiteral("PRIMO"));
    const QString primo = form->Listino.cartella();
    ASSERT_TRUE(QFileInfo(primo).isDir());
    EXPECT_EQ(CartelleLavoro().size(), 1);
    // The next price list may take the freed number: a mark tells the folders apart.
    const QString segno = QDir(primo).filePath(QStringLiteral("SEGNO.TXT"));
    ASSERT_TRUE(QFile(segno).open(QIODevice::WriteOnly));

    Scegli(*form, QStringLiteral("SECONDO"));
    const QString secondo = form->Listino.cartella();
    EXPECT_FALSE(QFileInfo::exists(segno));
    EXPECT_TRUE(QFileInfo(QDir(secondo).filePath(QStringLiteral("VOCI.DAT"))).isFile());
    EXPECT_EQ(CartelleLavoro(), QStringList{QFileInfo(secondo).fileName()});

    form.reset();
    EXPECT_FALSE(QFileInfo::exists(secondo));
    EXPECT_TRUE(CartelleLavoro().isEmpty());
}

TEST_F(CollegaCSAFormTest, BadPriceListsAreReportedAndLeaveNoWorkingFolder)
{
    QFile rotto(QDir(Settaggi::ListiniDataPath).filePath(QStringLiteral("ROTTO.QNP")));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("non un archivio");
    rotto.close();
    ASSERT_TRUE(fixtures::CreaListino(QDir(Settaggi::ListiniDataPath).filePath(QStringLiteral("SENZAVOCI.QNP")),
                                      kTreVoci, 30, true));
    for (const char* nome : {"ROTTO", "SENZAVOCI"})
        ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QLatin1String(nome)), {}));
    auto form = Form();
    for (const char* nome : {"ROTTO", "SENZAVOCI"}) {
        dialoghi.clear();
        Scegli(*form, QLatin1String(nome));
        ASSERT_EQ(dialoghi.messages().size(), 1) << nome;
        EXPECT_EQ(dialoghi.messages()[0].icon, ui::Icon::Error);
        EXPECT_TRUE(dialoghi.lastText().contains(QLatin1String(nome))) << dialoghi.lastText().toStdString();
        EXPECT_FALSE(form->Listino.aperto());
        EXPECT_FALSE(form->cxButtonIINSERISCI->isEnabled());
        EXPECT_TRUE(CartelleLavoro().isEmpty()) << nome;
    }
}

TEST_F(CollegaCSAFormTest, AnEmptyPriceListOrACodeWiderThanTheTableAddsNoLink)
{
    ASSERT_TRUE(Listino("VUOTO", {}));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("VUOTO")), {}));
    // A table made for another price list, found by name, with codes of 10 characters.
    ASSERT_TRUE(Listino("LUNGO", {{"A.01", "", ""}, {"REG.2024.B.07.120", "", ""}}));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LUNGO 2019")), {}, 10));
    const Coppie scelta = {{4, "Scavi"}};
    auto form = Form(&scelta);

    Scegli(*form, QStringLiteral("VUOTO"));
    form->cxButtonIINSERISCIClick();
    EXPECT_TRUE(Tutti(QStringLiteral("VUOTO")).isEmpty());
    EXPECT_TRUE(dialoghi.messages().isEmpty());

    Scegli(*form, QStringLiteral("LUNGO"));
    Seleziona(*form, {0, 1});
    form->cxButtonIINSERISCIClick();
    EXPECT_TRUE(Tutti(QStringLiteral("LUNGO 2019")).isEmpty()); // not stored cut short, and not half
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_TRUE(dialoghi.lastText().contains(QStringLiteral("REG.2024.B.07.120")));
}

TEST_F(CollegaCSAFormTest, TheShippedLinksTableFitsTheSamplePriceList)
{
    QDir().mkpath(CartellaCollegamentiListini());
    const QString spedita = testsupport::binaryDir() + QStringLiteral("/data/system/COLLEGAMENTI2017/PREZZI2020.DAT");
    ASSERT_TRUE(QFile::copy(spedita, Links(QStringLiteral("PREZZI2020"))));
    ASSERT_TRUE(Listino("PREZZI2020", fixtures::VociPrezzi2020()));
    auto form = Form();
    Scegli(*form, QStringLiteral("PREZZI2020"));
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    const QList<Link> collegamenti = Tutti(QStringLiteral("PREZZI2020"));
    ASSERT_FALSE(collegamenti.isEmpty());
    for (const Link& l : collegamenti) {
        form->cxTextEditRICERCA->setText(l.codice);
        EXPECT_EQ(form->Listino.voci.fieldByName("CODICETARIFFA").asString(), l.codice);
        EXPECT_GT(form->cxGridLAVORAZIONI->model()->rowCount(), 0) << l.codice.toStdString();
    }
}

// Execution modes 5 (no title), 6 and 8 in the archive of SystemPath.
void CreaModalita()
{
    using tables::FieldType;
    const QString cartella = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::Integer)
               << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 200);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique);
    ASSERT_TRUE(tables::createTable(cartella, QStringLiteral("MODALITAESECUZIONE"), def));
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("MODALITAESECUZIONE"));
    ASSERT_TRUE(t.open());
    for (int id : {5, 6, 8}) {
        t.append();
        t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
        t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
        t.fieldByName(QStringLiteral("TITOLO")).setString(id == 5 ? QString() : QStringLiteral("MODA %1").arg(id));
        ASSERT_TRUE(t.post());
    }
}

TEST_F(CollegaCSAFormTest, FromTheMenuCommandToTheLinksThroughTheRealModeChoice)
{
    CreaModalita();
    ASSERT_TRUE(Listino("LISTINO"));
    ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QStringLiteral("LISTINO")), {}));
    using testsupport::AlPrimoDialogo;
    AlPrimoDialogo<TCollegaCSAForm>([](TCollegaCSAForm& form) {
        Scegli(form, QStringLiteral("LISTINO"));
        form.cxTextEditRICERCA->setText(QStringLiteral("C"));
        form.cxGridVOCI->selectionModel()->clearSelection();
        AlPrimoDialogo<TCollegaLavorazioniForm>([](TCollegaLavorazioniForm& scelta) {
            scelta.Inverti(8);
            scelta.Inverti(5);
            scelta.cxButtonOK->click();
        });
        form.cxButtonIINSERISCI->click();
        EXPECT_EQ(form.cxGridLAVORAZIONI->model()->rowCount(), 2);
        form.cxButtonChiudi->click();
    });
    EseguiCollegaCSA();
    // The mode without a title keeps its empty title; "MODA 8" stays with mode 8.
    EXPECT_EQ(Tutti(QStringLiteral("LISTINO")), (QList<Link>{{"C.03", 5, ""}, {"C.03", 8, "MODA 8"}}));
    EXPECT_TRUE(CartelleLavoro().isEmpty());
    EXPECT_TRUE(dialoghi.messages().isEmpty());
}

} // namespace
