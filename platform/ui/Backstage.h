#pragma once
// The backstage view: a full-window page opened from the ribbon's application
// button, with a column of tabs on the left and, for each tab that has a page,
// a header and galleries. A tab without a page is a command: clicking it only
// reports the click. Galleries hold groups of items (caption, hint,
// description, image, tag) laid out in columns.

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace ui {

struct GalleryItem {
    QString caption;
    QString hint;
    QString description;
    QIcon image;
    int tag = 0;
};

class Gallery : public QFrame {
    Q_OBJECT
public:
    explicit Gallery(QWidget* parent = nullptr);

    void setColumnCount(int columns);
    int columnCount() const { return m_columns; }

    int addGroup(const QString& caption, bool showCaption = true);
    int groupCount() const { return m_groups.size(); }
    QString groupCaption(int group) const;
    // Removes every group.
    void clear();
    // Removes the items of one group.
    void clearGroup(int group);

    int addItem(int group, const GalleryItem& item);
    int itemCount(int group) const;
    GalleryItem item(int group, int index) const;
    QToolButton* itemButton(int group, int index) const;

    // Marks one item as the selected one (none with -1).
    void setSelectedItem(int group, int index);
    int selectedGroup() const { return m_selectedGroup; }
    int selectedIndex() const { return m_selectedIndex; }

    // Clicks an item as the user would.
    void clickItem(int group, int index);

signals:
    void itemClicked(int group, int index);

private:
    struct Group {
        QString caption;
        bool showCaption = true;
        QWidget* box = nullptr;
        QGridLayout* grid = nullptr;
        QList<GalleryItem> items;
        QList<QToolButton*> buttons;
    };
    void relayout(int group);

    QVBoxLayout* m_layout = nullptr;
    QList<Group> m_groups;
    int m_columns = 1;
    int m_selectedGroup = -1;
    int m_selectedIndex = -1;
};

class BackstageView : public QFrame {
    Q_OBJECT
public:
    explicit BackstageView(QWidget* parent = nullptr);

    // A tab with a page (header shown above the galleries) or, with an empty
    // header and no galleries, a command tab.
    int addTab(const QString& caption, const QString& header = QString(), bool hasPage = true);
    int tabCount() const { return m_tabs.size(); }
    QString tabCaption(int tab) const;
    void setTabCaption(int tab, const QString& caption);
    bool isTabEnabled(int tab) const;
    void setTabEnabled(int tab, bool enabled);
    int tabIndex(const QString& caption) const;

    void addGallery(int tab, Gallery* gallery);

    int activeTab() const { return m_activeTab; }
    void setActiveTab(int tab);

    // Opens the view over its parent (emitting aboutToPopup first) and closes it.
    void popup();
    void closeView();
    bool isOpen() const { return isVisible(); }

    // Clicks a tab as the user would (nothing when it is disabled).
    void clickTab(int tab);

signals:
    void aboutToPopup();
    void tabClicked(int tab);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tab {
        QString caption;
        bool hasPage = true;
        QToolButton* button = nullptr;
        QWidget* page = nullptr;
        QHBoxLayout* galleries = nullptr;
    };
    void fitParent();

    QVBoxLayout* m_tabColumn = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<Tab> m_tabs;
    int m_activeTab = -1;
};

} // namespace ui
