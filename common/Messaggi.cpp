/*
 * Builds every box as a ui::MessageRequest and hands it to ui::dialogs(). The text gets a final
 * period where needed, and the focus button is named by text.
 */
#include "Messaggi.h"

namespace {

ui::Button focusOf(const QString& name)
{
    // Names are compared ignoring case; an unknown or empty name gives no focus button.
    const QString n = name.toUpper();
    if (n == QLatin1String("OK")) return ui::Button::Ok;
    if (n == QLatin1String("CANCEL")) return ui::Button::Cancel;
    if (n == QLatin1String("YES")) return ui::Button::Yes;
    if (n == QLatin1String("NO")) return ui::Button::No;
    return ui::Button::None;
}

ui::Button show(const QString& caption, const QString& testo, ui::Icon icon, QList<ui::Button> buttons,
                const QString& focus = {})
{
    ui::MessageRequest r;
    r.caption = caption;
    r.text = TestoMessaggio(testo);
    r.icon = icon;
    r.buttons = std::move(buttons);
    r.focus = focusOf(focus);
    return ui::dialogs().message(r);
}

const QString kConferma = QStringLiteral("Conferma");

} // namespace

QString TestoMessaggio(const QString& testo)
{
    // Texts ending in ".", "?" or "!" are kept as they are, as is the empty text; "Errore" becomes
    // "Errore.".
    if (testo.isEmpty() || testo.endsWith(u'.') || testo.endsWith(u'?') || testo.endsWith(u'!'))
        return testo;
    return testo + u'.';
}

bool ConfermaOkAnnulla(const QString& testo, const QString& pulsante)
{
    // True only for Ok; Cancel and any other result give false.
    return show(kConferma, testo, ui::Icon::Question, {ui::Button::Ok, ui::Button::Cancel}, pulsante) == ui::Button::Ok;
}

bool ConfermaSiNo(const QString& testo, const QString& pulsante)
{
    return show(kConferma, testo, ui::Icon::Question, {ui::Button::Yes, ui::Button::No}, pulsante) == ui::Button::Yes;
}

ui::Button ConfermaSiNoAnnulla(const QString& testo, const QString& pulsante)
{
    const ui::Button b =
        show(kConferma, testo, ui::Icon::Question, {ui::Button::Yes, ui::Button::No, ui::Button::Cancel}, pulsante);
    return b == ui::Button::Yes || b == ui::Button::No ? b : ui::Button::Cancel;
}

void MessaggioInformazione(const QString& testo)
{
    show(QStringLiteral("Informazione"), testo, ui::Icon::Information, {ui::Button::Ok});
}

void MessaggioSegnalazione(const QString& testo)
{
    ui::dialogs().beep();
    MessaggioInformazione(testo);
}

void MessaggioErrore(const QString& testo)
{
    // The error box beeps before it opens, like MessaggioSegnalazione.
    ui::dialogs().beep();
    show(QStringLiteral("Errore"), testo, ui::Icon::Error, {ui::Button::Ok});
}
