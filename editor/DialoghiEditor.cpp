#include "DialoghiEditor.h"

#include "AnteprimaForm.h"
#include "FramesDlg.h"
#include "ImageDlg.h"
#include "frmInsertTab.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Made on first use; deleted when the program quits (never earlier, so the
// insert-table choices last for the whole run).
template<class Dialogo> Dialogo& unico()
{
    static QPointer<Dialogo> dialogo;
    if (!dialogo) {
        dialogo = new Dialogo;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete dialogo.data(); });
    }
    return *dialogo;
}

} // namespace

TfrmInsertTab& frmInsertTab() { return unico<TfrmInsertTab>(); }
TFramesDlg& FramesDlg() { return unico<TFramesDlg>(); }
TImageDlg& ImageDlg() { return unico<TImageDlg>(); }
TAnteprimaForm& AnteprimaForm() { return unico<TAnteprimaForm>(); }
