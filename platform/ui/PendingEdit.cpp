#include "PendingEdit.h"

#include "DbEdit.h"
#include "DbGrid.h"
#include "DbMemo.h"

namespace ui {

void commitPendingEdit(QWidget* form)
{
    // The window's own focus child: the control last given the focus in it,
    // also while another window or a menu is active.
    QWidget* focus = form ? form->focusWidget() : nullptr;
    if (!focus)
        return;
    if (auto* edit = qobject_cast<DbEdit*>(focus)) {
        if (edit->hasPendingEdit())
            edit->commit();
        return;
    }
    if (auto* memo = qobject_cast<DbMemo*>(focus)) {
        memo->commit();
        return;
    }
    for (QWidget* w = focus->parentWidget(); w && w != form; w = w->parentWidget())
        if (auto* grid = qobject_cast<DbGrid*>(w)) {
            grid->commitEditor();
            return;
        }
}

} // namespace ui
