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
// A path in the library's notation made a service path: "\" turned into "/"
// and a "/" in front when missing. Only for paths typed as text: a name that
// holds "\" (legal on Dropbox) is split by it.
QString DropBoxServicePath(const QString& path);
// The service path of a name in a folder given by its service path ("/" in
// front added when missing): neither the folder's names nor the name are
// split, whatever they hold.
QString DropBoxServicePath(const QString& folder, const QString& name);
