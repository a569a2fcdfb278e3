#include "ui/Backstage.h"
#include "ui/MenuSection.h"
#include "ui/Ribbon.h"
#include "ui/TestiComponenti.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The arguments of every emission of a signal, as integers.
struct Spia {
    QList<QList<int>> volte;
    int count() const { return int(volte.size()); }
    template <typename Sender, typename... Args>
    Spia(Sender* sender, void (Sender::*signal)(Args...))
    {
        QObject::connect(sender, signal, [this](Args... args) { volte.append(QList<int>{int(args)...}); });
    }
};

TEST(Ribbon, ButtonsFollowTheirActionsAndMenus)
{
    ui::Ribbon ribbon;
    QAction taglia(QStringLiteral("&Taglia"));
    QMenu trova(QStringLiteral("Trova"));
    trova.addAction(QStringLiteral("Trova il prossimo"));
    ui::RibbonTab* home = ribbon.addTab(QStringLiteral("HOME"));
    ribbon.addTab(QStringLiteral("Strumenti"));
    ui::RibbonGroup* gruppo = home->addGroup(QStringLiteral("Modifica"));
    QToolButton* grande = gruppo->addLargeButton(trova.menuAction());
    QToolButton* piccolo = gruppo->addSmallButton(&taglia);
    ribbon.show();

    EXPECT_EQ(grande->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(grande->defaultAction()->menu<QMenu*>(), &trova);
    EXPECT_EQ(piccolo->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    trova.menuAction()->setEnabled(false);
    taglia.setEnabled(false);
    EXPECT_FALSE(grande->isEnabled());
    EXPECT_FALSE(piccolo->isEnabled());
    taglia.setVisible(false);
    EXPECT_FALSE(piccolo->isVisible());
    taglia.setVisible(true);
    EXPECT_TRUE(piccolo->isVisible());
    EXPECT_EQ(ribbon.buttonsFor(&taglia), QList<QToolButton*>{piccolo});
}

TEST(Ribbon, TabsAreChosenByCaptionAndTheApplicationButtonReports)
{
    ui::Ribbon ribbon;
    ribbon.addTab(QStringLiteral("HOME"));
    ribbon.addTab(QStringLiteral("Strumenti"));
    ribbon.addTab(QStringLiteral("Help"));
    EXPECT_TRUE(ribbon.setCurrentTab(QStringLiteral("Help")));
    EXPECT_EQ(ribbon.currentTabCaption(), "Help");
    EXPECT_FALSE(ribbon.setCurrentTab(QStringLiteral("Assente")));
    EXPECT_EQ(ribbon.currentTab(), 2);
    Spia premuto(&ribbon, &ui::Ribbon::applicationButtonClicked);
    ribbon.setApplicationButtonText(QStringLiteral("FILE"));
    EXPECT_EQ(ribbon.applicationButton()->text(), "FILE");
    ribbon.applicationButton()->click();
    EXPECT_EQ(premuto.count(), 1);
}

TEST(Ribbon, DisplayOptionsUseTheReplacedTexts)
{
    ui::sostituisciTestoComponente(QStringLiteral("Show Tabs"), QStringLiteral("Mostra schede"));
    ui::Ribbon ribbon;
    std::unique_ptr<QMenu> menu(ribbon.createDisplayOptionsMenu(nullptr));
    QStringList testi;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            testi << a->text();
    EXPECT_TRUE(testi.contains("Mostra schede"));
    EXPECT_TRUE(testi.contains("Auto-hide Ribbon"));
    EXPECT_EQ(ui::testoComponente(QStringLiteral("Nessuna sostituzione")), "Nessuna sostituzione");
}

TEST(Backstage, CommandTabsReportClicksWithoutLeavingThePage)
{
    QWidget finestra;
    finestra.resize(800, 600);
    ui::BackstageView view(&finestra);
    const int nuovo = view.addTab(QStringLiteral("Nuovo"), QStringLiteral("Nuovo documento"));
    const int apri = view.addTab(QStringLiteral("Apri"), QStringLiteral("Apri documento"));
    const int salva = view.addTab(QStringLiteral("Salva"), QString(), false);
    EXPECT_EQ(view.activeTab(), nuovo);
    Spia cliccate(&view, &ui::BackstageView::tabClicked);
    view.clickTab(apri);
    view.clickTab(salva);
    EXPECT_EQ(view.activeTab(), apri);
    ASSERT_EQ(cliccate.count(), 2);
    EXPECT_EQ(cliccate.volte.at(1).at(0), salva);

    view.setTabEnabled(salva, false);
    view.clickTab(salva);
    EXPECT_EQ(cliccate.count(), 2);
    view.setTabCaption(salva, QStringLiteral("Esci"));
    EXPECT_EQ(view.tabIndex(QStringLiteral("Esci")), salva);

    Spia aperta(&view, &ui::BackstageView::aboutToPopup);
    Spia chiusa(&view, &ui::BackstageView::closed);
    finestra.show();
    view.popup();
    EXPECT_EQ(aperta.count(), 1);
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(view.geometry(), finestra.rect());
    view.closeView();
    view.closeView();
    EXPECT_EQ(chiusa.count(), 1);
}

TEST(Backstage, GalleryGroupsItemsAndSelection)
{
    ui::Gallery galleria;
    const int g0 = galleria.addGroup(QString(), false);
    const int g1 = galleria.addGroup(QStringLiteral("Funzionalità cloud"));
    galleria.addItem(g0, {QStringLiteral("Documenti recenti"), QStringLiteral("hint"), QString(), QIcon(), 0});
    galleria.addItem(g1, {QStringLiteral("Dropbox"), QString(), QStringLiteral("a » b"), QIcon(), 7});
    galleria.addItem(g1, {QStringLiteral("Spazio FTP"), QString(), QString(), QIcon(), 0});
    EXPECT_EQ(galleria.groupCaption(g1), "Funzionalità cloud");
    EXPECT_EQ(galleria.item(g1, 0).tag, 7);
    EXPECT_EQ(galleria.itemButton(g1, 0)->text(), "Dropbox\na » b");
    EXPECT_EQ(galleria.itemButton(g0, 0)->toolTip(), "hint");

    Spia cliccati(&galleria, &ui::Gallery::itemClicked);
    galleria.itemButton(g1, 1)->click();
    ASSERT_EQ(cliccati.count(), 1);
    EXPECT_EQ(cliccati.volte.at(0).at(0), g1);
    EXPECT_EQ(cliccati.volte.at(0).at(1), 1);
    EXPECT_EQ(galleria.selectedGroup(), g1);
    EXPECT_TRUE(galleria.itemButton(g1, 1)->isChecked());
    EXPECT_FALSE(galleria.itemButton(g0, 0)->isChecked());

    // Disabled items and a disabled gallery do not react.
    galleria.itemButton(g1, 0)->setEnabled(false);
    galleria.clickItem(g1, 0);
    galleria.setEnabled(false);
    galleria.clickItem(g0, 0);
    EXPECT_EQ(cliccati.count(), 1);
    galleria.setEnabled(true);

    galleria.clearGroup(g1);
    EXPECT_EQ(galleria.itemCount(g1), 0);
    EXPECT_EQ(galleria.selectedGroup(), -1);
    galleria.clear();
    EXPECT_EQ(galleria.groupCount(), 0);
}

} // namespace

TEST(Ribbon, AMenuSectionTitleLongerThanItsItemsIsNotCut)
{
    QMenu menu;
    const QString titolo = QStringLiteral("Capitolati speciali d'appalto opere private");
    ui::addSection(&menu, titolo);
    menu.addAction(QStringLiteral("Opere private ..."));
    menu.popup(QPoint(0, 0));
    EXPECT_GT(menu.width(), menu.fontMetrics().horizontalAdvance(titolo));
    menu.hide();
}
