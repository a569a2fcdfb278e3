/*
 * Tests the in-place upgrade of a document's table folder, AggiornaTabelleDocumento, and the
 * single steps it is made of. Helpers build the layouts of older releases by removing fields from,
 * or adding fields to, the current definitions and fill them with a few known rows. The main test
 * then checks that the upgrade reaches the current layout without losing those values and that a
 * second run leaves every file byte-identical. Other tests cover a freshly created document, the
 * retitling of INDICE, a step whose table is held open, the field-adding and resizing calls, and
 * the login fields of CHIAVE.
 */
#include "AggiornamentoTabelle.h"
#include "TabelleDocumento.h"

#include "tables/Tables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace tables;

namespace {

// Layouts written by older releases, built from the current ones.
enum class Layout { BeforeStep2, BeforeStep3, BeforeStep4, BeforeStep5 };

// Each name must be a field of def.
TableDef without(TableDef def, const QStringList& names)
{
    for (const QString& n : names)
        def.fields.removeAt(def.fieldIndex(n));
    return def;
}

// The field must exist in def.
void setWidth(TableDef& def, const QString& name, int width)
{
    def.fields[def.fieldIndex(name)].size = width;
}

// Fields that oldDati strips from the current DATI definition before putting back those the older
// layout already had.
const QStringList kDatiAfter38{"CHECKDATIMANCANTI", "CHECKDOMANDE", "CIG", "CUP", "IMPORTO-ONERI-SICUREZZA-DIR",
                               "IMPORTO-LAVORI-SOGGETTI-RIB", "IMPORTO-RIBASSO", "IMPORTO-RIBASSO-ECO",
                               "IMPORTO-NETTO-LAVORI", "SUPERBONUS"};

// BeforeStep2 also lacks IMPORTO-LAVORI and COSTO-MANODOPERA, and BeforeStep3 is the stripped
// definition itself. The later layouts get back the check fields, CUP, CIG and five BCD amounts,
// with CUP 10 wide for BeforeStep4 and 15 for BeforeStep5. SUPERBONUS is never put back, so every
// layout needs the upgrade to add it.
TableDef oldDati(Layout layout)
{
    TableDef def = without(DefinizioneDATI(), kDatiAfter38);
    if (layout == Layout::BeforeStep2)
        return without(def, {"IMPORTO-LAVORI", "COSTO-MANODOPERA"});
    if (layout == Layout::BeforeStep3)
        return def;
    def.fields << makeField("CHECKDATIMANCANTI", FieldType::Boolean) << makeField("CHECKDOMANDE", FieldType::Boolean)
               << makeField("CUP", FieldType::String, layout == Layout::BeforeStep4 ? 10 : 15)
               << makeField("CIG", FieldType::String, 10);
    for (const char* f : {"IMPORTO-ONERI-SICUREZZA-DIR", "IMPORTO-LAVORI-SOGGETTI-RIB", "IMPORTO-RIBASSO",
                          "IMPORTO-RIBASSO-ECO", "IMPORTO-NETTO-LAVORI"})
        def.fields << makeField(QString::fromLatin1(f), FieldType::BCD, 2);
    return def;
}

// STATO is removed in every layout. MODIFICATO exists from BeforeStep3 on, and STATO comes back,
// after MODIFICATO, only for BeforeStep5.
TableDef oldIndice(Layout layout)
{
    TableDef def = without(DefinizioneINDICE(0), {"STATO"});
    if (layout != Layout::BeforeStep2)
        def.fields << makeField("MODIFICATO", FieldType::Boolean);
    if (layout == Layout::BeforeStep5)
        def.fields << makeField("STATO", FieldType::Integer);
    return def;
}

// The step 4 and step 5 layouts already have the current QUADRO. The older ones lack SCORPORABILE
// and have a 3-wide ID, which the upgrade must widen to 5 while keeping "OG1".
TableDef oldQuadro(Layout layout)
{
    if (layout == Layout::BeforeStep4 || layout == Layout::BeforeStep5)
        return DefinizioneQUADRO();
    TableDef def = without(DefinizioneQUADRO(), {"SCORPORABILE"});
    setWidth(def, "ID", 3);
    return def;
}

// A hand-built DOMANDE with an Integer key and a unique tree index; with visibile false it lacks
// VISIBILEINPRATICA, which the upgrade then has to add.
TableDef domande(bool visibile)
{
    TableDef def;
    def.fields << makeField("IDUNICO", FieldType::Integer) << makeField("PADRE", FieldType::Integer)
               << makeField("DOMANDA", FieldType::Memo) << makeField("RISPOSTA", FieldType::String, 100);
    if (visibile)
        def.fields << makeField("VISIBILEINPRATICA", FieldType::Boolean);
    def.indexes << makeIndex("TreeIndex", "PADRE;IDUNICO", IndexUnique);
    return def;
}

// TESTO holds an RTF body carrying the original title, so the test can see that retitling changes
// TITOLO and leaves TESTO as it was.
void addIndice(Table& t, int padre, int ordine, const QString& titolo)
{
    t.append();
    t.fieldByName("PADRE").setInteger(padre);
    t.fieldByName("ORDINE").setInteger(ordine);
    t.fieldByName("TITOLO").setString(titolo);
    t.fieldByName("TESTO").setString(QStringLiteral("{\\rtf1 %1\\par }").arg(titolo));
    // An ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(t.post());
}

// The table is returned by unique_ptr, so the caller releases it at scope end, before the folder
// is hashed or upgraded again.
std::unique_ptr<Table> opened(const QString& folder, const QString& name)
{
    auto t = std::make_unique<Table>();
    t->setDatabaseName(folder);
    t->setTableName(name);
    EXPECT_TRUE(t->open()) << name.toStdString();
    return t;
}

// Creates the five tables in the given layout and puts known values into them: one DATI row, four
// INDICE rows forming a small tree, one QUADRO row and two DOMANDE rows.
void buildOldDocument(const QString& folder, Layout layout)
{
    ASSERT_TRUE(createTable(folder, "DATI", oldDati(layout)));
    ASSERT_TRUE(createTable(folder, "VARIABILI", DefinizioneVARIABILI()));
    ASSERT_TRUE(createTable(folder, "INDICE", oldIndice(layout)));
    ASSERT_TRUE(createTable(folder, "QUADRO", oldQuadro(layout)));
    const bool visibile = layout == Layout::BeforeStep4 || layout == Layout::BeforeStep5;
    ASSERT_TRUE(createTable(folder, "DOMANDE", domande(visibile)));
    {
        Table t;
        t.setDatabaseName(folder);
        t.setTableName("DATI");
        ASSERT_TRUE(t.open());
        t.append();
        t.fieldByName("COMUNE").setString("Pisa");
        t.fieldByName("IMPORTO-LAVORI-MISURA").setAmount(123456789);
        t.fieldByName("TESTO20").setString("ultimo testo libero");
        // CUP and CHECKDOMANDE exist only in these two layouts.
        if (layout == Layout::BeforeStep4 || layout == Layout::BeforeStep5) {
            t.fieldByName("CUP").setString("J12B340000");
            t.fieldByName("CHECKDOMANDE").setBoolean(false);
        }
        ASSERT_TRUE(t.post());
    }
    {
        Table t;
        t.setDatabaseName(folder);
        t.setTableName("INDICE");
        ASSERT_TRUE(t.open());
        addIndice(t, -1, 1, "CAPITOLATO");
        // This title and the next are old ones that the upgrade must rename.
        addIndice(t, 1, 1, "MODALITA' DI ESECUZIONE DEI LAVORI");
        addIndice(t, 1, 2, "NORME PER LA MISURAZIONE E LA VALUTAZIONE DEI LAVORI");
        addIndice(t, 2, 1, "MATERIALI");
    }
    {
        Table t;
        t.setDatabaseName(folder);
        t.setTableName("QUADRO");
        ASSERT_TRUE(t.open());
        t.append();
        t.fieldByName("TIPO").setInteger(5);
        t.fieldByName("ORDINE").setInteger(1);
        t.fieldByName("ID").setString("OG1");
        t.fieldByName("DESCRIZIONE").setString("EDIFICI CIVILI");
        t.fieldByName("IMPORTO").setAmount(5000000);
        ASSERT_TRUE(t.post());
    }
    {
        Table t;
        t.setDatabaseName(folder);
        t.setTableName("DOMANDE");
        ASSERT_TRUE(t.open());
        // IDUNICO is set by hand because this DOMANDE has an Integer key rather than an AutoInc
        // one.
        for (int i = 1; i <= 2; ++i) {
            t.append();
            t.fieldByName("IDUNICO").setInteger(i);
            t.fieldByName("PADRE").setInteger(0);
            t.fieldByName("RISPOSTA").setString(QStringLiteral("Sì"));
            ASSERT_TRUE(t.post());
        }
    }
}

// Hashes the name and bytes of every regular file in name order, so an added, removed, renamed or
// rewritten file changes the result; a file that cannot be opened is skipped.
QByteArray folderHash(const QString& folder)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        h.addData(f.toUtf8());
        h.addData(file.readAll());
    }
    return h.result();
}

// SHA-256 of one file's bytes.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Runs the upgrade test once for each older layout listed below.
class AggiornamentoTabelle : public ::testing::TestWithParam<Layout> {};

TEST_P(AggiornamentoTabelle, OlderLayoutsAreUpgradedKeepingTheirData)
{
    const Layout layout = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.path();
    buildOldDocument(folder, layout);
    // Backup files of an older engine are left by none of the rewrites.
    for (const char* f : {"QUADRO.DBK", "DATI.BBK", "DATI.IBK"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(f)));
        // Opening for writing creates each file empty.
        file.open(QIODevice::WriteOnly);
    }

    AggiornaTabelleDocumento(folder);

    // Only the two oldest layouts go through step 3. For them the check fields and
    // VISIBILEINPRATICA must come out true, while the later layouts must show false there.
    const bool step3Ran = layout == Layout::BeforeStep2 || layout == Layout::BeforeStep3;
    {
        auto dati = opened(folder, "DATI");
        for (const FieldDef& f : DefinizioneDATI().fields)
            EXPECT_NE(dati->findField(f.name), nullptr) << f.name.toStdString();
        // The exact count catches an extra or repeated field that the findField loop above cannot
        // see.
        EXPECT_EQ(dati->fieldCount(), 48);
        EXPECT_EQ(dati->recordCount(), 1);
        EXPECT_EQ(dati->fieldByName("COMUNE").asString(), QStringLiteral("Pisa"));
        EXPECT_EQ(dati->fieldByName("IMPORTO-LAVORI-MISURA").asAmount(), 123456789);
        EXPECT_EQ(dati->fieldByName("TESTO20").asString(), QStringLiteral("ultimo testo libero"));
        EXPECT_EQ(dati->fieldByName("CIG").size(), 10);
        // CUP is 15 wide after the upgrade whatever width it started from, and in the later
        // layouts its value survives the widening.
        EXPECT_EQ(dati->fieldByName("CUP").size(), 15);
        EXPECT_EQ(dati->fieldByName("CHECKDATIMANCANTI").asBoolean(), step3Ran);
        EXPECT_EQ(dati->fieldByName("CHECKDOMANDE").asBoolean(), step3Ran);
        if (!step3Ran) {
            EXPECT_EQ(dati->fieldByName("CUP").asString(), QStringLiteral("J12B340000"));
        }
        EXPECT_TRUE(dati->fieldByName("SUPERBONUS").isNull());
    }
    {
        auto indice = opened(folder, "INDICE");
        EXPECT_NE(indice->findField("MODIFICATO"), nullptr);
        EXPECT_NE(indice->findField("STATO"), nullptr);
        QStringList titles;
        for (indice->first(); !indice->eof(); indice->next())
            titles << indice->fieldByName("TITOLO").asString();
        // The second and third titles are renamed and the other two kept as they were.
        EXPECT_EQ(titles, (QStringList{"CAPITOLATO", "MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO",
                                       "NORME PER LA MISURAZIONE E VALUTAZIONE DEI LAVORI", "MATERIALI"}));
        indice->first();
        indice->next();
        // Retitling leaves the old title in the TESTO body.
        EXPECT_TRUE(indice->fieldByName("TESTO").asString().startsWith("{\\rtf1 MODALITA' DI ESECUZIONE DEI LAVORI"));
    }
    {
        auto quadro = opened(folder, "QUADRO");
        EXPECT_NE(quadro->findField("SCORPORABILE"), nullptr);
        EXPECT_EQ(quadro->fieldByName("ID").size(), 5);
        EXPECT_EQ(quadro->fieldByName("ID").asString(), QStringLiteral("OG1"));
        EXPECT_EQ(quadro->fieldByName("IMPORTO").asAmount(), 5000000);
        int major = 0, minor = 0;
        if (layout == Layout::BeforeStep2 || layout == Layout::BeforeStep3) {
            EXPECT_TRUE(tableVersion(folder, "QUADRO", &major, &minor));
            EXPECT_EQ(major, 7);
            EXPECT_EQ(minor, 1);
        }
    }
    {
        auto dom = opened(folder, "DOMANDE");
        ASSERT_NE(dom->findField("VISIBILEINPRATICA"), nullptr);
        EXPECT_EQ(dom->recordCount(), 2);
        for (dom->first(); !dom->eof(); dom->next()) {
            // The answers must survive the rebuild of DOMANDE unchanged.
            EXPECT_EQ(dom->fieldByName("VISIBILEINPRATICA").asBoolean(), step3Ran);
            EXPECT_EQ(dom->fieldByName("RISPOSTA").asString(), QStringLiteral("Sì"));
        }
    }
    // Only the layouts that ran step 3 must have lost the backup files; for the others they are
    // removed by hand just below, before hashing.
    if (step3Ran) {
        for (const char* f : {"QUADRO.DBK", "DATI.BBK", "DATI.IBK"})
            EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(f)))) << f;
    }
    // A second upgrade changes nothing.
    QDir(folder).remove("DATI.BBK");
    QDir(folder).remove("DATI.IBK");
    QDir(folder).remove("QUADRO.DBK");
    // The hash is taken with the backups gone, so the second run must neither write a table nor
    // create a file.
    const QByteArray before = folderHash(folder);
    AggiornaTabelleDocumento(folder);
    EXPECT_EQ(folderHash(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AggiornamentoTabelle,
                         ::testing::Values(Layout::BeforeStep2, Layout::BeforeStep3, Layout::BeforeStep4,
                                           Layout::BeforeStep5));

// A freshly created document gets only MODIFICATO, appended as INDICE's last field; DATI and
// QUADRO stay byte-identical, and a second run leaves INDICE untouched.
TEST(AggiornamentoTabelleNuovo, FirstOpenOfANewDocumentAddsOnlyModificato)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreaTabelleDocumento(dir.path()));
    const QString dati = dir.filePath("DATI.DAT");
    const QString quadro = dir.filePath("QUADRO.DAT");
    const QByteArray datiBefore = fileHash(dati);
    const QByteArray quadroBefore = fileHash(quadro);
    AggiornaTabelleDocumento(dir.path());
    TableDef indice;
    ASSERT_TRUE(readTableDef(dir.path(), "INDICE", &indice));
    EXPECT_EQ(indice.fields.last().name, QStringLiteral("MODIFICATO"));
    EXPECT_EQ(indice.fields.size(), DefinizioneINDICE(0).fields.size() + 1);
    EXPECT_EQ(fileHash(dati), datiBefore);
    EXPECT_EQ(fileHash(quadro), quadroBefore);
    const QByteArray after = fileHash(dir.filePath("INDICE.DAT"));
    AggiornaTabelleDocumento(dir.path());
    EXPECT_EQ(fileHash(dir.filePath("INDICE.DAT")), after);
}

// Each call renames only one matching row: the first row with the old title is changed, and its
// twin waits for the next call.
TEST(AggiornamentoTabelleNuovo, OnlyTheFirstOfTwoEqualOldTitlesIsRetitledPerOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreaTabelleDocumento(dir.path()));
    {
        auto t = opened(dir.path(), "INDICE");
        // Two rows with the same old title are added after the rows of the new document.
        addIndice(*t, 1, 1, "MODALITA' DI ESECUZIONE DEI LAVORI");
        addIndice(*t, 1, 2, "MODALITA' DI ESECUZIONE DEI LAVORI");
    }
    // INDICE is reopened on every call, so the titles are read from the file as the last update
    // left it.
    const auto titles = [&] {
        auto t = opened(dir.path(), "INDICE");
        QStringList out;
        for (t->first(); !t->eof(); t->next())
            out << t->fieldByName("TITOLO").asString();
        return out;
    };
    AggiornaTitoliIndice(dir.path());
    EXPECT_EQ(titles(), (QStringList{"CAPITOLATO", "MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO",
                                     "MODALITA' DI ESECUZIONE DEI LAVORI"}));
    AggiornaTitoliIndice(dir.path());
    EXPECT_EQ(titles(), (QStringList{"CAPITOLATO", "MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO",
                                     "MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO"}));
}

// A restructure blocked by an open handle leaves DATI as it was without stopping the step, which
// still adds MODIFICATO to INDICE. AggiungiCampi and RidimensionaCampi are then checked on bad and
// on empty input.
TEST(AggiornamentoTabelleNuovo, AStepThatCannotRestructureLeavesTheTableAsItWas)
{
    QTemporaryDir dir;
    buildOldDocument(dir.path(), Layout::BeforeStep2);
    {
        auto busy = opened(dir.path(), "DATI"); // held open: no restructure possible
        AggiungiCampiManodopera(dir.path());
        // The held handle still shows the layout it was opened with.
        EXPECT_EQ(busy->findField("IMPORTO-LAVORI"), nullptr);
    }
    TableDef dati;
    ASSERT_TRUE(readTableDef(dir.path(), "DATI", &dati));
    EXPECT_EQ(dati.fieldIndex("IMPORTO-LAVORI"), -1);
    TableDef indice;
    ASSERT_TRUE(readTableDef(dir.path(), "INDICE", &indice));
    EXPECT_GE(indice.fieldIndex("MODIFICATO"), 0); // the other table of the step went on

    QString error;
    // An unknown type name and a field that already exists are both refused with a message; an
    // empty list then succeeds and leaves the error empty.
    EXPECT_FALSE(AggiungiCampi(dir.path(), "DATI", {"X"}, {"ftNonEsiste"}, {"0"}, false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AggiungiCampi(dir.path(), "DATI", {"COMUNE"}, {"ftString"}, {"10"}, false, &error));
    EXPECT_TRUE(AggiungiCampi(dir.path(), "DATI", {}, {}, {}, false, &error));
    EXPECT_TRUE(error.isEmpty());
    // A name that is not in the table is skipped without failing the call, and COMUNE is still
    // resized to 100.
    EXPECT_TRUE(RidimensionaCampi(dir.path(), "DATI", {"NONCE", "COMUNE"}, {"20", "100"}, false, &error));
    // 0 stands for a failed read, so it also fails the comparison.
    EXPECT_EQ(readTableDef(dir.path(), "DATI", &dati) ? dati.field("COMUNE")->size : 0, 100);

    // A folder without DOMANDE or without any table is not an error.
    QTemporaryDir empty;
    // On a folder with no tables the upgrade creates no file.
    AggiornaTabelleDocumento(empty.path());
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files).isEmpty());
}

// CHIAVE gains USERNAME, PASSWORD, SITO and INTESTA2 to INTESTA5 after its own fields and keeps
// its row. A second run changes nothing, and a 40-wide PASSWORD is widened to kLarghezzaPassword
// keeping its value.
TEST(AggiornamentoTabelleNuovo, ChiaveGetsLoginFieldsWithRoomForTheProtectedPassword)
{
    QTemporaryDir dir;
    TableDef old;
    old.fields << makeField("INTESTA1", FieldType::String, 100) << makeField("INDIRIZZO", FieldType::String, 100)
               << makeField("EMAIL", FieldType::String, 100);
    ASSERT_TRUE(createTable(dir.path(), "CHIAVE", old));
    {
        auto t = opened(dir.path(), "CHIAVE");
        t->append();
        t->fieldByName("INTESTA1").setString("Studio Rossi");
        ASSERT_TRUE(t->post());
    }
    AggiornaTabellaCHIAVE(dir.path());
    TableDef now;
    ASSERT_TRUE(readTableDef(dir.path(), "CHIAVE", &now));
    QStringList names;
    for (const FieldDef& f : now.fields)
        names << f.name;
    EXPECT_EQ(names, (QStringList{"INTESTA1", "INDIRIZZO", "EMAIL", "USERNAME", "PASSWORD", "SITO", "INTESTA2",
                                  "INTESTA3", "INTESTA4", "INTESTA5"}));
    EXPECT_EQ(now.field("USERNAME")->size, 40);
    EXPECT_EQ(now.field("PASSWORD")->size, kLarghezzaPassword);
    EXPECT_EQ(now.field("SITO")->size, 120);
    {
        auto t = opened(dir.path(), "CHIAVE");
        EXPECT_EQ(t->fieldByName("INTESTA1").asString(), QStringLiteral("Studio Rossi"));
    }
    const QByteArray once = fileHash(dir.filePath("CHIAVE.DAT"));
    AggiornaTabellaCHIAVE(dir.path());
    EXPECT_EQ(fileHash(dir.filePath("CHIAVE.DAT")), once);

    // A table with the clear-password width is widened, keeping the value.
    QTemporaryDir second;
    // Same layout as the upgraded table except for the narrower PASSWORD, so widening is the only
    // change left to make.
    TableDef clear = now;
    clear.fields[clear.fieldIndex("PASSWORD")].size = 40;
    ASSERT_TRUE(createTable(second.path(), "CHIAVE", clear));
    {
        auto t = opened(second.path(), "CHIAVE");
        t->append();
        t->fieldByName("PASSWORD").setString("segreta");
        ASSERT_TRUE(t->post());
    }
    AggiornaTabellaCHIAVE(second.path());
    auto t = opened(second.path(), "CHIAVE");
    EXPECT_EQ(t->fieldByName("PASSWORD").size(), kLarghezzaPassword);
    EXPECT_EQ(t->fieldByName("PASSWORD").asString(), QStringLiteral("segreta"));
    // No folder, no table: nothing happens.
    AggiornaTabellaCHIAVE(QString());
    AggiornaTabellaCHIAVE(dir.filePath("manca"));
}
