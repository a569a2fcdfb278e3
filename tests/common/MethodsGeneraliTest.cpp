// The shared handlers of controls and fields.
#include "MethodsGenerali.h"
#include "tables/Tables.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/FieldBinding.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace tables;

namespace {

// These are the amount fields of DATI. The fixture makes each one a BCD field with two decimals,
// read and written as Importo cents.
const QStringList kImportiDati = {"IMPORTO-LAVORI-MISURA",   "IMPORTO-LAVORI-CORPO",        "IMPORTO-LAVORI-ECONOMIA",
                                  "IMPORTO-LAVORI",          "IMPORTO-ONERI-SICUREZZA-DIR", "COSTO-MANODOPERA",
                                  "IMPORTO-ONERI-SICUREZZA", "SOMMA-AMMINISTRAZIONE",       "IMPORTO-LORDO-LAVORI"};

// Builds DATI with these amounts and QUADRO keyed on TIPO, ORDINE and IDUNICO in a temporary
// folder, and opens both. It posts the one DATI record that the tests edit, then connects the
// field handlers that keep the DATI totals and the QUADRO percentage up to date.
class MethodsGeneraliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Table dati;
    Table quadro;

    void SetUp() override
    {
        TableDef d;
        d.fields << makeField("COMUNE", FieldType::String, 100);
        for (const QString& n : kImportiDati)
            d.fields << makeField(n, FieldType::BCD, 2);
        ASSERT_TRUE(createTable(dir.path(), "DATI", d));
        TableDef q;
        q.fields << makeField("TIPO", FieldType::Integer) << makeField("ORDINE", FieldType::Integer)
                 << makeField("IDUNICO", FieldType::AutoInc) << makeField("IMPORTO", FieldType::BCD, 2)
                 << makeField("PERC", FieldType::BCD, 2);
        q.indexes << makeIndex("", "TIPO;ORDINE;IDUNICO", IndexPrimary | IndexUnique);
        ASSERT_TRUE(createTable(dir.path(), "QUADRO", q));
        for (auto [t, nome] : {std::pair{&dati, "DATI"}, std::pair{&quadro, "QUADRO"}}) {
            t->setDatabaseName(dir.path());
            t->setTableName(nome);
            ASSERT_TRUE(t->open());
        }
        dati.append();
        ASSERT_TRUE(dati.post());
        CollegaEventiCampi(dati, &quadro);
    }

    // An edit as a data-aware editor makes it: edit, set, post.
    void Scrivi(Table& t, const QString& campo, Importo valore)
    {
        // Each step is asserted. A failing ASSERT here returns from Scrivi only, so the calling
        // test carries on.
        ASSERT_TRUE(t.edit());
        ASSERT_TRUE(t.fieldByName(campo).setAmount(valore));
        ASSERT_TRUE(t.post());
    }
    Importo Valore(Table& t, const QString& campo) { return t.fieldByName(campo).asAmount(); }
};

// A null amount and a zero amount both show empty. GetTextImporto with false gives the editing
// form, with no grouping points and no trailing zero decimals, while TestoImporto gives the full
// form.
TEST_F(MethodsGeneraliTest, AmountsShowEmptyForZeroAndWithSeparators)
{
    EXPECT_EQ(dati.fieldByName("IMPORTO-LAVORI").displayText(), ""); // null
    Scrivi(dati, "COSTO-MANODOPERA", 0);
    EXPECT_EQ(dati.fieldByName("COSTO-MANODOPERA").displayText(), "");
    EXPECT_EQ(GetTextImporto(dati.fieldByName("COSTO-MANODOPERA"), false), "0");
    Scrivi(dati, "COSTO-MANODOPERA", 123456750);
    EXPECT_EQ(dati.fieldByName("COSTO-MANODOPERA").displayText(), "1.234.567,50");
    EXPECT_EQ(GetTextImporto(dati.fieldByName("COSTO-MANODOPERA"), false), "1234567,5");
    EXPECT_EQ(TestoImporto(-5), "-0,05");
}

TEST_F(MethodsGeneraliTest, TotalsFollowTheAmountThatChanged)
{
    Scrivi(dati, "IMPORTO-LAVORI-MISURA", 1000);
    Scrivi(dati, "IMPORTO-LAVORI-CORPO", 10000000);
    Scrivi(dati, "IMPORTO-LAVORI-ECONOMIA", 1);
    // The three parts sum to 1000 + 10000000 + 1 = 10001001 cents, and with no charges entered the
    // gross total equals that sum.
    EXPECT_EQ(Valore(dati, "IMPORTO-LAVORI"), 10001001);
    EXPECT_EQ(Valore(dati, "IMPORTO-LORDO-LAVORI"), 10001001);

    // Totals written by hand show which recomputation runs.
    struct Caso {
        const char* campo;
        bool lavori;
        bool lordo;
    };
    // Each case names the field written and whether IMPORTO-LAVORI and IMPORTO-LORDO-LAVORI are
    // recomputed. Values carry over between cases: after the first case IMPORTO-ONERI-SICUREZZA is
    // 50, so writing 50 into SOMMA-AMMINISTRAZIONE gives a gross total of 7 + 50 + 50 = 107.
    const Caso casi[] = {
        {"IMPORTO-ONERI-SICUREZZA", false, true}, {"SOMMA-AMMINISTRAZIONE", false, true},
        {"IMPORTO-LAVORI-CORPO", true, true},     {"IMPORTO-LAVORI-MISURA", true, true},
        {"COSTO-MANODOPERA", false, false},       {"IMPORTO-ONERI-SICUREZZA-DIR", false, false},
    };
    for (const Caso& c : casi) {
        // With the handlers disconnected, both totals can be set to 7 by hand without being
        // recomputed. Any change after reconnecting therefore comes from the handler of c.campo.
        ScollegaImportiDati(dati);
        Scrivi(dati, "IMPORTO-LAVORI", 7);
        Scrivi(dati, "IMPORTO-LORDO-LAVORI", 7);
        CollegaEventiCampi(dati, &quadro);
        Scrivi(dati, c.campo, 50);
        const Importo lavori = Valore(dati, "IMPORTO-LAVORI-MISURA") + Valore(dati, "IMPORTO-LAVORI-CORPO")
                               + Valore(dati, "IMPORTO-LAVORI-ECONOMIA");
        EXPECT_EQ(Valore(dati, "IMPORTO-LAVORI"), c.lavori ? lavori : 7) << c.campo;
        const Importo base = c.lavori ? lavori : 7;
        EXPECT_EQ(Valore(dati, "IMPORTO-LORDO-LAVORI"),
                  c.lordo ? base + Valore(dati, "IMPORTO-ONERI-SICUREZZA") + Valore(dati, "SOMMA-AMMINISTRAZIONE") : 7)
            << c.campo;
        // The handlers leave DATI posted.
        EXPECT_EQ(dati.state(), DataSetState::Browse) << c.campo;
    }
}

TEST_F(MethodsGeneraliTest, TotalsAreExactToTheCent)
{
    // 0.1 + 0.2 in binary floating point is not 0.3.
    Scrivi(dati, "IMPORTO-LAVORI-MISURA", 10);
    Scrivi(dati, "IMPORTO-LAVORI-CORPO", 20);
    EXPECT_EQ(Valore(dati, "IMPORTO-LAVORI"), 30);
    // The gross total stays exact in integer cents even with a fifteen-digit part.
    Scrivi(dati, "IMPORTO-LAVORI-ECONOMIA", 999999999999999);
    EXPECT_EQ(Valore(dati, "IMPORTO-LORDO-LAVORI"), 999999999999999 + 30);
}

TEST_F(MethodsGeneraliTest, PercentageOfTheRowAgainstItsCategoryBase)
{
    Scrivi(dati, "IMPORTO-LAVORI-CORPO", 10000000);
    Scrivi(dati, "IMPORTO-LAVORI-MISURA", 30000);
    // TIPO picks the base: 2 uses IMPORTO-LAVORI-CORPO, 1 uses IMPORTO-LAVORI-MISURA, 3 has a base
    // of zero here, and 5 uses IMPORTO-LAVORI. PERC holds hundredths of a percent, so 2500 is
    // 25,00 %, and 200 of 300 gives 66,666... rounded to 6667.
    struct Caso {
        int tipo;
        Importo importo;
        Importo perc;
    } casi[] = {
        {2, 2500000, 2500},  // 25000 of 100000: 25 %
        {1, 10000, 3333},    // 100 of 300: 33,33 %
        {1, 20000, 6667},    // rounded half up
        {3, 2500000, 0},     // base 0
        {5, 1000000, 980},   // against IMPORTO-LAVORI 100300: 9,97 %... see below
    };
    // Computes the expected PERC for TIPO 5. Adding half the divisor before the integer division
    // rounds half up, so 1000000 * 10000 / 10030000 = 997,008... becomes 997, which is 9,97 %.
    casi[4].perc = Importo((1000000LL * 10000 * 2 + 10030000) / (10030000 * 2));
    for (const Caso& c : casi) {
        ASSERT_TRUE(quadro.append());
        quadro.fieldByName("TIPO").setInteger(c.tipo);
        quadro.fieldByName("IMPORTO").setAmount(c.importo);
        // The handler runs on setAmount while the row is still being inserted, and it does not
        // post the row.
        EXPECT_EQ(quadro.state(), DataSetState::Insert) << "the row is posted by the user's edit";
        EXPECT_EQ(Valore(quadro, "PERC"), c.perc) << c.tipo << " " << c.importo;
        ASSERT_TRUE(quadro.post());
    }
    // A change of the base does not touch the rows.
    quadro.first();
    const Importo prima = Valore(quadro, "PERC");
    Scrivi(dati, "IMPORTO-LAVORI-MISURA", 1);
    quadro.refresh();
    quadro.first();
    EXPECT_EQ(Valore(quadro, "PERC"), prima);
    // Without a DATI table nothing happens.
    quadro.edit();
    quadro.fieldByName("PERC").setAmount(4);
    ImportoQuadroChange(quadro, nullptr);
    EXPECT_EQ(Valore(quadro, "PERC"), 4);
    quadro.cancel();
}

// Called during an append, the function posts the row first, so the auto-increment IDUNICO has its
// value (1 in the new table) before it is copied into ORDINE.
TEST_F(MethodsGeneraliTest, CopiaCampoInteroPostsThePendingEditFirst)
{
    ASSERT_TRUE(quadro.append());
    quadro.fieldByName("TIPO").setInteger(1);
    EXPECT_TRUE(CopiaCampoIntero(quadro, "IDUNICO", "ORDINE"));
    EXPECT_EQ(quadro.state(), DataSetState::Browse);
    EXPECT_EQ(quadro.fieldByName("ORDINE").asInteger(), quadro.fieldByName("IDUNICO").asInteger());
    EXPECT_EQ(quadro.fieldByName("ORDINE").asInteger(), 1);
}

TEST_F(MethodsGeneraliTest, EliminaRigheGrigliaAsksByTheSizeOfTheSelection)
{
    ui::ScriptedDialogs dialoghi;
    ui::GridColumn colonna;
    colonna.field = "ORDINE";
    ui::DbGrid griglia;
    griglia.setTableModel(new ui::TableModel(&quadro, {colonna}, &griglia));
    // With no rows, nothing is deleted and nothing is asked.
    EXPECT_FALSE(EliminaRigheGriglia(quadro, griglia, "una", "tante"));
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    for (int i = 1; i <= 4; ++i) {
        quadro.append();
        quadro.fieldByName("ORDINE").setInteger(i);
        quadro.post();
    }
    quadro.first();
    // One row, empty message: deleted without a question.
    EXPECT_TRUE(EliminaRigheGriglia(quadro, griglia, "", "tante"));
    EXPECT_TRUE(dialoghi.messages().isEmpty());
    EXPECT_EQ(quadro.recordCount(), 3);
    // Two rows: the message for several, refused.
    griglia.selectAll();
    // Selecting all and then deselecting model row 2, which holds ORDINE 4 after the first
    // deletion, leaves the rows with ORDINE 2 and 3 selected. The plural message gets a full stop
    // and the focus goes to Cancel.
    griglia.selectionModel()->select(griglia.model()->index(2, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    dialoghi.setNextAnswer(ui::Button::Cancel);
    EXPECT_FALSE(EliminaRigheGriglia(quadro, griglia, "una", "tante"));
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(dialoghi.lastText(), "tante.");
    EXPECT_EQ(dialoghi.messages().first().focus, ui::Button::Cancel);
    EXPECT_EQ(quadro.recordCount(), 3);
    dialoghi.setNextAnswer(ui::Button::Ok);
    // Confirming deletes both selected rows, so only ORDINE 4 remains.
    EXPECT_TRUE(EliminaRigheGriglia(quadro, griglia, "una", "tante"));
    EXPECT_EQ(quadro.recordCount(), 1);
    quadro.first();
    EXPECT_EQ(quadro.fieldByName("ORDINE").asInteger(), 4);
}

class GestoriControlliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Table dati;
    QWidget form;
    ui::DbEdit* importo = nullptr;
    ui::DbEdit* testo = nullptr;
    QDoubleSpinBox* spin = nullptr;
    QLineEdit* ultimo = nullptr;

    // Lays out two DbEdit controls bound to an amount field and a string field, then a spin box
    // and a plain line edit, in that order. It installs the control handlers on the form and
    // activates the window so that key clicks and focus changes act on it.
    void SetUp() override
    {
        TableDef d;
        d.fields << makeField("COMUNE", FieldType::String, 100) << makeField("IMPORTO-LAVORI-CORPO", FieldType::BCD, 2);
        ASSERT_TRUE(createTable(dir.path(), "DATI", d));
        dati.setDatabaseName(dir.path());
        dati.setTableName("DATI");
        ASSERT_TRUE(dati.open());
        dati.append();
        dati.post();
        auto* layout = new QVBoxLayout(&form);
        importo = new ui::DbEdit(&form);
        importo->setField(&dati, "IMPORTO-LAVORI-CORPO");
        testo = new ui::DbEdit(&form);
        testo->setField(&dati, "COMUNE");
        spin = new QDoubleSpinBox(&form);
        ultimo = new QLineEdit(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{importo, testo, spin, ultimo})
            layout->addWidget(w);
        CollegaEventiControlli(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        (void)QTest::qWaitForWindowActive(&form);
    }
};

TEST_F(GestoriControlliTest, PointTypesTheDecimalSeparatorOnlyInDecimalFields)
{
    ui::ScriptedDialogs dialoghi;
    // "." becomes the decimal comma where none exists yet; a further
    // separator shows it was a thousands separator, and it turns back.
    constexpr qint64 kRifiutato = -1;
    // Each case gives the typed keys, the text shown while typing, and the cents stored once the
    // edit is committed, or kRifiutato. For example, 2.500 shows 2,500 yet stores 250000 cents,
    // and 1.234.567 shows 1.234,567 and stores 123456700.
    const struct {
        const char* digitato;
        const char* mostrato;
        qint64 centesimi;
    } casi[] = {
        {"12.5", "12,5", 1250},
        {"2.500", "2,500", 250000},
        {"1.234,56", "1.234,56", 123456},
        {"1.234.567", "1.234,567", 123456700},
        {"1.234.567.5", "1.234.567,5", kRifiutato},
        {"12,5.", "12,5.", kRifiutato},
        {"12.5.", "12.5,", kRifiutato},
        {"0.005", "0,005", kRifiutato},
    };
    // Each round stores 700 cents, empties the editor, types the keys and moves the focus to testo
    // to commit. A rejected text keeps 700 and brings one Importo non valido message.
    for (const auto& c : casi) {
        ASSERT_TRUE(ui::writeFieldValue(dati, "IMPORTO-LAVORI-CORPO", qint64(700)));
        dialoghi.clear();
        importo->setFocus();
        importo->selectAll();
        QTest::keyClick(importo, Qt::Key_Backspace);
        QTest::keyClicks(importo, c.digitato);
        EXPECT_EQ(importo->text(), c.mostrato) << c.digitato;
        testo->setFocus();
        EXPECT_EQ(dati.fieldByName("IMPORTO-LAVORI-CORPO").asAmount(), c.centesimi == kRifiutato ? 700 : c.centesimi)
            << c.digitato;
        EXPECT_EQ(dialoghi.texts(), c.centesimi == kRifiutato ? QStringList{"Importo non valido"} : QStringList())
            << c.digitato;
    }
    // The string editor keeps a.b as typed, and the spin box takes 3.25 as three and a quarter.
    QTest::keyClicks(testo, "a.b");
    EXPECT_EQ(testo->text(), "a.b");
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, "3.25");
    EXPECT_DOUBLE_EQ(spin->value(), 3.25);
}

// Return and keypad Enter move the focus along the layout order, going from the last control back
// to the first.
TEST_F(GestoriControlliTest, EnterGivesTheFocusToTheNextControl)
{
    importo->setFocus();
    QTest::keyClick(importo, Qt::Key_Return);
    EXPECT_TRUE(testo->hasFocus());
    QTest::keyClick(testo, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(spin->hasFocus());
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_TRUE(ultimo->hasFocus());
    QTest::keyClick(ultimo, Qt::Key_Return);
    EXPECT_TRUE(importo->hasFocus()); // round again
}

TEST(MouseWheelTest, GridMovesOneRowAndSelectsIt)
{
    QStandardItemModel modello(4, 1);
    QTableView griglia;
    griglia.setModel(&modello);
    griglia.setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia.setCurrentIndex(modello.index(1, 0));
    // Negative deltas move one row down and positive ones one row up, stopping at the first and
    // last rows. Zero leaves row 3, the last row, where it is. After each step exactly the current
    // row is selected.
    const struct {
        int delta;
        int riga;
    } casi[] = {{-120, 2}, {-120, 3}, {-120, 3}, {0, 3}, {120, 2}, {120, 1}, {120, 0}, {120, 0}};
    for (const auto& c : casi) {
        EXPECT_TRUE(MouseWheelGriglia(griglia.viewport(), c.delta));
        EXPECT_EQ(griglia.currentIndex().row(), c.riga) << c.delta;
        EXPECT_EQ(griglia.selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(griglia.selectionModel()->isRowSelected(c.riga, {}));
    }
    // The handlers return false when called on the grid widget instead of its viewport, or when
    // the tree handler is called on the grid.
    EXPECT_FALSE(MouseWheelGriglia(&griglia, -120)); // not the grid's site
    EXPECT_FALSE(MouseWheelAlbero(griglia.viewport(), -120));
}

TEST(MouseWheelTest, TreeMovesToTheNodeBeforeOrAfter)
{
    QTreeWidget albero;
    auto* radice = new QTreeWidgetItem(&albero, {"radice"});
    auto* figlio = new QTreeWidgetItem(radice, {"figlio"});
    auto* altro = new QTreeWidgetItem(&albero, {"altro"});
    albero.expandAll();
    albero.setCurrentItem(radice);
    EXPECT_TRUE(MouseWheelAlbero(albero.viewport(), 0)); // zero moves to the next node
    EXPECT_EQ(albero.currentItem(), figlio);
    // From figlio, -120 goes to the next node, altro, and 120 goes back to the node before it.
    EXPECT_TRUE(MouseWheelAlbero(albero.viewport(), -120));
    EXPECT_EQ(albero.currentItem(), altro);
    EXPECT_TRUE(MouseWheelAlbero(albero.viewport(), 120));
    EXPECT_EQ(albero.currentItem(), figlio);
    EXPECT_FALSE(MouseWheelGriglia(albero.viewport(), 120));
}

TEST(MouseWheelTest, WheelEventsReachTheHandlersThroughTheForm)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    QStandardItemModel modello(3, 1);
    auto* griglia = new QTableView(&form);
    griglia->setModel(&modello);
    layout->addWidget(griglia);
    CollegaEventiControlli(&form);
    CollegaEventiControlli(&form); // twice adds nothing twice
    griglia->setCurrentIndex(modello.index(0, 0));
    QWheelEvent ruota(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event sent to the viewport reaches the grid handler through the form. Landing on row 1
    // rather than row 2 shows that the second connection added no second handler.
    QCoreApplication::sendEvent(griglia->viewport(), &ruota);
    EXPECT_EQ(griglia->currentIndex().row(), 1);
}

TEST(StileNavBarTest, GroupsBecomeBoldHeaders)
{
    QTreeWidget barra;
    auto* gruppo = new QTreeWidgetItem(&barra, {"Dati generali"});
    new QTreeWidgetItem(gruppo, {"Dati dell'opera"});
    // Top-level items become bold while their children stay plain. A null bar is expected to do
    // nothing.
    StileNavBar(&barra);
    EXPECT_TRUE(gruppo->font(0).bold());
    EXPECT_FALSE(gruppo->child(0)->font(0).bold());
    StileNavBar(nullptr);
}

TEST(MenuContestualeTest, ARightClickPopsTheMenuUpWhereItWasMadeInTheViewport)
{
    QTreeWidget albero;
    albero.setHeaderLabel(QStringLiteral("Titolo")); // a header moves the viewport off the widget's corner
    albero.resize(300, 200);
    albero.move(40, 30);
    albero.show();
    auto* menu = new QMenu(&albero);
    menu->addAction(QStringLiteral("Voce"));
    CollegaMenuContestuale(&albero, menu);
    EXPECT_EQ(albero.contextMenuPolicy(), Qt::CustomContextMenu);
    // A non-zero viewport offset makes mapping from the viewport differ from mapping from the tree
    // widget, so the position check below can tell them apart.
    ASSERT_NE(albero.viewport()->pos(), QPoint(0, 0));
    const QPoint punto(20, 10);
    emit albero.customContextMenuRequested(punto);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), albero.viewport()->mapToGlobal(punto));
    menu->close();
}

} // namespace

namespace {

TEST_F(GestoriControlliTest, CellEditorsOfGridsGetTheHandlersToo)
{
    ui::GridColumn colonna;
    colonna.field = "IMPORTO-LAVORI-CORPO";
    auto* griglia = new ui::DbGrid(&form);
    griglia->setTableModel(new ui::TableModel(&dati, {colonna}, griglia));
    form.layout()->addWidget(griglia);
    griglia->show();
    // Connecting again after the grid is added gives its cell editor the same point handling.
    // Return then commits the cell, turning 7,25 into 725 cents, and leaves the focus in the grid.
    CollegaEventiControlli(&form);
    griglia->setFocus();
    griglia->setCurrentIndex(griglia->model()->index(0, 0));
    griglia->edit(griglia->currentIndex());
    auto* editor = griglia->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "7.25");
    EXPECT_EQ(editor->text(), "7,25");
    QTest::keyClick(editor, Qt::Key_Return); // commits in the grid, not to the next control
    // Processes pending events so the commit is done before the field is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dati.fieldByName("IMPORTO-LAVORI-CORPO").asAmount(), 725);
    EXPECT_TRUE(griglia->hasFocus());
}

} // namespace
