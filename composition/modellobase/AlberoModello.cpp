/*
 * A tree widget for the template's article tree, whose nodes carry their row id in column 0's
 * Qt::UserRole. Titles are edited in place by EditorTitolo, which caps their length and lets the
 * tree's shortcut actions fire even while the editor has focus. Drag and drop is limited to this
 * tree and refuses a drop onto the dragged node's own subtree. An accepted drop moves nothing
 * itself; it emits Trascinato with the two ids, leaving the owner to change the table and refill
 * the tree.
 */
#include "AlberoModello.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// The in-place title editor: as long as the field, and deaf to the keys of
// the tree's commands, which run the command instead.
class EditorTitolo : public QStyledItemDelegate {
public:
    explicit EditorTitolo(AlberoModello* albero)
        : QStyledItemDelegate(albero)
        , m_albero(albero)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A length of 0 leaves the line edit's own limit in place.
        if (auto* riga = qobject_cast<QLineEdit*>(editor); riga && m_albero->LunghezzaTitolo() > 0)
            riga->setMaxLength(m_albero->LunghezzaTitolo());
        return editor;
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (tipo == QEvent::ShortcutOverride || tipo == QEvent::KeyPress) {
            if (QAction* comando = m_albero->ComandoDelTasto(static_cast<QKeyEvent*>(evento))) {
                // The key comes to the editor as a key press, and from there to the command.
                evento->accept();
                // The command is triggered only on the key press, so it runs once; a disabled
                // command still swallows the key.
                if (tipo == QEvent::KeyPress && comando->isEnabled())
                    comando->trigger();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(oggetto, evento);
    }

private:
    AlberoModello* m_albero;
};

} // namespace

AlberoModello::AlberoModello(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("cxDBTreeListINDICE"));
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setItemDelegate(new EditorTitolo(this));
}

// Negative lengths become 0, meaning no cap.
void AlberoModello::ImpostaLunghezzaTitolo(int caratteri) { m_lunghezzaTitolo = qMax(0, caratteri); }

QAction* AlberoModello::ComandoDelTasto(const QKeyEvent* tasto) const
{
    // The keypad flag is dropped so that, for example, Delete on the numeric keypad matches a
    // plain Delete shortcut.
    const Qt::KeyboardModifiers modificatori = tasto->modifiers() & ~Qt::KeypadModifier;
    const QKeySequence sequenza(QKeyCombination(modificatori, Qt::Key(tasto->key())));
    for (QAction* comando : actions())
        if (!comando->shortcut().isEmpty() && comando->shortcut() == sequenza)
            return comando;
    return nullptr;
}

int AlberoModello::IdNodo(const QTreeWidgetItem* nodo) { return nodo ? nodo->data(0, Qt::UserRole).toInt() : 0; }

void AlberoModello::ConfermaModifica()
{
    // An open editor's text is written to the item before the editor closes; with no editor open,
    // nothing happens.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool AlberoModello::AccettaTrascinamento(const QObject* sorgente, const QTreeWidgetItem* trascinato,
                                         const QTreeWidgetItem* bersaglio)
{
    // A drop on empty space has no target and is refused.
    if (!qobject_cast<const QTreeWidget*>(sorgente) || !bersaglio)
        return false;
    // Walks up from the target: dragging A onto its grandchild C visits C, B and A, finds A, and
    // refuses.
    for (const QTreeWidgetItem* n = bersaglio; n; n = n->parent())
        if (n == trascinato)
            return false;
    return true;
}

bool AlberoModello::Accetta(QDropEvent* evento) const
{
    auto* sorgente = qobject_cast<const QTreeWidget*>(evento->source());
    // Only nodes of this tree can be dropped here: the rows live in its table.
    if (sorgente != this)
        return false;
    // The dragged node is taken to be the current item.
    return AccettaTrascinamento(sorgente, currentItem(), itemAt(evento->position().toPoint()));
}

void AlberoModello::dragEnterEvent(QDragEnterEvent* evento)
{
    // Entry checks only the source; the target is checked on every move and again at the drop.
    if (evento->source() == this)
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void AlberoModello::dragMoveEvent(QDragMoveEvent* evento)
{
    if (Accetta(evento))
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void AlberoModello::dropEvent(QDropEvent* evento)
{
    if (!Accetta(evento)) {
        evento->ignore();
        return;
    }
    const int trascinato = IdNodo(currentItem());
    const int bersaglio = IdNodo(itemAt(evento->position().toPoint()));
    // Holding Ctrl asks for a copy instead of a move.
    const bool copia = evento->modifiers().testFlag(Qt::ControlModifier);
    // The widget's own move is never applied: the tree is filled again from the table.
    evento->setDropAction(Qt::IgnoreAction);
    evento->accept();
    emit Trascinato(trascinato, bersaglio, copia);
}
