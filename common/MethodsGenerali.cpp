// The shared handlers of controls: keys, wheel, navigation bar.
#include "MethodsGenerali.h"

#include "ui/AmountText.h"
#include "ui/DbGrid.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// The filter's object name, by which CollegaEventiControlli finds a filter already made, so each
// form gets a single filter and repeated calls create no new one.
const char* const kNomeFiltro = "FiltroEventiGenerali";

// Owned by its form, the filter forwards key presses to KeyPressGenerale and vertical wheel turns
// to the grid handler, then the tree handler. It lets an event through only when the handlers
// decline it.
class FiltroEventiGenerali : public QObject {
public:
    explicit FiltroEventiGenerali(QWidget* form)
        : QObject(form)
        , m_form(form)
    {
        setObjectName(QLatin1String(kNomeFiltro));
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress)
            return KeyPressGenerale(m_form, oggetto, static_cast<QKeyEvent*>(evento));
        if (evento->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(evento)->angleDelta().y();
            return MouseWheelGriglia(oggetto, delta) || MouseWheelAlbero(oggetto, delta);
        }
        return false;
    }

private:
    // Becomes null once the form is destroyed; the key handler then gets a null form, which
    // SelezionaControlloSuccessivo ignores.
    QPointer<QWidget> m_form;
};

// The item view whose viewport the object is, if any.
template <class Vista>
Vista* vistaDelSito(QObject* oggetto)
{
    // Wheel events reach the view's viewport, a child of the view, so the view is found as the
    // parent and accepted only when that child is its viewport.
    auto* vista = qobject_cast<Vista*>(oggetto ? oggetto->parent() : nullptr);
    return vista && vista->viewport() == oggetto ? vista : nullptr;
}

// True when the object is an item view or lies inside one, such as an editor open in a cell.
bool inVistaElementi(QObject* oggetto)
{
    for (QObject* o = oggetto; o; o = o->parent())
        if (qobject_cast<QAbstractItemView*>(o))
            return true;
    return false;
}

bool campoDecimale(QObject* oggetto)
{
    QObject* padre = oggetto->parent();
    return oggetto->property("decimalField").toBool() || qobject_cast<QAbstractSpinBox*>(oggetto)
           || qobject_cast<QAbstractSpinBox*>(padre);
}

// The one-line editor of an amount or floating-point field, when the
// decimal separator is the comma.
QLineEdit* editorImporto(QObject* oggetto)
{
    auto* editor = qobject_cast<QLineEdit*>(oggetto);
    if (!editor || !oggetto->property("decimalField").toBool() || QLocale().decimalPoint() != QLatin1String(","))
        return nullptr;
    return editor;
}

// "." and "," typed into an amount: a "." where no decimal comma exists yet
// becomes the comma, remembered as a typed "." (kCommaFromDotProperty); a
// further separator shows that it separated thousands, and it turns back
// into "." ("1.234,56", "1.234.567"). True when the key was consumed.
bool SeparatoreImporto(QLineEdit* editor, QKeyEvent* key)
{
    const char* const daPunto = ui::kCommaFromDotProperty;
    // A flag left over from a comma the user has since deleted is dropped, so a new "." is again
    // taken as the decimal comma.
    if (!editor->text().contains(u','))
        editor->setProperty(daPunto, false);
    const bool punto = key->text() == QLatin1String(".");
    if (!punto && key->text() != QLatin1String(","))
        return false;
    // A separator typed after a "." was turned into the comma turns every comma back into "."
    // first. The length does not change, so the saved cursor position still fits.
    if (editor->property(daPunto).toBool()) {
        const int cursore = editor->cursorPosition();
        editor->setText(QString(editor->text()).replace(u',', u'.'));
        editor->setCursorPosition(cursore);
        editor->setProperty(daPunto, false);
    }
    // Returning false lets the key itself be typed: a "," always, and a "." only when a comma is
    // still present.
    if (!punto || editor->text().contains(u','))
        return false;
    QKeyEvent virgola(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(), QStringLiteral(","), key->isAutoRepeat());
    QCoreApplication::sendEvent(editor, &virgola);
    // The flag is set only after sending, because the synthetic comma passes through this same
    // filter and would clear a flag set earlier. Example: "1" then "." gives "1,"; after "234", a
    // "." turns it into "1.234" and adds a new comma, giving "1.234,".
    editor->setProperty(daPunto, true);
    return true;
}

} // namespace

void SelezionaControlloSuccessivo(QWidget* form, QWidget* attivo)
{
    if (!form || !attivo)
        return;
    // Walks the focus chain from the active widget, stopping when it comes back round to it. The
    // first widget of the form that is visible, enabled and reachable by Tab gets the focus.
    for (QWidget* w = attivo->nextInFocusChain(); w && w != attivo; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A widget with a focus proxy would hand the focus elsewhere, and an ancestor of the
        // active widget, such as a spin box around its editor, would keep the focus in the same
        // field.
        if (w->focusProxy() || w->isAncestorOf(attivo))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

bool KeyPressGenerale(QWidget* form, QObject* sender, QKeyEvent* key)
{
    if (!sender || !sender->isWidgetType())
        return false;
    auto* controllo = static_cast<QWidget*>(sender);
    // Enter, alone or from the keypad, moves to the next control like Tab and is consumed; inside
    // an item view it is left to the view.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier)) {
        if (inVistaElementi(controllo))
            return false;
        SelezionaControlloSuccessivo(form, controllo);
        return true;
    }
    if (auto* importo = editorImporto(controllo))
        return SeparatoreImporto(importo, key);
    if (key->text() == QLatin1String(".") && campoDecimale(controllo)) {
        const QString separatore = QLocale().decimalPoint();
        if (separatore == QLatin1String("."))
            return false;
        // Other decimal fields get the locale's separator instead of ".", sent as a new key press,
        // and the original "." is consumed.
        QKeyEvent sostituto(QEvent::KeyPress, separatore == QLatin1String(",") ? Qt::Key_Comma : Qt::Key_unknown,
                            key->modifiers(), separatore, key->isAutoRepeat());
        QCoreApplication::sendEvent(controllo, &sostituto);
        return true;
    }
    return false;
}

bool MouseWheelGriglia(QObject* sender, int delta)
{
    auto* griglia = vistaDelSito<QTableView>(sender);
    if (!griglia || !griglia->model() || !griglia->selectionModel())
        return false;
    QItemSelectionModel* selezione = griglia->selectionModel();
    // The row moves by one per wheel event, whatever the size of the delta, and stays put at the
    // first or last row. With no current cell the row starts at -1: turning down selects row 0,
    // turning up selects nothing.
    selezione->clearSelection();
    const QModelIndex attuale = griglia->currentIndex();
    const int colonna = attuale.isValid() ? attuale.column() : 0;
    int riga = attuale.isValid() ? attuale.row() : -1;
    if (delta > 0 && riga > 0)
        --riga;
    else if (delta < 0 && riga + 1 < griglia->model()->rowCount())
        ++riga;
    if (riga >= 0) {
        const QModelIndex nuovo = griglia->model()->index(riga, colonna);
        if (nuovo != attuale)
            griglia->setCurrentIndex(nuovo);
        if (!selezione->isRowSelected(riga, QModelIndex()))
            selezione->select(nuovo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The event is consumed even at the ends, so the view itself does not scroll on the wheel.
    return true;
}

bool MouseWheelAlbero(QObject* sender, int delta)
{
    auto* albero = vistaDelSito<QTreeView>(sender);
    if (!albero || !albero->model())
        return false;
    const QModelIndex attuale = albero->currentIndex();
    QModelIndex nuovo;
    // With no current item, the first top-level item is chosen in either direction. indexAbove and
    // indexBelow follow only visible rows and give an invalid index at the ends, which leaves the
    // current item as it is.
    if (!attuale.isValid())
        nuovo = albero->model()->index(0, 0);
    else
        nuovo = delta > 0 ? albero->indexAbove(attuale) : albero->indexBelow(attuale);
    if (nuovo.isValid()) {
        albero->setCurrentIndex(nuovo);
        albero->scrollTo(nuovo);
    }
    return true;
}

void CollegaMenuContestuale(QAbstractScrollArea* vista, QMenu* menu)
{
    // The view reports the click in the coordinates of its viewport.
    vista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so the connection ends when the menu is
    // destroyed.
    QObject::connect(vista, &QWidget::customContextMenuRequested, menu,
                     [vista, menu](const QPoint& punto) { menu->popup(vista->viewport()->mapToGlobal(punto)); });
}

void StileNavBar(QTreeWidget* barra)
{
    if (!barra)
        return;
    QFont carattere = barra->font();
    carattere.setPointSize(8);
    barra->setFont(carattere);
    barra->setIndentation(8);
    barra->setStyleSheet(QStringLiteral("QTreeWidget { background: palette(button); }"
                                        "QTreeWidget::item { padding: 2px; }"));
    // Top-level items become bold group headers in the palette's dark and base colours; their
    // children keep the smaller font and get their own text as tooltip.
    for (int i = 0; i < barra->topLevelItemCount(); ++i) {
        QTreeWidgetItem* gruppo = barra->topLevelItem(i);
        QFont grassetto = carattere;
        grassetto.setBold(true);
        gruppo->setFont(0, grassetto);
        gruppo->setBackground(0, barra->palette().color(QPalette::Dark));
        gruppo->setForeground(0, barra->palette().color(QPalette::Base));
        gruppo->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        for (int j = 0; j < gruppo->childCount(); ++j) {
            gruppo->child(j)->setFont(0, carattere);
            gruppo->child(j)->setToolTip(0, gruppo->child(j)->text(0));
        }
    }
}

void CollegaEventiControlli(QWidget* form, const QList<QWidget*>& esclusi)
{
    if (!form)
        return;
    auto* filtro = form->findChild<QObject*>(QLatin1String(kNomeFiltro), Qt::FindDirectChildrenOnly);
    if (!filtro)
        filtro = new FiltroEventiGenerali(form);
    const auto escluso = [&esclusi](QWidget* w) {
        for (QWidget* e : esclusi)
            if (e && (e == w || e->isAncestorOf(w)))
                return true;
        return false;
    };
    // Only widgets that exist now are covered. A grid editor created later gets the filter through
    // editorCreated, whose earlier connection is dropped first so each editor receives it once.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (escluso(w))
            continue;
        // Removing before installing leaves the filter installed once on a widget that an earlier
        // call already reached.
        w->removeEventFilter(filtro);
        w->installEventFilter(filtro);
        if (auto* griglia = qobject_cast<ui::DbGrid*>(w)) {
            QObject::disconnect(griglia, &ui::DbGrid::editorCreated, filtro, nullptr);
            QObject::connect(griglia, &ui::DbGrid::editorCreated, filtro,
                             [filtro](QWidget* editor) { editor->installEventFilter(filtro); });
        }
    }
}
