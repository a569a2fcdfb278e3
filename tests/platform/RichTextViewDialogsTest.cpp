#include "RichTextViewFixture.h"

#include "richtext/ParagraphExtras.h"
#include "richtext/dialogs/CharacterDialog.h"
#include "richtext/dialogs/FindReplaceDialog.h"
#include "richtext/dialogs/ListDialog.h"
#include "richtext/dialogs/ParagraphDialog.h"
#include "richtext/dialogs/TableDialog.h"
#include "richtext/dialogs/TabsDialog.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTimer>

using namespace richtext::dialogs;
using richtext::TextControlModel;

namespace {

struct ReplaceCase {
    const char* name;
    const char* text;
    const char* what;
    const char* with;
    bool wholeWord;
    bool matchCase;
    int count;
    const char* result;
};

} // namespace

TEST(RichTextFindReplace, ReplaceAllAcrossTheText)
{
    const ReplaceCase cases[] = {
        {"every match", "il cane e il gatto; Il cane.", "cane", "lupo", false, false, 2, "il lupo e il gatto; Il lupo."},
        {"case ignored", "il cane e il gatto; Il cane.", "il", "un", false, false, 3, "un cane e un gatto; un cane."},
        {"case kept", "il cane e il gatto; Il cane.", "il", "un", false, true, 2, "un cane e un gatto; Il cane."},
        {"whole words", "il filo e il cane", "il", "lo", true, false, 2, "lo filo e lo cane"},
        {"replacement holds the text", "a a", "a", "aa", false, false, 2, "aa aa"},
        {"removal", "x-y-z", "-", "", false, false, 2, "xyz"},
        {"across paragraphs", "più\r\npiù e più", "più", "meno", false, false, 3, "meno\r\nmeno e meno"},
        {"nothing found", "abc", "zz", "y", false, false, 0, "abc"},
    };
    for (const ReplaceCase& c : cases) {
        TextControlModel model;
        model.setText(QString::fromUtf8(c.text));
        FindReplaceDialog dialog(model, true, false);
        dialog.what->setText(QString::fromUtf8(c.what));
        dialog.with->setText(QString::fromUtf8(c.with));
        dialog.wholeWord->setChecked(c.wholeWord);
        dialog.matchCase->setChecked(c.matchCase);
        EXPECT_EQ(dialog.replaceAll(), c.count) << c.name;
        EXPECT_EQ(model.text(), QString::fromUtf8(c.result)) << c.name;
        if (c.count > 0) {
            model.undo(); // one step undoes the lot
            EXPECT_EQ(model.text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
}

TEST(RichTextFindReplace, FindNextWrapsAndReportsWhatIsMissing)
{
    ui::ScriptedDialogs scripted;
    TextControlModel model;
    model.setText(QStringLiteral("uno due uno"));
    model.setSelStart(5);
    FindReplaceDialog dialog(model, false, false);
    dialog.what->setText(QStringLiteral("uno"));
    EXPECT_TRUE(dialog.findNext());
    EXPECT_EQ(model.selStart(), 8);
    EXPECT_TRUE(dialog.findNext()); // from the top again
    EXPECT_EQ(model.selStart(), 0);
    dialog.up->setChecked(true);
    EXPECT_TRUE(dialog.findNext());
    EXPECT_EQ(model.selStart(), 8);
    EXPECT_TRUE(scripted.messages().isEmpty());
    dialog.what->setText(QStringLiteral("tre"));
    EXPECT_FALSE(dialog.findNext());
    EXPECT_EQ(scripted.lastText(), QStringLiteral("Impossibile trovare \"tre\"."));
}

TEST(RichTextFindReplace, ReplaceOneReplacesTheSelectedMatchAndMovesOn)
{
    ui::ScriptedDialogs scripted;
    TextControlModel model;
    model.setText(QStringLiteral("Roma, roma, Roma"));
    FindReplaceDialog dialog(model, true, false);
    dialog.what->setText(QStringLiteral("roma"));
    dialog.with->setText(QStringLiteral("Milano"));
    dialog.matchCase->setChecked(true);
    EXPECT_TRUE(dialog.replaceOne()); // nothing selected yet: finds the first
    EXPECT_EQ(model.selStart(), 6);
    EXPECT_FALSE(dialog.replaceOne()); // replaced; no further match
    EXPECT_EQ(model.text(), QStringLiteral("Roma, Milano, Roma"));
    EXPECT_EQ(scripted.messages().size(), 1);
}

using RichTextViewDialogs = RichTextViewFixture;

TEST_F(RichTextViewDialogs, ParagraphDialogSetsAlignmentIndentsAndSpacing)
{
    model().setText(QStringLiteral("uno\r\ndue\r\ntre"));
    select(0, 5);
    ParagraphDialog dialog(model());
    dialog.alignment->setCurrentIndex(3);
    dialog.left->setValue(2.0);
    dialog.firstLine->setValue(-0.5);
    dialog.after->setValue(6);
    dialog.spacing->setCurrentIndex(1);
    dialog.exact->setValue(18);
    dialog.apply();
    EXPECT_EQ(model().alignment(), 3);
    EXPECT_EQ(model().lineSpacingT(), 360);
    const richtext::ParagraphIndents in = richtext::paragraphIndents(model());
    EXPECT_EQ(in.left, 1134);
    EXPECT_EQ(in.firstLine, -283);
    EXPECT_EQ(in.spaceAfter, 120);
    model().setSelStart(9); // the third paragraph was not selected
    EXPECT_EQ(richtext::paragraphIndents(model()), richtext::ParagraphIndents{});
    // The dialog shows what the paragraph has.
    model().setSelStart(0);
    ParagraphDialog again(model());
    EXPECT_EQ(again.alignment->currentIndex(), 3);
    EXPECT_DOUBLE_EQ(again.left->value(), 2.0);
}

TEST_F(RichTextViewDialogs, CharacterDialogChangesOnlyWhatWasChanged)
{
    model().setText(QStringLiteral("uno due"));
    select(0, 3);
    model().setFontBold(1);
    select(0, 7);
    CharacterDialog dialog(model());
    EXPECT_EQ(dialog.bold->checkState(), Qt::PartiallyChecked);
    dialog.size->setValue(14);
    dialog.italic->setChecked(true);
    dialog.apply();
    EXPECT_EQ(model().fontBold(), 2);
    EXPECT_EQ(model().fontItalic(), 1);
    EXPECT_EQ(model().fontSize(), 14);
}

TEST_F(RichTextViewDialogs, TableDialogInsertsAndThenFormatsTheTable)
{
    model().setText(QStringLiteral("prima"));
    model().setSelStart(5);
    TableDialog insert(model());
    ASSERT_TRUE(insert.inserting());
    insert.rows->setValue(3);
    insert.columns->setValue(4);
    const int id = insert.apply();
    ASSERT_GT(id, 0);
    EXPECT_EQ(model().tableRows(id), 3);
    EXPECT_EQ(model().tableColumns(id), 4);
    model().setSelStart(model().cellStart(id, 2, 2) - 1);
    TableDialog format(model());
    ASSERT_FALSE(format.inserting());
    format.width->setValue(3.0);
    format.borders->setValue(2);
    EXPECT_EQ(format.apply(), id);
    EXPECT_NEAR(model().cellAttribute(id, 3, 4, richtext::CellWidth), 1701, 2);
    EXPECT_EQ(model().cellAttribute(id, 1, 1, richtext::CellBorders), 2);
}

TEST_F(RichTextViewDialogs, ListDialogMakesBulletsAndNumbersAndRemovesThem)
{
    model().setText(QStringLiteral("alfa\r\nbeta"));
    select(0, 6);
    ListDialog bullets(model());
    EXPECT_TRUE(bullets.none->isChecked());
    bullets.bullets->setChecked(true);
    bullets.apply();
    EXPECT_EQ(model().text(), QStringLiteral("\u2022\talfa\r\n\u2022\tbeta"));
    select(0, model().textLength());
    ListDialog numbers(model());
    EXPECT_TRUE(numbers.bullets->isChecked());
    numbers.numbers->setChecked(true);
    numbers.apply();
    EXPECT_EQ(model().text(), QStringLiteral("1.\talfa\r\n2.\tbeta"));
    EXPECT_EQ(richtext::paragraphIndents(model()).left, richtext::kListIndent);
    select(0, model().textLength());
    ListDialog none(model());
    none.none->setChecked(true);
    none.apply();
    EXPECT_EQ(model().text(), QStringLiteral("alfa\r\nbeta"));
    EXPECT_EQ(richtext::paragraphIndents(model()), richtext::ParagraphIndents{});
}

TEST_F(RichTextViewDialogs, TabsDialogEditsTheStopsOfTheParagraph)
{
    model().setText(QStringLiteral("a\tb\tc"));
    TabsDialog dialog(model());
    EXPECT_TRUE(dialog.stops().isEmpty());
    dialog.position->setValue(5.0);
    dialog.type->setCurrentIndex(1); // right
    dialog.setStop();
    dialog.position->setValue(2.0);
    dialog.type->setCurrentIndex(0);
    dialog.setStop();
    dialog.position->setValue(2.0);
    dialog.type->setCurrentIndex(2); // same place: replaced, centred
    dialog.setStop();
    ASSERT_EQ(dialog.stops().size(), 2);
    dialog.apply();
    model().setTabCurrent(1);
    EXPECT_NEAR(model().tabPos(), 1134, 15);
    EXPECT_EQ(model().tabType(), 3);
    model().setTabCurrent(2);
    EXPECT_NEAR(model().tabPos(), 2835, 15);
    EXPECT_EQ(model().tabType(), 2);
    TabsDialog clear(model());
    EXPECT_EQ(clear.stops().size(), 2);
    clear.clearAll();
    clear.apply();
    model().setTabCurrent(1);
    EXPECT_EQ(model().tabPos(), 0);
}

TEST_F(RichTextViewDialogs, DialogsOpenByNumberAndCancelChangesNothing)
{
    model().setText(QStringLiteral("testo"));
    for (int id : {84, 85, 114, 156, 173}) {
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                static_cast<QDialog*>(w)->reject();
        });
        EXPECT_FALSE(control->showDialog(id)) << id;
    }
    EXPECT_EQ(model().text(), QStringLiteral("testo"));
    EXPECT_FALSE(control->showDialog(999));
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ASSERT_EQ(d->objectName(), QStringLiteral("TableDialog"));
            d->accept();
        }
    });
    EXPECT_TRUE(control->showDialog(114));
    EXPECT_EQ(model().document().body()->rootFrame()->childFrames().size(), 1);
}

TEST_F(RichTextViewDialogs, DialogsConfirmedUnchangedLeaveTheTextAsItWas)
{
    // Arial (stood in for by another font here), two paragraphs that differ,
    // tab stops, a numbered list and a table of two widths.
    ASSERT_TRUE(model().loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                                "\\pard\\li283\\fi-283\\tx283\\tx2000\\f0\\fs22 1.\\tab prima\\tab voce\\par"
                                "\\pard\\li567\\qj\\sl-300\\slmult0 2.\\tab seconda {\\f1 voce}\\par"
                                "\\pard fine\\par}",
                                false));
    const int table = model().insertTable(1, 2, model().textLength(), 0);
    ASSERT_TRUE(model().setCellAttribute(table, 0, 1, richtext::CellWidth, 1000));
    const QByteArray before = model().rtf();
    const int second = model().document().body()->find(QStringLiteral("2.")).selectionStart();
    const int cell = model().cellStart(table, 1, 2) - 1;
    const struct {
        int dialog;
        int from;
        int length;
    } cases[] = {{85, 0, 10}, {84, 0, cell - 1}, {173, 0, cell - 1}, {156, second, 5}, {114, cell, 0}};
    select(0, 10);
    EXPECT_EQ(CharacterDialog(model()).font->currentText(), QStringLiteral("Arial")) << "the text's own name";
    for (const auto& c : cases) {
        select(c.from, c.length);
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        EXPECT_TRUE(control->showDialog(c.dialog)) << c.dialog;
        EXPECT_EQ(model().rtf().toStdString(), before.toStdString()) << c.dialog;
    }
}

TEST_F(RichTextViewDialogs, PrintingDrawsThePagesOfTheSharedRenderer)
{
    model().setText(QStringLiteral("pagina uno\fpagina due"));
    ASSERT_EQ(model().currentPages(), 2);
    QImage page(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        control->printPage(painter, 2);
    }
    // Ink only inside the text area below the top margin.
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                ++inked;
                EXPECT_GE(y, 1134 / 15);
                EXPECT_GE(x, 907 / 15 - 1);
            }
    EXPECT_GT(inked, 20);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    ASSERT_TRUE(control->print(printer));
    QFile pdf(dir.filePath(QStringLiteral("out.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}
