#pragma once
// Opening files and addresses with the desktop's associated application, and
// starting programs with an argument list (never through a command string).
// Results follow the numbering the program expects: above 32 is success,
// 2 file not found, 5 access denied, 31 no associated application.

#include <QString>
#include <QStringList>

namespace shell {

constexpr int Success = 42;
constexpr int FileNotFound = 2;
constexpr int AccessDenied = 5;
constexpr int NoAssociation = 31;

// True for "http://", "https://", "ftp://", "ftps://", "mailto:" and "file://" addresses.
bool isUrl(const QString& target);

// Opens a local file (absolute or relative to the current folder) or an
// address. NoAssociation when no application of the desktop would show it
// (asked before anything is started, since the desktop's opener itself
// starts even when it then finds nothing) or it could not be started.
int open(const QString& target);

// True when the desktop names an application for the file's type (or a type it
// derives from) or the address's scheme, or, for web pages and addresses, a
// browser is installed.
bool hasAssociatedApplication(const QString& target);

// For tests that catch what is opened with QDesktopServices::setUrlHandler:
// every target counts as associated while set.
void setAssumeAssociatedForTesting(bool assume);

// Starts a program detached from this one. The program is an absolute path or
// a name looked up on PATH; the working folder may be empty.
int start(const QString& program, const QStringList& arguments, const QString& workingFolder = {},
          qint64* pid = nullptr);

} // namespace shell
