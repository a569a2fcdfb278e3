#include "DialoghiEditor.h"

#include "AnteprimaForm.h"
#include "FramesDlg.h"
#include "ImageDlg.h"
#include "frmInsertTab.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<TfrmInsertTab> g_insertTab;
QPointer<TFramesDlg> g_frames;
QPointer<TImageDlg> g_image;
QPointer<TAnteprimaForm> g_anteprima;

// Made on first use; deleted when the program quits (never earlier, so the
// insert-table choices last for the whole run).
template<class Dialogo> Dialogo& unico(QPointer<Dialogo>& dialogo)
{
    if (!dialogo) {
        dialogo = new Dialogo;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&dialogo] { delete dialogo.data(); });
    }
    return *dialogo;
}

} // namespace

TfrmInsertTab& frmInsertTab() { return unico(g_insertTab); }
TFramesDlg& FramesDlg() { return unico(g_frames); }
TImageDlg& ImageDlg() { return unico(g_image); }
TAnteprimaForm& AnteprimaForm() { return unico(g_anteprima); }

void AffidaDialogo(QDialog& dialogo, QWidget* editor)
{
    if (dialogo.parentWidget() != editor)
        dialogo.setParent(editor, dialogo.windowFlags());
}

void RilasciaDialoghi(QWidget* editor)
{
    for (QDialog* d : std::initializer_list<QDialog*>{g_insertTab, g_frames, g_image, g_anteprima})
        if (d && d->parentWidget() == editor) {
            d->hide();
            d->setParent(nullptr, d->windowFlags());
        }
}
