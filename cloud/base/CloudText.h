#pragma once
// Text routines shared by the cloud clients: encodings, dates of the
// services' answers, content types and small text helpers.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// UTF-8 bytes, all but A-Z a-z 0-9 - . _ written as %XX.
QString URLEncode(const QString& url);
QByteArray NbxUTF8Encode(const QString& text);
// The unsigned decimal number in the text; 0 when there is none.
quint64 StrToInt64T(const QString& s);
// The text without tab, CR and LF.
QString RemoveLineBreaks(const QString& text);
// The span from the first "{" to the last "}".
QByteArray TrimToJSONObject(const QByteArray& response);

// Date and time read from the fixed places of an ISO 8601 text, as written
// (no zone conversion). False for an impossible date or time.
bool IsoToDateTime(const QString& s, QDateTime* result);
QDateTime IsoToDateTime(const QString& s); // invalid on failure
// "yyyyMMddTHHmmss"
QString DateTimeToIso(const QDateTime& dt);

// The content type of the file's extension; "application/octet-stream" when unknown.
QString GetMimeType(const QString& fileName);

QString AddBackSlash(const QString& s);
// The user's documents folder; empty when there is none.
QString DocumentsFolder();
QString ZeroPad(qint64 number, int width);
