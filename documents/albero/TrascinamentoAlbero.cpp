/*
 * Handles drag and drop between article trees. AccettaTrascinamento decides whether a source is
 * allowed. FiltroTrascinamento, which is owned by its tree, accepts enter and move events, and on
 * a drop it passes the UserRole numbers of the dragged and target nodes to the form's
 * TrascinaArgomento. The filter consumes every drag event it handles, so the tree widget's own
 * drop logic never runs.
 */
#include "TrascinamentoAlbero.h"

#include "PraticaForm.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTreeWidget>

namespace {

TPraticaForm* FormDi(const QWidget* w)
{
    // Walks up the parent chain to the nearest enclosing TPraticaForm.
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<TPraticaForm*>(const_cast<QWidget*>(w)))
            return f;
    return nullptr;
}

} // namespace

bool AccettaTrascinamento(const QObject* sorgente, const QTreeWidget& bersaglio, bool sopraNodo)
{
    auto* albero = qobject_cast<const QTreeWidget*>(sorgente);
    // Both trees must have the same objectName and each must sit inside a form.
    if (!albero || albero->objectName() != bersaglio.objectName() || !FormDi(albero) || !FormDi(&bersaglio))
        return false;
    // A drop from another form's tree may land anywhere; a drop within the same tree must land
    // over a node.
    return albero != &bersaglio || sopraNodo;
}

FiltroTrascinamento::FiltroTrascinamento(TPraticaForm& form, QTreeWidget& albero)
    : QObject(&albero)
    , m_form(form)
    , m_albero(albero)
{
}

bool FiltroTrascinamento::eventFilter(QObject*, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::DragEnter && tipo != QEvent::DragMove && tipo != QEvent::Drop)
        return false;
    auto* e = static_cast<QDropEvent*>(evento);
    QTreeWidgetItem* sotto = m_albero.itemAt(e->position().toPoint());
    if (!AccettaTrascinamento(e->source(), m_albero, sotto != nullptr)) {
        e->ignore();
        return true;
    }
    if (tipo != QEvent::Drop) {
        e->acceptProposedAction();
        return true;
    }
    auto* sorgente = qobject_cast<QTreeWidget*>(e->source());
    QTreeWidgetItem* trascinato = sorgente->currentItem();
    // A drop on the empty area of a tree uses that tree's current item as the target.
    QTreeWidgetItem* bersaglio = sotto ? sotto : m_albero.currentItem();
    const bool copia = e->modifiers().testFlag(Qt::ControlModifier);
    if (trascinato && bersaglio)
        m_form.TrascinaArgomento(FormDi(sorgente), trascinato->data(0, Qt::UserRole).toInt(),
                                 bersaglio->data(0, Qt::UserRole).toInt(), copia);
    // Setting IgnoreAction keeps the source from deleting its item after a move drop.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    return true;
}
