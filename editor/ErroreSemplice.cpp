/*
 * Shows the given text in an "Errore" box with the error icon and only an OK button.
 */
#include "ErroreSemplice.h"

#include "ui/Dialogs.h"

void MessaggioErroreSemplice(const QString& testo)
{
    ui::MessageRequest r;
    r.caption = QStringLiteral("Errore");
    r.text = testo;
    r.icon = ui::Icon::Error;
    r.buttons = {ui::Button::Ok};
    ui::dialogs().message(r);
}
