#pragma once
// Pictures in the text control and the distances of the picture dialog.

#include "richtext/TextControlModel.h"

#include <QString>

// Unit of the distance fields: 1 inches, 2 centimetres.
inline int UnitaMisura = 2;

// Asks for a picture and inserts it as a character at the caret, or fixed at
// x, y twips (y below the current scroll position). False when nothing was inserted.
bool InserisciImmagine(bool comeCarattere, richtext::TextControlModel& tx, int x = 0, int y = 0);

QString Twips2DlgString(double twips);
int DlgString2Twips(const QString& testo);
// A number written with "," or "." as decimal separator; 0 when it is not one.
double StringaInNumero(const QString& testo, bool* ok = nullptr);
