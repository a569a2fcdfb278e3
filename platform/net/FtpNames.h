#pragma once
// Names and folders of an FTP space: what a server or a user may hand us as a
// file name, how folders are written and how a detailed listing marks one.

#include <QString>

namespace net {

// A file name with no folder part: not empty, not "." or "..", and without
// "/", "\", CR, LF or NUL.
bool isBareFileName(const QString& name);

// An absolute folder with "." and ".." resolved and no doubled or trailing
// "/": "/a/b/../c/" -> "/a/c"; the root is "/". ".." above the root stays at
// the root.
QString normalizeFtpFolder(const QString& folder);

// True when a line of a detailed (LIST) listing describes the folder `name`:
// it begins with "d" or "D" and ends with the name, preceded by a blank.
bool listingLineIsFolder(const QString& line, const QString& name);

// "host" or "host:port" (a name, an IPv4 address or a bracketed IPv6 one);
// false with the reason for anything else, such as a scheme, a path or a user.
bool isFtpHost(const QString& host, QString* error = nullptr);

} // namespace net
