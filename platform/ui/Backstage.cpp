/*
 * Builds the backstage page and its galleries out of Qt widgets and layouts. A Gallery stacks one
 * box per group above a trailing stretch and lays the check buttons of each group out in a grid of
 * m_columns columns. Clicking a button selects it and emits itemClicked. BackstageView keeps a
 * column of tab buttons and a stacked widget with one page per tab that has a page. Galleries are
 * reparented into those pages. While the view is open, an event filter on the parent keeps the
 * view's geometry equal to the parent's.
 */
#include "Backstage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

Gallery::Gallery(QWidget* parent)
    : QFrame(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 0, 8, 0);
    m_layout->setSpacing(8);
    // Groups are inserted in front of this stretch, so they stay packed at the top.
    m_layout->addStretch(1);
}

void Gallery::setColumnCount(int columns)
{
    // Clamping to at least 1 keeps the division and remainder in relayout valid; every existing
    // group is laid out again with the new count.
    m_columns = qMax(1, columns);
    for (int g = 0; g < m_groups.size(); ++g)
        relayout(g);
}

int Gallery::addGroup(const QString& caption, bool showCaption)
{
    Group group;
    group.caption = caption;
    group.showCaption = showCaption;
    group.box = new QWidget(this);
    auto* column = new QVBoxLayout(group.box);
    column->setContentsMargins(0, 0, 0, 0);
    if (showCaption && !caption.isEmpty()) {
        auto* label = new QLabel(caption, group.box);
        label->setStyleSheet(QStringLiteral("font-weight: bold; color: #404040; border-bottom: 1px solid #c0c0c0;"));
        column->addWidget(label);
    }
    group.grid = new QGridLayout;
    group.grid->setSpacing(2);
    column->addLayout(group.grid);
    // count() - 1 is the position of the trailing stretch, so the new group goes last among the
    // groups.
    m_layout->insertWidget(m_layout->count() - 1, group.box);
    m_groups.append(group);
    return m_groups.size() - 1;
}

QString Gallery::groupCaption(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).caption : QString();
}

void Gallery::clear()
{
    // Deleting a group's box also deletes its buttons, since they are its children.
    for (Group& group : m_groups)
        delete group.box;
    m_groups.clear();
    m_selectedGroup = m_selectedIndex = -1;
}

void Gallery::clearGroup(int group)
{
    if (group < 0 || group >= m_groups.size())
        return;
    Group& g = m_groups[group];
    qDeleteAll(g.buttons);
    g.buttons.clear();
    g.items.clear();
    // The selection is reset only when it lay in the cleared group; a selection in another group
    // keeps its indexes.
    if (m_selectedGroup == group)
        m_selectedGroup = m_selectedIndex = -1;
}

int Gallery::addItem(int group, const GalleryItem& item)
{
    if (group < 0 || group >= m_groups.size())
        return -1;
    Group& g = m_groups[group];
    auto* button = new QToolButton(g.box);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumWidth(220);
    button->setIcon(item.image);
    button->setText(item.description.isEmpty() ? item.caption : item.caption + QLatin1Char('\n') + item.description);
    button->setToolTip(item.hint);
    button->setStatusTip(item.hint);
    const int index = g.items.size();
    g.items.append(item);
    g.buttons.append(button);
    // The lambda looks up the button's group and position when it is clicked instead of capturing
    // them, and does nothing if the button is no longer listed.
    connect(button, &QToolButton::clicked, this, [this, button] {
        for (int gi = 0; gi < m_groups.size(); ++gi) {
            const int ii = m_groups.at(gi).buttons.indexOf(button);
            if (ii >= 0) {
                clickItem(gi, ii);
                return;
            }
        }
    });
    relayout(group);
    return index;
}

int Gallery::itemCount(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).items.size() : 0;
}

GalleryItem Gallery::item(int group, int index) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    return m_groups.at(group).items.value(index);
}

QToolButton* Gallery::itemButton(int group, int index) const
{
    if (group < 0 || group >= m_groups.size())
        return nullptr;
    return m_groups.at(group).buttons.value(index);
}

void Gallery::setSelectedItem(int group, int index)
{
    m_selectedGroup = group;
    m_selectedIndex = index;
    for (int gi = 0; gi < m_groups.size(); ++gi)
        for (int ii = 0; ii < m_groups.at(gi).buttons.size(); ++ii)
            m_groups.at(gi).buttons.at(ii)->setChecked(gi == group && ii == index);
}

void Gallery::clickItem(int group, int index)
{
    // An invalid group gives itemCount 0, so the check returns before itemButton could return
    // null.
    if (!isEnabled() || index < 0 || index >= itemCount(group) || !itemButton(group, index)->isEnabled())
        return;
    // Makes the clicked button the only checked one, because setSelectedItem unchecks every other
    // button in every group.
    setSelectedItem(group, index);
    emit itemClicked(group, index);
}

void Gallery::relayout(int group)
{
    Group& g = m_groups[group];
    for (QToolButton* button : g.buttons)
        g.grid->removeWidget(button);
    // Items fill the grid row by row. For example, five items in two columns go to rows 0, 0, 1,
    // 1, 2 and columns 0, 1, 0, 1, 0.
    for (int i = 0; i < g.buttons.size(); ++i)
        g.grid->addWidget(g.buttons.at(i), i / m_columns, i % m_columns);
}

BackstageView::BackstageView(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("BackstageView"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("backstageTabs"));
    column->setFixedWidth(170);
    column->setStyleSheet(QStringLiteral(
        "#backstageTabs { background: #2b579a; }"
        "QToolButton { color: white; border: none; padding: 8px 16px; text-align: left; font-size: 11pt; }"
        "QToolButton:checked { background: #19478a; }"
        "QToolButton:hover { background: #3c6aad; }"
        "QToolButton:disabled { color: #8aa3c8; }"));
    // The column holds the back button, a 12-pixel gap, then the tabs, and ends with a stretch
    // that later tabs are inserted in front of.
    m_tabColumn = new QVBoxLayout(column);
    m_tabColumn->setContentsMargins(0, 8, 0, 8);
    m_tabColumn->setSpacing(0);
    auto* back = new QToolButton(column);
    back->setObjectName(QStringLiteral("backstageBack"));
    back->setText(QStringLiteral("\u2190"));
    connect(back, &QToolButton::clicked, this, &BackstageView::closeView);
    m_tabColumn->addWidget(back);
    m_tabColumn->addSpacing(12);
    m_tabColumn->addStretch(1);
    row->addWidget(column);

    m_pages = new QStackedWidget(this);
    row->addWidget(m_pages, 1);

    // The filter lets the view follow its parent's resizes; the view starts hidden until popup is
    // called.
    if (parent)
        parent->installEventFilter(this);
    hide();
}

int BackstageView::addTab(const QString& caption, const QString& header, bool hasPage)
{
    Tab tab;
    tab.caption = caption;
    tab.hasPage = hasPage;
    tab.button = new QToolButton(this);
    tab.button->setText(caption);
    tab.button->setCheckable(hasPage);
    tab.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int index = m_tabs.size();
    // The index can be captured because tabs are only ever appended, never removed.
    connect(tab.button, &QToolButton::clicked, this, [this, index] { clickTab(index); });
    m_tabColumn->insertWidget(m_tabColumn->count() - 1, tab.button);
    // A command tab gets no page and no gallery layout, so addGallery and setActiveTab ignore it.
    if (hasPage) {
        tab.page = new QWidget(m_pages);
        auto* layout = new QVBoxLayout(tab.page);
        layout->setContentsMargins(24, 16, 24, 16);
        auto* title = new QLabel(header.isEmpty() ? caption : header, tab.page);
        title->setStyleSheet(QStringLiteral("font-size: 20pt; color: #2b579a;"));
        layout->addWidget(title);
        tab.galleries = new QHBoxLayout;
        tab.galleries->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addLayout(tab.galleries, 1);
        m_pages->addWidget(tab.page);
    }
    m_tabs.append(tab);
    // The first tab that has a page becomes active by itself.
    if (m_activeTab < 0 && hasPage)
        setActiveTab(index);
    return index;
}

QString BackstageView::tabCaption(int tab) const
{
    return tab >= 0 && tab < m_tabs.size() ? m_tabs.at(tab).caption : QString();
}

void BackstageView::setTabCaption(int tab, const QString& caption)
{
    if (tab < 0 || tab >= m_tabs.size())
        return;
    m_tabs[tab].caption = caption;
    m_tabs[tab].button->setText(caption);
}

bool BackstageView::isTabEnabled(int tab) const
{
    return tab >= 0 && tab < m_tabs.size() && m_tabs.at(tab).button->isEnabled();
}

void BackstageView::setTabEnabled(int tab, bool enabled)
{
    if (tab >= 0 && tab < m_tabs.size())
        m_tabs[tab].button->setEnabled(enabled);
}

int BackstageView::tabIndex(const QString& caption) const
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).caption == caption)
            return i;
    return -1;
}

void BackstageView::addGallery(int tab, Gallery* gallery)
{
    if (tab < 0 || tab >= m_tabs.size() || !m_tabs.at(tab).hasPage)
        return;
    // The gallery becomes a child of the tab's page and is laid out left to right, top-aligned,
    // after any galleries added before it.
    gallery->setParent(m_tabs.at(tab).page);
    m_tabs[tab].galleries->addWidget(gallery, 0, Qt::AlignTop);
}

void BackstageView::setActiveTab(int tab)
{
    if (tab < 0 || tab >= m_tabs.size() || !m_tabs.at(tab).hasPage)
        return;
    m_activeTab = tab;
    m_pages->setCurrentWidget(m_tabs.at(tab).page);
    // Unchecks every other tab. Command tabs are not checkable, so calling setChecked on them
    // changes nothing.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i).button->setChecked(i == tab);
}

void BackstageView::popup()
{
    emit aboutToPopup();
    // Fits the view to the parent before showing it, because resizes are followed only while the
    // view is visible.
    fitParent();
    show();
    raise();
}

void BackstageView::closeView()
{
    // A second call while the view is hidden emits nothing, so closed is emitted only once for
    // each opening.
    if (!isVisible())
        return;
    hide();
    emit closed();
}

void BackstageView::clickTab(int tab)
{
    if (!isTabEnabled(tab))
        return;
    // A command tab only reports the click and does not change the page.
    if (m_tabs.at(tab).hasPage)
        setActiveTab(tab);
    emit tabClicked(tab);
}

bool BackstageView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on and never swallowed, so the parent still handles its own resize.
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        fitParent();
    return QFrame::eventFilter(watched, event);
}

void BackstageView::fitParent()
{
    if (auto* p = parentWidget())
        setGeometry(p->rect());
}

} // namespace ui
