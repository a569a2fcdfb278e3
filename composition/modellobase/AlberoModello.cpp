#include "AlberoModello.h"

#include <QDragMoveEvent>
#include <QDropEvent>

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
}

int AlberoModello::IdNodo(const QTreeWidgetItem* nodo) { return nodo ? nodo->data(0, Qt::UserRole).toInt() : 0; }

void AlberoModello::ConfermaModifica()
{
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool AlberoModello::AccettaTrascinamento(const QObject* sorgente, const QTreeWidgetItem* trascinato,
                                         const QTreeWidgetItem* bersaglio)
{
    if (!qobject_cast<const QTreeWidget*>(sorgente) || !bersaglio)
        return false;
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
    return AccettaTrascinamento(sorgente, currentItem(), itemAt(evento->position().toPoint()));
}

void AlberoModello::dragEnterEvent(QDragEnterEvent* evento)
{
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
    const bool copia = evento->modifiers().testFlag(Qt::ControlModifier);
    // The widget's own move is never applied: the tree is filled again from the table.
    evento->setDropAction(Qt::IgnoreAction);
    evento->accept();
    emit Trascinato(trascinato, bersaglio, copia);
}
