#include "VistaTesto.h"

#include <QTextEdit>

namespace VistaTesto {

QWidget* Crea(richtext::TextControlModel& modello, QWidget* parent)
{
    auto* vista = new QTextEdit(parent);
    vista->setDocument(modello.document().body());
    vista->setAcceptRichText(true);
    QObject::connect(vista, &QTextEdit::cursorPositionChanged, vista, [vista, &modello] {
        if (vista->document() == modello.current())
            modello.cursor() = vista->textCursor();
    });
    QObject::connect(vista, &QTextEdit::selectionChanged, vista, [vista, &modello] {
        if (vista->document() == modello.current())
            modello.cursor() = vista->textCursor();
    });
    return vista;
}

void MostraSelezione(QWidget* vista, richtext::TextControlModel& modello)
{
    auto* edit = qobject_cast<QTextEdit*>(vista);
    if (!edit || edit->document() != modello.current())
        return;
    const QSignalBlocker blocco(edit);
    edit->setTextCursor(modello.cursor());
    edit->ensureCursorVisible();
}

} // namespace VistaTesto
