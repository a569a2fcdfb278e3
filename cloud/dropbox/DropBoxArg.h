#pragma once
// The "Dropbox-API-Arg" header's JSON: written by the JSON writer, with every
// character from 0x7F up as "\uXXXX" as the service asks, so that neither a
// line break nor a byte outside ASCII of a file name ever reaches a header.

#include <QByteArray>
#include <QString>

// A JSON string literal, quotes included, in ASCII.
QByteArray DropBoxJsonString(const QString& text);
// {"path": "..."}
QByteArray DropBoxPathArg(const QString& path);
// {"path": "...", "mode": "add", "autorename": true, "mute": false}
QByteArray DropBoxUploadArg(const QString& path);
// A service path: "\" turned into "/" and a "/" in front when missing.
QString DropBoxServicePath(const QString& path);
// The service path of a name in a folder: in the folder's path "\" and "/"
// both separate folders; the name is kept whole, whatever it holds.
QString DropBoxServicePath(const QString& folder, const QString& name);
