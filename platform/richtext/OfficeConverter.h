#pragma once
// File conversion through the office suite run headless, with a private
// profile folder so that it never touches the user's own.

#include <QByteArray>
#include <QString>

namespace richtext {

// The office program, empty when it is not installed.
QString officeProgram();

// The value of -env:UserInstallation for a profile folder: a file URL with
// blanks, accents and every other character a URL may not hold encoded.
QString officeProfileUrl(const QString& folder);

struct OfficeRun {
    // Beyond it the office program and everything it started are killed.
    int timeoutMs = 180000;
};

// Converts the bytes of a file with the given suffix ("rtf") to the target
// format ("doc", "txt:Text"); the result's suffix is the target's first word.
// The office program runs in a process group of its own, waited for on a
// worker thread; called from the window's thread, the windows stay alive and
// a progress window (with "Annulla") shows while it lasts. On a timeout or a
// cancel the whole group is killed; nothing of it is left running.
bool convertWithOffice(const QByteArray& input, const QString& inputSuffix, const QString& target,
                       QByteArray* output, QString* error, const OfficeRun& run = {});

} // namespace richtext
