#include "EditorEsteso.h"

#include "EditorEstesoForm.h"

#include "ui/Dialogs.h"

#include <QPointer>

void EseguiEditorEsteso(const QString& titolo, const QByteArray& rtf, const QString& cartella, bool solaLettura,
                        QByteArray& risultato)
{
    risultato = NonSalvare;
    QPointer<TEditorEstesoForm> form = new TEditorEstesoForm(ui::dialogParent());
    form->TestoRTF = rtf;
    form->setWindowTitle(titolo);
    form->SolaLettura = solaLettura;
    form->CartellaVariabili = cartella;
    TEditorEstesoForm* precedente = EditorEstesoForm;
    EditorEstesoForm = form;
    form->exec();
    if (form) {
        risultato = form->TestoRTF;
        delete form.data();
    }
    EditorEstesoForm = precedente;
}
