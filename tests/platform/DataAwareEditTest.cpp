// Data-aware editors: amount texts, what may be typed, display and edit
// texts, writing back, refusals.
#include "TablesTestSupport.h"
#include "ui/AmountText.h"
#include "ui/DbEdit.h"
#include "ui/DbMemo.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace tables;

namespace {

// Edit texts use a comma as the decimal separator and drop trailing zero decimals. For example,
// 123456750 hundredths is 1234567,50, written 1234567,5; 1234 gives 12,34 and -7 gives -0,07.
TEST(AmountTextTest, EditTextsAndParsing)
{
    EXPECT_EQ(ui::amountEditText(0), "0");
    EXPECT_EQ(ui::amountEditText(123456750), "1234567,5");
    EXPECT_EQ(ui::amountEditText(1234), "12,34");
    EXPECT_EQ(ui::amountEditText(-7), "-0,07");
    EXPECT_EQ(ui::amountEditText(ui::kMaxAmount), "9999999999999999,99");

    // Each case pairs a typed text with its parse result and, only for Ok, the hundredths
    // expected. A dot counts as a thousands separator only where every group after it has three
    // digits; otherwise a single dot is the decimal point. More than two decimals that are not
    // zero give Invalid, never a rounded value.
    const struct {
        const char* text;
        ui::AmountParse result;
        qint64 hundredths;
    } cases[] = {
        {"100000", ui::AmountParse::Ok, 10000000},
        {"1234567,5", ui::AmountParse::Ok, 123456750},
        {",5", ui::AmountParse::Ok, 50},
        {"-3,33", ui::AmountParse::Ok, -333},
        // The Italian thousands separator, typed or pasted.
        {"1.234,56", ui::AmountParse::Ok, 123456},
        {"1.234", ui::AmountParse::Ok, 123400},
        {"2.500", ui::AmountParse::Ok, 250000},
        {"-12.345.678,9", ui::AmountParse::Ok, -1234567890},
        // A lone "." that cannot separate thousands is a decimal point.
        {"1234.5", ui::AmountParse::Ok, 123450},
        {"150.5", ui::AmountParse::Ok, 15050},
        {"1,500", ui::AmountParse::Ok, 150}, // further zero decimals change nothing
        // Exactly what was meant, or nothing: no rounding, no guessing.
        {"0,005", ui::AmountParse::Invalid, 0},
        {"-3,333", ui::AmountParse::Invalid, 0},
        {"0.005", ui::AmountParse::Invalid, 0},
        {"1,2,3", ui::AmountParse::Invalid, 0},
        {"1.23,5", ui::AmountParse::Invalid, 0},
        {"1.234.5", ui::AmountParse::Invalid, 0},
        {"0.500,00", ui::AmountParse::Invalid, 0},
        {"1.234,5.6", ui::AmountParse::Invalid, 0},
        {"12a", ui::AmountParse::Invalid, 0},
        {"abc", ui::AmountParse::Invalid, 0},
        {"1 234", ui::AmountParse::Invalid, 0},
        {"", ui::AmountParse::Empty, 0},
        {"  ", ui::AmountParse::Empty, 0},
        {"-", ui::AmountParse::Invalid, 0},
        {",", ui::AmountParse::Invalid, 0},
        {".", ui::AmountParse::Invalid, 0},
        {"9999999999999999,99", ui::AmountParse::Ok, ui::kMaxAmount},
        {"9.999.999.999.999.999,99", ui::AmountParse::Ok, ui::kMaxAmount},
        {"10000000000000000", ui::AmountParse::TooLarge, 0},
        {"99999999999999999999999", ui::AmountParse::TooLarge, 0},
    };
    for (const auto& c : cases) {
        qint64 value = 0;
        // value is checked only for Ok; for other results the test makes no claim about what the
        // parse leaves in it.
        EXPECT_EQ(ui::parseAmountEditText(QString::fromLatin1(c.text), &value), c.result) << c.text;
        if (c.result == ui::AmountParse::Ok) {
            EXPECT_EQ(value, c.hundredths) << c.text;
        }
    }
}

// Fixture: the ELENCO table opened with one row, three editors bound to IMPORTO, TITOLO and DATA
// in a shown and active form, and a count of posts.
class DataAwareEditTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Table t;
    QWidget form;
    ui::DbEdit* amount = nullptr;
    ui::DbEdit* title = nullptr;
    ui::DbEdit* date = nullptr;
    int posts = 0;

    void SetUp() override
    {
        ASSERT_TRUE(createTable(dir.path(), QStringLiteral("ELENCO"), tablestest::elencoDef()));
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("ELENCO"));
        ASSERT_TRUE(t.open());
        tablestest::addRow(t, -1, 1, QStringLiteral("Primo"));
        // Counting posts lets the tests tell a written change apart from a focus move that wrote
        // nothing.
        t.afterPost = [this](Table&) { ++posts; };
        auto* layout = new QVBoxLayout(&form);
        amount = new ui::DbEdit(&form);
        title = new ui::DbEdit(&form);
        date = new ui::DbEdit(&form);
        for (auto* e : {amount, title, date})
            layout->addWidget(e);
        amount->setField(&t, QStringLiteral("IMPORTO"));
        title->setField(&t, QStringLiteral("TITOLO"));
        date->setField(&t, QStringLiteral("DATA"));
        // The display hook shows a non-zero amount as its raw hundredths in brackets and zero as
        // an empty text, so display text cannot be mistaken for edit text.
        t.fieldByName(QStringLiteral("IMPORTO")).onGetText = [](const Field& f) {
            return f.asAmount() == 0 ? QString() : QStringLiteral("[%1]").arg(f.asAmount());
        };
        // The form must be visible and active for setFocus to really move focus, which is what
        // makes the editors switch texts and write back.
        form.show();
        QApplication::setActiveWindow(&form);
        (void)QTest::qWaitForWindowActive(&form);
    }

    // Replaces an editor's text the way a user would: focus, select all, erase with Backspace,
    // then type key by key, so the editor's input handling sees every character.
    void type(ui::DbEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(DataAwareEditTest, ShowsDisplayTextOutOfFocusAndEditTextInFocus)
{
    // The value is set through the table rather than the editor, so the editor has to pick it up
    // from the record.
    t.edit();
    t.fieldByName(QStringLiteral("IMPORTO")).setAmount(123456750);
    t.post();
    title->setFocus();
    // Out of focus the editor shows the onGetText display text; in focus it shows the edit text
    // 1234567,5.
    EXPECT_EQ(amount->text(), "[123456750]");
    amount->setFocus();
    EXPECT_EQ(amount->text(), "1234567,5");
    title->setFocus();
    EXPECT_EQ(amount->text(), "[123456750]");
    EXPECT_TRUE(amount->isDecimalField());
    EXPECT_FALSE(title->isDecimalField());
}

TEST_F(DataAwareEditTest, LeavingWritesAndPostsOnlyAChange)
{
    // 100000 is a whole amount, stored as 10000000 hundredths; leaving the editor writes it and
    // posts, and the table ends in Browse.
    type(amount, QStringLiteral("100000"));
    title->setFocus();
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 10000000);
    EXPECT_EQ(posts, 1);
    amount->setFocus();
    title->setFocus(); // nothing typed: nothing written
    EXPECT_EQ(posts, 1);
    // An emptied amount editor writes null, not zero.
    type(amount, QString());
    title->setFocus();
    EXPECT_TRUE(t.fieldByName(QStringLiteral("IMPORTO")).isNull());
}

TEST_F(DataAwareEditTest, AnAmountThatIsNotExactlyWhatWasTypedIsRefused)
{
    ui::ScriptedDialogs dialogs;
    // Typing 250 sets a known value of 25000 hundredths, which each refusal below must leave
    // unchanged.
    type(amount, QStringLiteral("250"));
    title->setFocus();
    // Nothing typed is dropped on the way: the whole text is refused.
    for (const char* typed : {"12a,5b,3", "1,2,3", "0,005"}) {
        // The editor keeps letters and extra commas just as typed, so the refusal comes when focus
        // leaves, not while typing.
        type(amount, QString::fromLatin1(typed));
        EXPECT_EQ(amount->text(), QString::fromLatin1(typed));
        title->setFocus();
        EXPECT_EQ(dialogs.lastText(), "Importo non valido") << typed;
        EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 25000) << typed;
        // After a refusal, the editor goes back to the display text of the value it kept.
        EXPECT_EQ(amount->text(), "[25000]");
    }
    EXPECT_EQ(dialogs.messages().size(), 3);
}

TEST_F(DataAwareEditTest, TooLargeAmountIsRefusedWithAMessageAndKeepsTheValue)
{
    ui::ScriptedDialogs dialogs;
    type(amount, QStringLiteral("250"));
    title->setFocus();
    // These 18 integer digits are more than kMaxAmount allows, so the text is refused with a
    // message that names the field, and the table goes back to Browse.
    type(amount, QStringLiteral("123456789012345678"));
    title->setFocus();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().caption, "Errore");
    EXPECT_TRUE(dialogs.lastText().contains("Importo troppo grande per il campo IMPORTO")) << qPrintable(dialogs.lastText());
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 25000);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(amount->text(), "[25000]");
}

TEST_F(DataAwareEditTest, TextIsCutToTheFieldAndUpperCasedOnRequest)
{
    // Letters become upper case as they are typed, and the editor's maximum length of 20, taken
    // from the TITOLO field, keeps only the first 20.
    title->setUpperCase(true);
    type(title, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(title->text(), "ABCDEFGHIJKLMNOPQRST");
    amount->setFocus();
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(DataAwareEditTest, DatesAreReadAndAWrongDateIsRefused)
{
    ui::ScriptedDialogs dialogs;
    // Dates are typed day first, as dd/MM/yyyy.
    type(date, QStringLiteral("05/03/2026"));
    title->setFocus();
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2026, 3, 5));
    // An impossible day is refused with one message, and both the field and the editor keep the
    // stored date.
    type(date, QStringLiteral("31/02/2026"));
    title->setFocus();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2026, 3, 5));
    EXPECT_EQ(date->text(), "05/03/2026");
}

TEST_F(DataAwareEditTest, EditorsFollowTheCursorAndAClosedTable)
{
    // Adding a row moves the cursor onto it, and the editors follow.
    tablestest::addRow(t, -1, 2, QStringLiteral("Secondo"));
    EXPECT_EQ(title->text(), "Secondo");
    t.first();
    EXPECT_EQ(title->text(), "Primo");
    // A closed table leaves the editors empty; reopening it shows the first record again.
    t.close();
    EXPECT_EQ(title->text(), "");
    ASSERT_TRUE(t.open());
    EXPECT_EQ(title->text(), "Primo");
    EXPECT_EQ(title->maxLength(), 20);
}

TEST_F(DataAwareEditTest, EscapeDropsWhatWasTyped)
{
    type(title, QStringLiteral("Altro"));
    // Escape puts the record's text back in the editor, so leaving afterwards writes and posts
    // nothing.
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(title->text(), "Primo");
    amount->setFocus();
    EXPECT_EQ(t.fieldByName(QStringLiteral("TITOLO")).asString(), "Primo");
    EXPECT_EQ(posts, 0);
}

// Subclass only to make the protected insertFromMimeData callable from the test, which uses it to
// paste.
struct MemoDiProva : ui::DbMemo {
    using ui::DbMemo::DbMemo;
    using ui::DbMemo::insertFromMimeData;
};

TEST_F(DataAwareEditTest, MemoKeepsNoLineBreaks)
{
    auto* memo = new MemoDiProva(&form);
    form.layout()->addWidget(memo);
    memo->show();
    memo->setField(&t, QStringLiteral("TESTO"));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("riga uno"));
    // The expected text shows that the Return key adds nothing and the pasted line break becomes a
    // single space between e and due.
    QTest::keyClick(memo, Qt::Key_Return);
    QMimeData incollato;
    incollato.setText(QStringLiteral(" e\ndue"));
    memo->insertFromMimeData(&incollato);
    title->setFocus();
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asString(), "riga uno e due");
}

} // namespace
