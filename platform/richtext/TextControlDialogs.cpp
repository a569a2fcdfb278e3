// The dialogs the program opens on the text control by number.
#include "TextControl.h"

#include "dialogs/CharacterDialog.h"
#include "dialogs/FindReplaceDialog.h"
#include "dialogs/ListDialog.h"
#include "dialogs/ParagraphDialog.h"
#include "dialogs/TableDialog.h"
#include "dialogs/TabsDialog.h"

namespace richtext {

namespace {

template<class D, class... A> bool run(TTXTextControl* control, A&&... args)
{
    D dialog(control->model(), std::forward<A>(args)..., control->window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    return true;
}

} // namespace

bool TTXTextControl::showDialog(int id, int argument)
{
    if (id == 86) {
        if (argument != 1 && argument != 2)
            return false;
        dialogs::FindReplaceDialog dialog(m_model, argument == 2, readOnly(), window());
        connect(&dialog, &dialogs::FindReplaceDialog::changed, this, &TTXTextControl::afterEdit);
        dialog.exec();
        return true;
    }
    if (readOnly() || !isEnabled())
        return false;
    bool done = false;
    switch (id) {
    case 84: done = run<dialogs::ParagraphDialog>(this); break;
    case 85: done = run<dialogs::CharacterDialog>(this); break;
    case 114: done = run<dialogs::TableDialog>(this); break;
    case 156: done = run<dialogs::ListDialog>(this); break;
    case 173: done = run<dialogs::TabsDialog>(this); break;
    default: return false;
    }
    if (done)
        afterEdit();
    return done;
}

} // namespace richtext
