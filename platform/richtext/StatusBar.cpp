/*
 * Shows four labels in a row: the caret's page out of the page count, its line and column, and
 * insert or overwrite mode. updateState refreshes all four whenever the text control signals a
 * caret move, a change or a view change. Without a control every label is empty.
 */
#include "StatusBar.h"

#include "TextControl.h"

#include <QHBoxLayout>
#include <QLabel>

namespace richtext {

TTXStatusBar::TTXStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TXStatusBar"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    auto label = [&](int width) {
        auto* l = new QLabel(this);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(width);
        layout->addWidget(l);
        return l;
    };
    m_page = label(130);
    m_line = label(80);
    m_column = label(90);
    m_mode = label(40);
    layout->addStretch(1);
    updateState();
}

void TTXStatusBar::setTextControl(TTXTextControl* control)
{
    // Drops all connections from the previous control to this bar before connecting the new one.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (control) {
        connect(control, &TTXTextControl::caretChanged, this, &TTXStatusBar::updateState);
        connect(control, &TTXTextControl::OnChange, this, &TTXStatusBar::updateState);
        // The page count of a long text follows its first pages.
        connect(control, &TTXTextControl::viewChanged, this, &TTXStatusBar::updateState);
    }
    // Refreshes the labels right away, so they are correct before any signal arrives and are
    // cleared when control is null.
    updateState();
}

void TTXStatusBar::updateState()
{
    m_page->setText(pageText());
    m_line->setText(lineText());
    m_column->setText(columnText());
    m_mode->setText(modeText());
}

QString TTXStatusBar::pageText() const
{
    if (!m_control)
        return {};
    // The page count comes from viewPages, the value that the viewChanged connection keeps
    // current.
    return QStringLiteral("Pagina %1 di %2").arg(m_control->caretPage()).arg(m_control->viewPages());
}

QString TTXStatusBar::lineText() const
{
    return m_control ? QStringLiteral("Riga %1").arg(m_control->caretLine()) : QString();
}

QString TTXStatusBar::columnText() const
{
    return m_control ? QStringLiteral("Colonna %1").arg(m_control->caretColumn()) : QString();
}

QString TTXStatusBar::modeText() const
{
    if (!m_control)
        return {};
    // Overwrite mode shows one label, insert mode the other.
    return m_control->overwrite() ? QStringLiteral("SSC") : QStringLiteral("INS");
}

} // namespace richtext
