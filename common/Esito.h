#pragma once
// Failures come back as false with the reason in an optional text.

#include <QString>

// Puts the reason into *errore (when asked for) and returns false.
inline bool Fallito(QString* errore, const QString& testo)
{
    if (errore)
        *errore = testo;
    return false;
}
