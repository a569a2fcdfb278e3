#pragma once
// Splitting server names ("host:port") and full URLs into the pieces that the
// request verbs take.

#include <QString>

// The host: the text before the first ":".
QString RemovePortNumber(const QString& serverName);
// The number after the first ":"; 0 when there is none or it is not a number.
int ExtractPortNumber(const QString& serverName);
// The port a request uses: the number in the name, else 443.
int PortOfServerName(const QString& serverName);

// "https://user@host:1/a/b?q" -> "host:1"
QString ExtractServer(const QString& url);
// "https://user@host:1/a/b?q" -> "/a/b?q" (all that remains when there is no "/")
QString RemoveServer(const QString& url);

// The part of a URL or path after its last "/" or "\".
QString LastPathSegment(const QString& url);
// Folder and file name joined with one separator; the name alone without folder.
QString JoinLocalPath(const QString& folder, const QString& fileName);
