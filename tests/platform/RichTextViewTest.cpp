#include "RichTextViewFixture.h"

#include "richtext/PageLayout.h"
#include "richtext/ParagraphExtras.h"
#include "ui/ScriptedDialogs.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>

using RichTextView = RichTextViewFixture;

TEST_F(RichTextView, TypingEditsTheModelAndUndoRedoWork)
{
    type(QStringLiteral("Città è bella"));
    EXPECT_EQ(model().text(), QStringLiteral("Città è bella"));
    QTest::keyClick(control, Qt::Key_Return);
    type(QStringLiteral("più"));
    QTest::keyClick(control, Qt::Key_Backspace);
    EXPECT_EQ(model().text(), QStringLiteral("Città è bella\r\npi"));
    EXPECT_EQ(model().selStart(), model().textLength());
    QTest::keyClick(control, Qt::Key_Home);
    QTest::keyClick(control, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(model().selText(), QStringLiteral("p"));
    QTest::keyClick(control, Qt::Key_Delete);
    EXPECT_EQ(model().text(), QStringLiteral("Città è bella\r\ni"));
    QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model().text(), QStringLiteral("Città è bella\r\npi"));
    QTest::keyClick(control, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(model().text(), QStringLiteral("Città è bella\r\ni"));
}

TEST_F(RichTextView, OverwriteReplacesCharactersAndShowsInTheStatusBar)
{
    model().setText(QStringLiteral("abcdef"));
    model().setSelStart(1);
    EXPECT_EQ(status->modeText(), QStringLiteral("INS"));
    QTest::keyClick(control, Qt::Key_Insert);
    EXPECT_EQ(status->modeText(), QStringLiteral("SSC"));
    type(QStringLiteral("XY"));
    EXPECT_EQ(model().text(), QStringLiteral("aXYdef"));
    model().setSelStart(6);
    type(QStringLiteral("Z")); // at the end nothing is overwritten
    EXPECT_EQ(model().text(), QStringLiteral("aXYdefZ"));
}

TEST_F(RichTextView, BoldButtonFormatsTheSelectionAndReadsMixed)
{
    model().setText(QStringLiteral("uno due tre"));
    select(4, 3);
    EXPECT_EQ(model().fontBold(), 0);
    QTest::mouseClick(button("bold"), Qt::LeftButton);
    EXPECT_EQ(model().fontBold(), 1);
    EXPECT_TRUE(button("bold")->isChecked());
    select(0, 7);
    EXPECT_EQ(model().fontBold(), 2);
    EXPECT_FALSE(button("bold")->isChecked());
    QTest::mouseClick(button("bold"), Qt::LeftButton); // mixed becomes bold
    EXPECT_EQ(model().fontBold(), 1);
    QTest::mouseClick(button("bold"), Qt::LeftButton);
    EXPECT_EQ(model().fontBold(), 0);
    select(4, 3);
    EXPECT_EQ(model().fontBold(), 0);
}

TEST_F(RichTextView, StyleChosenAtTheCaretAppliesToWhatIsTypedNext)
{
    type(QStringLiteral("a "));
    QTest::mouseClick(button("italic"), Qt::LeftButton);
    type(QStringLiteral("corsivo"));
    select(2, 7);
    EXPECT_EQ(model().fontItalic(), 1);
    select(0, 2);
    EXPECT_EQ(model().fontItalic(), 0);
}

TEST_F(RichTextView, AlignmentAndListButtons)
{
    model().setText(QStringLiteral("primo\r\nsecondo"));
    select(0, 9);
    QTest::mouseClick(button("alignCenter"), Qt::LeftButton);
    EXPECT_EQ(model().alignment(), 2);
    QTest::mouseClick(button("numbering"), Qt::LeftButton);
    EXPECT_EQ(model().text(), QStringLiteral("1.\tprimo\r\n2.\tsecondo"));
    EXPECT_EQ(richtext::listKind(model()), richtext::ListNumbered);
    EXPECT_EQ(richtext::paragraphIndents(model()).left, richtext::kListIndent);
    QTest::mouseClick(button("numbering"), Qt::LeftButton);
    EXPECT_EQ(model().text(), QStringLiteral("primo\r\nsecondo"));
    EXPECT_EQ(richtext::paragraphIndents(model()).left, 0);
    QTest::mouseClick(button("indentMore"), Qt::LeftButton);
    EXPECT_EQ(richtext::paragraphIndents(model()).left, richtext::kListIndent);
}

TEST_F(RichTextView, ReadOnlyControlChangesNothing)
{
    model().setText(QStringLiteral("fisso"));
    control->setEditMode(2);
    model().setSelStart(5);
    type(QStringLiteral("abc"));
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Return), int(Qt::Key_Tab)})
        QTest::keyClick(control, Qt::Key(key));
    QGuiApplication::clipboard()->setText(QStringLiteral("incollato"));
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(model().selText(), QStringLiteral("fisso")); // moving and selecting still work
    QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model().text(), QStringLiteral("fisso"));
    EXPECT_FALSE(button("bold")->isEnabled());
    EXPECT_FALSE(control->showDialog(84));
    EXPECT_FALSE(control->clip(3));
    EXPECT_TRUE(control->clip(2)); // copying is allowed
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("fisso"));
    control->setEditMode(0);
    EXPECT_TRUE(button("bold")->isEnabled());
}

TEST_F(RichTextView, BarsFollowTheControlsEnabledState)
{
    control->setEnabled(false);
    EXPECT_FALSE(button("italic")->isEnabled());
    control->setEnabled(true);
    EXPECT_TRUE(button("italic")->isEnabled());
}

TEST_F(RichTextView, FocusOutFiresOnceAndFocusInOnce)
{
    control->setFocus(Qt::OtherFocusReason);
    QSignalSpy enter(control, &richtext::TTXTextControl::OnEnter);
    QSignalSpy exit(control, &richtext::TTXTextControl::OnExit);
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(exit.count(), 1);
    other->setFocus(Qt::MouseFocusReason);
    other->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(exit.count(), 1);
    control->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(RichTextView, PasteOfBrokenRichTextFallsBackToPlainTextAndStaysUsable)
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 {{{ rotto\\'zz"));
    mime->setText(QStringLiteral("semplice"));
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model().text(), QStringLiteral("semplice"));
    type(QStringLiteral(" ok"));
    EXPECT_EQ(model().text(), QStringLiteral("semplice ok"));
}

TEST_F(RichTextView, CutAndPasteRichTextKeepsTheFormat)
{
    model().setText(QStringLiteral("uno due"));
    select(4, 3);
    model().setFontBold(1);
    QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(model().text(), QStringLiteral("uno "));
    model().setSelStart(0);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(model().text().startsWith(QStringLiteral("due")));
    select(0, 3);
    EXPECT_EQ(model().fontBold(), 1);
}

TEST_F(RichTextView, LoadingBrokenRtfLeavesTheControlUsable)
{
    model().setText(QStringLiteral("prima"));
    EXPECT_FALSE(model().loadRtf(QByteArray("{\\rtf1 {\\b aperto\\'g0}}"), false));
    control->refresh();
    model().setSelStart(5);
    type(QStringLiteral("!"));
    EXPECT_EQ(model().text(), QStringLiteral("prima!"));
}

TEST_F(RichTextView, TabMovesBetweenTableCells)
{
    model().setText(QStringLiteral("x"));
    const int id = model().insertTable(2, 2, 0);
    ASSERT_GT(id, 0);
    model().setSelStart(model().cellStart(id, 1, 1) - 1);
    type(QStringLiteral("a"));
    QTest::keyClick(control, Qt::Key_Tab);
    type(QStringLiteral("b"));
    QTest::keyClick(control, Qt::Key_Tab);
    type(QStringLiteral("c"));
    EXPECT_EQ(model().cellText(id, 1, 1), QStringLiteral("a"));
    EXPECT_EQ(model().cellText(id, 1, 2), QStringLiteral("b"));
    EXPECT_EQ(model().cellText(id, 2, 1), QStringLiteral("c"));
}

TEST_F(RichTextView, StatusBarShowsPageLineAndColumn)
{
    type(QStringLiteral("abc"));
    EXPECT_EQ(status->lineText(), QStringLiteral("Riga 1"));
    EXPECT_EQ(status->columnText(), QStringLiteral("Colonna 4"));
    EXPECT_EQ(status->pageText(), QStringLiteral("Pagina 1 di 1"));
    model().setSelText(QStringLiteral("\fnuova"));
    control->notifyCaret();
    EXPECT_EQ(status->pageText(), QStringLiteral("Pagina 2 di 2"));
    EXPECT_EQ(status->lineText(), QStringLiteral("Riga 2"));
}

TEST_F(RichTextView, FooterOpensForEditingAndIsLeftAgain)
{
    model().setText(QStringLiteral("corpo"));
    QSignalSpy activated(control, &richtext::TTXTextControl::OnHeaderFooterActivated);
    // A double click low on the first page, inside the bottom margin.
    const richtext::PageSetup& ps = model().document().page;
    const double s = control->scale();
    const QPoint inFooter(int(control->textLeft() + 50), int(16 + (ps.paperHeight - ps.marginBottom / 2) * s));
    QTest::mouseDClick(control->viewport(), Qt::LeftButton, {}, inFooter);
    ASSERT_TRUE(model().editingFooter());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 4);
    type(QStringLiteral("Pagina"));
    EXPECT_EQ(model().document().footer()->toPlainText(), QStringLiteral("Pagina"));
    EXPECT_EQ(model().document().body()->toPlainText(), QStringLiteral("corpo"));
    // A click in the body leaves the footer.
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, QPoint(int(control->textLeft() + 5), int(16 + 2000 * s)));
    EXPECT_FALSE(model().editingFooter());
    EXPECT_EQ(activated.count(), 2);
    type(QStringLiteral("!"));
    EXPECT_EQ(model().document().footer()->toPlainText(), QStringLiteral("Pagina"));
    EXPECT_TRUE(model().document().body()->toPlainText().contains(QLatin1Char('!')));
}

TEST_F(RichTextView, ClickPlacesTheCaretAndZoomKeepsItsPlace)
{
    model().setText(QStringLiteral("abcdefghij"));
    for (int zoom : {50, 100, 200}) {
        control->setZoomFactor(zoom);
        const double s = control->scale();
        model().setSelStart(0);
        // The text starts at the top margin of the first page.
        const double y = 16 + model().document().page.marginTop * s + 60 * s - control->verticalScrollBar()->value();
        QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, QPoint(int(control->textLeft() + 1), int(y)));
        EXPECT_EQ(model().selStart(), 0) << zoom;
    }
    control->setScrollBars(3);
    model().setText(QString(QStringLiteral("riga\r\n")).repeated(200) + QStringLiteral("fine"));
    control->verticalScrollBar()->setValue(control->verticalScrollBar()->maximum());
    EXPECT_GT(model().scrollPosY(), 1440); // the top of the window, in twips of the text
    control->verticalScrollBar()->setValue(0);
    EXPECT_EQ(model().scrollPosY(), 0);
    control->setViewMode(1);
    model().setSelStart(5);
    control->setControlChars(1);
    EXPECT_FALSE(control->grab().isNull());
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, QPoint(int(control->textLeft() + 1), 20));
    EXPECT_EQ(model().selStart(), 0);
}

TEST_F(RichTextView, RulerClickSetsATabStopOfTheParagraphAndDraggingOffRemovesIt)
{
    model().setText(QStringLiteral("a\tb"));
    model().setSelStart(0);
    control->notifyCaret();
    const int x = int(std::lround(ruler->xOf(2835)));
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(x, 12));
    model().setTabCurrent(1);
    EXPECT_NEAR(model().tabPos(), 2835, 60);
    EXPECT_EQ(model().tabType(), 1);
    model().setTabCurrent(2);
    EXPECT_EQ(model().tabPos(), 0);
    // Drag the stop along the ruler to 8 cm.
    const int x8 = int(std::lround(ruler->xOf(4535)));
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(x, 18));
    QTest::mouseMove(ruler, QPoint(x8, 18));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(x8, 18));
    model().setTabCurrent(1);
    EXPECT_NEAR(model().tabPos(), 4535, 60);
    // And off the ruler.
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(x8, 18));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(x8, 200));
    EXPECT_EQ(model().tabPos(), 0);
}

TEST_F(RichTextView, RulerDragMovesTheLeftIndent)
{
    model().setText(QStringLiteral("rientro"));
    const int from = int(std::lround(ruler->xOf(0)));
    const int to = int(std::lround(ruler->xOf(1134)));
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(from, ruler->height() - 3));
    QTest::mouseMove(ruler, QPoint(to, ruler->height() - 3));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(to, ruler->height() - 3));
    EXPECT_NEAR(richtext::paragraphIndents(model()).left, 1134, 60);
}

TEST_F(RichTextView, AnyPastedOrLoadedContentLeavesTheControlUsable)
{
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("{"),
        QByteArray("}"),
        QByteArray("{\\rtf1"),
        QByteArray("{\\rtf1 \\bin99999999 x}"),
        QByteArray(2000, '{') + QByteArray(2000, '}'),
        QByteArray("{\\rtf1 {\\footer piede}{\\*\\ignoto x}\\trowd\\cellx100 a\\cell}"),
        QByteArray("\x00\x01\x02\xff\xfe garbage", 17),
    };
    QSignalSpy keys(control, &richtext::TTXTextControl::OnKeyDown);
    int typed = 0;
    for (const QByteArray& input : inputs) {
        model().loadRtf(input, false);
        control->refresh();
        model().loadRtf(input, true);
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/rtf"), input);
        mime->setText(QString::fromLatin1(input.left(50)) + QStringLiteral("\f\t\r\n"));
        QGuiApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_End, Qt::ControlModifier);
        type(QStringLiteral("ok"));
        typed += 6; // QTest presses Control before each of the two shortcuts
        EXPECT_TRUE(model().text().endsWith(QStringLiteral("ok"))) << input.left(20).toStdString();
        EXPECT_FALSE(control->grab().isNull());
    }
    EXPECT_EQ(keys.count(), typed);
    EXPECT_EQ(keys.last().at(0).toInt(), int(Qt::Key_K));
}
