/*
 * Tests how WizardControl moves between pages. Next and Back skip pages hidden with
 * setPageVisible, and the title and description labels follow the active page. Back is disabled on
 * the first visible page and Next on the last. The onButtonClick hook sees every press and can
 * mark it handled. The tests also check that hiding the active page, or asking for a hidden one,
 * always leaves a visible page showing.
 */
#include "ui/WizardControl.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using ui::WizardButton;
using ui::WizardControl;

TEST(WizardControl, NavigationSkipsHiddenPagesAndTheHookCanKeepThePage)
{
    WizardControl w;
    QWidget* pagine[4];
    for (int i = 0; i < 4; ++i)
        w.addPage(pagine[i] = new QLabel(QString::number(i)), QStringLiteral("T%1").arg(i), QStringLiteral("D%1").arg(i));
    // Hiding page 1 makes the visible order 0, 2, 3.
    w.setPageVisible(pagine[1], false);
    EXPECT_EQ(w.activePage(), pagine[0]);
    EXPECT_FALSE(w.button(WizardButton::Back)->isEnabled());
    EXPECT_EQ(w.button(WizardButton::Next)->text(), QStringLiteral("A&vanti"));
    w.press(WizardButton::Next);
    EXPECT_EQ(w.activePage(), pagine[2]);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("WizardTitle"))->text(), QStringLiteral("T2"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("WizardDescription"))->text(), QStringLiteral("D2"));
    // From page 2, Next reaches page 3, the last visible page.
    w.press(WizardButton::Next);
    EXPECT_FALSE(w.button(WizardButton::Next)->isEnabled()) << "last visible page";
    // The two Backs go from 3 to 2 and then to 0, skipping the hidden page 1.
    w.press(WizardButton::Back);
    w.press(WizardButton::Back);
    EXPECT_EQ(w.activePage(), pagine[0]);

    QList<WizardButton> premuti;
    // The hook marks only Next as handled. Finish and Cancel are left unhandled, and each still
    // emits its signal once.
    w.onButtonClick = [&](WizardButton b, bool& gestito) {
        premuti << b;
        gestito = b == WizardButton::Next;
    };
    int fine = 0, annulla = 0;
    QObject::connect(&w, &WizardControl::finished, [&] { ++fine; });
    QObject::connect(&w, &WizardControl::cancelled, [&] { ++annulla; });
    // A real click on the button reaches the hook just as press does.
    w.button(WizardButton::Next)->click();
    EXPECT_EQ(w.activePage(), pagine[0]) << "handled keeps the page";
    w.press(WizardButton::Finish);
    w.press(WizardButton::Cancel);
    EXPECT_EQ(premuti, (QList<WizardButton>{WizardButton::Next, WizardButton::Finish, WizardButton::Cancel}));
    EXPECT_EQ(fine, 1);
    EXPECT_EQ(annulla, 1);
}

TEST(WizardControl, HidingTheActivePageMovesToAVisibleOne)
{
    WizardControl w;
    QWidget* a = new QWidget;
    QWidget* b = new QWidget;
    w.addPage(a, QStringLiteral("A"), QString());
    w.addPage(b, QStringLiteral("B"), QString());
    // Hiding the active page a moves to b. Page b is now the only visible page, and so also the
    // first, which keeps Back disabled.
    w.setPageVisible(a, false);
    EXPECT_EQ(w.activePage(), b);
    EXPECT_FALSE(w.button(WizardButton::Back)->isEnabled());
    w.setActivePage(a);
    EXPECT_EQ(w.activePage(), b) << "a hidden page is never shown";
}
