#include "Ribbon.h"

#include "MenuSection.h"
#include "TestiComponenti.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

bool hasMenu(const QAction* action)
{
    return action && action->menu<QMenu*>() != nullptr;
}

} // namespace

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent)
    : QFrame(parent)
    , m_caption(caption)
{
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setSpacing(2);
    outer->addLayout(m_row, 1);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignHCenter);
    label->setObjectName(QStringLiteral("ribbonGroupCaption"));
    label->setStyleSheet(QStringLiteral("color: #606060;"));
    outer->addWidget(label);
}

QToolButton* RibbonGroup::makeButton(QAction* action, bool large)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    if (hasMenu(action))
        button->setPopupMode(QToolButton::InstantPopup);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setMinimumWidth(56);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // A tool button follows its action's state but not its visibility.
    button->setVisible(action->isVisible());
    connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
    m_buttons.append(button);
    return button;
}

QToolButton* RibbonGroup::addLargeButton(QAction* action)
{
    auto* button = makeButton(action, true);
    m_row->addWidget(button);
    m_smallColumn = nullptr; // small buttons after a large one start a new column
    return button;
}

QToolButton* RibbonGroup::addSmallButton(QAction* action)
{
    if (!m_smallColumn || m_smallCount == 3) {
        m_smallColumn = new QGridLayout;
        m_smallColumn->setSpacing(0);
        m_smallColumn->setRowStretch(3, 1);
        m_row->addLayout(m_smallColumn);
        m_smallCount = 0;
    }
    auto* button = makeButton(action, false);
    m_smallColumn->addWidget(button, m_smallCount++, 0);
    return button;
}

RibbonTab::RibbonTab(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(0);
    m_row->addStretch(1);
}

RibbonGroup* RibbonTab::addGroup(const QString& caption)
{
    auto* group = new RibbonGroup(caption, this);
    if (!m_groups.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        m_row->insertWidget(m_row->count() - 1, line);
    }
    m_row->insertWidget(m_row->count() - 1, group);
    m_groups.append(group);
    return group;
}

Ribbon::Ribbon(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_quickAccess = new QToolBar(this);
    m_quickAccess->setObjectName(QStringLiteral("quickAccessBar"));
    m_quickAccess->setIconSize(QSize(16, 16));
    m_quickAccess->setToolButtonStyle(Qt::ToolButtonIconOnly);
    outer->addWidget(m_quickAccess);

    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(0, 0, 0, 0);
    tabsRow->setSpacing(0);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("applicationButton"));
    m_appButton->setText(QStringLiteral("FILE"));
    m_appButton->setStyleSheet(QStringLiteral(
        "QToolButton { background: #2b579a; color: white; font-weight: bold; padding: 4px 16px; border: none; }"
        "QToolButton:hover { background: #3c6aad; }"));
    connect(m_appButton, &QToolButton::clicked, this, &Ribbon::applicationButtonClicked);
    tabsRow->addWidget(m_appButton);
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    tabsRow->addWidget(m_tabBar);
    tabsRow->addStretch(1);
    outer->addLayout(tabsRow);

    m_pages = new QStackedWidget(this);
    m_pages->setFixedHeight(96);
    outer->addWidget(m_pages);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = createDisplayOptionsMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(pos));
    });
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_pages->setCurrentIndex(index);
        emit currentTabChanged(index);
    });
}

void Ribbon::setApplicationButtonText(const QString& text)
{
    m_appButton->setText(text);
}

RibbonTab* Ribbon::addTab(const QString& caption)
{
    auto* page = new RibbonTab(caption, m_pages);
    m_pages->addWidget(page);
    m_tabs.append(page);
    m_tabBar->addTab(caption);
    return page;
}

int Ribbon::currentTab() const
{
    return m_tabBar->currentIndex();
}

QString Ribbon::currentTabCaption() const
{
    const int index = currentTab();
    return index >= 0 ? m_tabs.at(index)->caption() : QString();
}

void Ribbon::setCurrentTab(int index)
{
    if (index >= 0 && index < m_tabs.size())
        m_tabBar->setCurrentIndex(index);
}

bool Ribbon::setCurrentTab(const QString& caption)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i)->caption() == caption) {
            setCurrentTab(i);
            return true;
        }
    }
    return false;
}

QToolButton* Ribbon::addQuickAccess(QAction* action)
{
    m_quickAccess->addAction(action);
    auto* button = qobject_cast<QToolButton*>(m_quickAccess->widgetForAction(action));
    if (button && hasMenu(action))
        button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

void Ribbon::setDisplayMode(DisplayMode mode)
{
    m_mode = mode;
    m_tabBar->setVisible(mode != DisplayMode::AutoHide);
    m_pages->setVisible(mode == DisplayMode::TabsAndCommands);
}

QMenu* Ribbon::createDisplayOptionsMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setTitle(testoComponente(QStringLiteral("Ribbon Display Options")));
    menu->setToolTipsVisible(true);
    addSection(menu, menu->title());
    const struct {
        DisplayMode mode;
        const char* caption;
        const char* hint;
    } options[] = {
        {DisplayMode::AutoHide, "Auto-hide Ribbon", "Hide the Ribbon. Click at the top of the application to show it."},
        {DisplayMode::Tabs, "Show Tabs", "Show Ribbon tabs only. Click a tab to show the commands."},
        {DisplayMode::TabsAndCommands, "Show Tabs and Commands", "Show Ribbon tabs and commands all the time."},
    };
    for (const auto& option : options) {
        QAction* action = menu->addAction(testoComponente(QString::fromLatin1(option.caption)));
        action->setToolTip(testoComponente(QString::fromLatin1(option.hint)));
        action->setStatusTip(action->toolTip());
        action->setCheckable(true);
        action->setChecked(m_mode == option.mode);
        const DisplayMode mode = option.mode;
        connect(action, &QAction::triggered, this, [this, mode] { setDisplayMode(mode); });
    }
    return menu;
}

QList<QToolButton*> Ribbon::buttonsFor(const QAction* action) const
{
    QList<QToolButton*> found;
    for (const RibbonTab* tab : m_tabs)
        for (const RibbonGroup* group : tab->groups())
            for (QToolButton* button : group->buttons())
                if (button->defaultAction() == action)
                    found.append(button);
    return found;
}

} // namespace ui
