#pragma once
// A wizard control: pages with a header title and description, shown one
// at a time, and the buttons "&Indietro", "A&vanti", "&Annulla" and
// "&Fine". Hidden pages are skipped by the navigation. Every button first
// reaches the button hook, whose handled flag keeps the control where it is.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {

enum class WizardButton { Back, Next, Cancel, Finish };

class WizardControl : public QWidget {
    Q_OBJECT
public:
    explicit WizardControl(QWidget* parent = nullptr);

    // Adds the page (the control takes it) and returns its index.
    int addPage(QWidget* page, const QString& title, const QString& description);
    int pageCount() const;
    QWidget* page(int index) const;
    int indexOf(QWidget* page) const;
    void setPageVisible(QWidget* page, bool visible);
    bool isPageVisible(QWidget* page) const;
    QWidget* activePage() const;
    void setActivePage(QWidget* page);
    QString pageTitle(QWidget* page) const;
    QString pageDescription(QWidget* page) const;

    QPushButton* button(WizardButton which) const;
    // Presses a button as a click would.
    void press(WizardButton which);

    // Called before a button acts; setting handled stops the action.
    std::function<void(WizardButton button, bool& handled)> onButtonClick;

signals:
    void cancelled();
    void finished();
    void pageChanged(QWidget* page);

private:
    struct Page {
        QWidget* widget;
        QString title;
        QString description;
        bool visible = true;
    };
    int visibleNeighbour(int from, int step) const;
    void showPage(int index);
    void updateButtons();

    QList<Page> m_pages;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_buttons[4] = {};
};

} // namespace ui
