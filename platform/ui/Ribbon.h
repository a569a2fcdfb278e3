#pragma once
// The ribbon: an application button, a quick-access bar and tabs of groups of
// large and small tool buttons. Buttons show actions; a button whose action
// carries a menu drops that menu down, and follows the menu action's enabled
// and visible state.

#include <QFrame>
#include <QList>
#include <QString>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

namespace ui {

class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    explicit RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    // A tall button with its icon above the text.
    QToolButton* addLargeButton(QAction* action);
    // Small buttons stack three to a column.
    QToolButton* addSmallButton(QAction* action);
    QList<QToolButton*> buttons() const { return m_buttons; }

private:
    QToolButton* makeButton(QAction* action, bool large);

    QString m_caption;
    QHBoxLayout* m_row = nullptr;
    QGridLayout* m_smallColumn = nullptr;
    int m_smallCount = 0;
    QList<QToolButton*> m_buttons;
};

class RibbonTab : public QWidget {
    Q_OBJECT
public:
    explicit RibbonTab(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    RibbonGroup* addGroup(const QString& caption);
    QList<RibbonGroup*> groups() const { return m_groups; }

private:
    QString m_caption;
    QHBoxLayout* m_row = nullptr;
    QList<RibbonGroup*> m_groups;
};

class Ribbon : public QFrame {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    void setApplicationButtonText(const QString& text);
    QToolButton* applicationButton() const { return m_appButton; }

    RibbonTab* addTab(const QString& caption);
    int tabCount() const { return m_tabs.size(); }
    RibbonTab* tab(int index) const { return m_tabs.value(index); }
    int currentTab() const;
    QString currentTabCaption() const;
    void setCurrentTab(int index);
    // Selects the tab with this caption; false when there is none.
    bool setCurrentTab(const QString& caption);

    QToolBar* quickAccessBar() const { return m_quickAccess; }
    // Adds an action (or, when it carries a menu, a drop-down) to the quick-access bar.
    QToolButton* addQuickAccess(QAction* action);

    // Every button of every tab that shows this action.
    QList<QToolButton*> buttonsFor(const QAction* action) const;

    // What the ribbon shows: nothing but the top row, the tabs, or tabs and commands.
    enum class DisplayMode { AutoHide, Tabs, TabsAndCommands };
    DisplayMode displayMode() const { return m_mode; }
    void setDisplayMode(DisplayMode mode);
    // The display options menu, in the current wording of its texts.
    QMenu* createDisplayOptionsMenu(QWidget* parent);

signals:
    void applicationButtonClicked();
    void currentTabChanged(int index);

private:
    QToolButton* m_appButton = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QToolBar* m_quickAccess = nullptr;
    QList<RibbonTab*> m_tabs;
    DisplayMode m_mode = DisplayMode::TabsAndCommands;
};

} // namespace ui
