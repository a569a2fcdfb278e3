/*
 * A wizard widget made of a header with a bold title and a description, a QStackedWidget holding
 * the pages, and four buttons whose clicks all go through press. Each Page pairs a widget with its
 * texts and a visible flag. Navigation uses visibleNeighbour to skip hidden pages. showPage is the
 * only place that changes the stack's current page; it also updates the header and the Back/Next
 * state and emits pageChanged. Indexes in m_pages match indexes in the stack, since addPage
 * appends to both.
 */
#include "WizardControl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {

WizardControl::WizardControl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("WizardHeader"));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto* headerLayout = new QVBoxLayout(header);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("WizardTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_description = new QLabel(header);
    m_description->setObjectName(QStringLiteral("WizardDescription"));
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_description);
    layout->addWidget(header);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Both arrays follow WizardButton's order, because index i becomes WizardButton(i) and
    // m_buttons[int(which)].
    const char* texts[] = {"&Indietro", "A&vanti", "&Annulla", "&Fine"};
    const char* names[] = {"WizardBack", "WizardNext", "WizardCancel", "WizardFinish"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(texts[i]), this);
        m_buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        // With autoDefault off, none of the buttons becomes a dialog's default button when it
        // takes focus.
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
        const auto which = WizardButton(i);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, which] { press(which); });
    }
    layout->addLayout(buttons);
}

int WizardControl::addPage(QWidget* page, const QString& title, const QString& description)
{
    m_pages.append({page, title, description, true});
    m_stack->addWidget(page);
    // The first page added is shown so that the header gets its texts. Later pages only refresh
    // the buttons, since Next may now have a target.
    if (m_pages.size() == 1)
        showPage(0);
    updateButtons();
    return int(m_pages.size()) - 1;
}

int WizardControl::pageCount() const { return int(m_pages.size()); }

QWidget* WizardControl::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].widget : nullptr;
}

int WizardControl::indexOf(QWidget* page) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].widget == page)
            return i;
    return -1;
}

void WizardControl::setPageVisible(QWidget* page, bool visible)
{
    const int i = indexOf(page);
    if (i < 0)
        return;
    m_pages[i].visible = visible;
    // Hiding the active page moves to the next visible page after it, otherwise the one before.
    // With no visible page left, the hidden page stays shown.
    if (!visible && activePage() == page) {
        int other = visibleNeighbour(i, 1);
        if (other < 0)
            other = visibleNeighbour(i, -1);
        if (other >= 0)
            showPage(other);
    }
    updateButtons();
}

bool WizardControl::isPageVisible(QWidget* page) const
{
    const int i = indexOf(page);
    return i >= 0 && m_pages[i].visible;
}

QWidget* WizardControl::activePage() const { return m_stack->currentWidget(); }

void WizardControl::setActivePage(QWidget* page)
{
    const int i = indexOf(page);
    // Unknown or hidden pages are ignored.
    if (i >= 0 && m_pages[i].visible)
        showPage(i);
}

QString WizardControl::pageTitle(QWidget* page) const
{
    const int i = indexOf(page);
    return i < 0 ? QString() : m_pages[i].title;
}

QString WizardControl::pageDescription(QWidget* page) const
{
    const int i = indexOf(page);
    return i < 0 ? QString() : m_pages[i].description;
}

QPushButton* WizardControl::button(WizardButton which) const { return m_buttons[int(which)]; }

void WizardControl::press(WizardButton which)
{
    bool handled = false;
    // The hook runs first; setting handled skips the default action. Back and Next at an end do
    // nothing. Cancel and Finish only emit their signals and never change the page.
    if (onButtonClick)
        onButtonClick(which, handled);
    if (handled)
        return;
    const int current = m_stack->currentIndex();
    switch (which) {
    case WizardButton::Back:
    case WizardButton::Next: {
        // Example: pages 0, 1 and 2 with page 1 hidden and page 0 current; Next goes to page 2.
        const int target = visibleNeighbour(current, which == WizardButton::Next ? 1 : -1);
        if (target >= 0)
            showPage(target);
        break;
    }
    case WizardButton::Cancel: emit cancelled(); break;
    case WizardButton::Finish: emit finished(); break;
    }
}

int WizardControl::visibleNeighbour(int from, int step) const
{
    // The scan starts one step away from from and returns -1 when no visible page lies in that
    // direction.
    for (int i = from + step; i >= 0 && i < m_pages.size(); i += step)
        if (m_pages[i].visible)
            return i;
    return -1;
}

void WizardControl::showPage(int index)
{
    m_stack->setCurrentIndex(index);
    m_title->setText(m_pages[index].title);
    m_description->setText(m_pages[index].description);
    updateButtons();
    emit pageChanged(m_pages[index].widget);
}

void WizardControl::updateButtons()
{
    // Only Back and Next are enabled or disabled here; Cancel and Finish are left as they are.
    const int current = m_stack->currentIndex();
    m_buttons[int(WizardButton::Back)]->setEnabled(visibleNeighbour(current, -1) >= 0);
    m_buttons[int(WizardButton::Next)]->setEnabled(visibleNeighbour(current, 1) >= 0);
}

} // namespace ui
