#pragma once
// The library's user-visible text constants, read through one lookup so that
// a caller can replace them for the rest of the process.

#include <QString>

enum class TestoLibreria {
    AuthSuccessText, // page shown in the browser after a login
    AuthFailedText,
};

QString Testo(TestoLibreria costante);

// Makes the constant named `costante` ("AuthSuccessText", "AuthFailedText")
// yield `testo` from now on; false for an empty or unknown name.
bool ModificaResourceString(const QString& costante, const QString& testo);
