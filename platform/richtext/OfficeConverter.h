#pragma once
// File conversion through the office suite run headless, with a private
// profile folder so that it never touches the user's own.

#include <QByteArray>
#include <QString>

namespace richtext {

// The office program, empty when it is not installed.
QString officeProgram();

// Converts the bytes of a file with the given suffix ("rtf") to the target
// format ("doc", "txt:Text"); the result's suffix is the target's first word.
bool convertWithOffice(const QByteArray& input, const QString& inputSuffix, const QString& target,
                       QByteArray* output, QString* error);

} // namespace richtext
