#pragma once
// The six message boxes through which every question and failure reaches the user.
// The focus names are "OK", "CANCEL", "YES" and "NO".

#include "ui/Dialogs.h"

#include <QString>

bool ConfermaOkAnnulla(const QString& testo, const QString& pulsante = QStringLiteral("OK"));
bool ConfermaSiNo(const QString& testo, const QString& pulsante = QStringLiteral("YES"));
// Yes, No or Cancel (closing the box counts as Cancel).
ui::Button ConfermaSiNoAnnulla(const QString& testo, const QString& pulsante = QStringLiteral("YES"));
void MessaggioInformazione(const QString& testo);
void MessaggioSegnalazione(const QString& testo);
void MessaggioErrore(const QString& testo);

// Appends "." to a non-empty text that does not end with ".", "?" or "!".
QString TestoMessaggio(const QString& testo);
