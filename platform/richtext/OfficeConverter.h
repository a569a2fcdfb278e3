#pragma once
// File conversion through the office suite run headless, with a private
// profile folder so that it never touches the user's own. The profile is
// made once and kept in the user's cache folder: making one costs the office
// suite about as much as a conversion. Two conversions at once never share
// a profile (the suite would hand the second to the first and return): each
// takes a free one of a few kept profiles, or a fresh one when all are busy.

#include <QByteArray>
#include <QString>

namespace richtext {

// The office program, empty when it is not installed.
QString officeProgram();

// The value of -env:UserInstallation for a profile folder: a file URL with
// blanks, accents and every other character a URL may not hold encoded.
QString officeProfileUrl(const QString& folder);

// The folder of the kept profiles: "libreoffice" in the application's cache folder.
QString officeProfilesFolder();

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
