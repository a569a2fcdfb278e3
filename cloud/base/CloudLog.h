#pragma once
// The per-client log file and the masking of secrets in its lines.

#include <QString>

// The text with the values of tokens, secrets, codes and Authorization
// headers replaced by "***": as query or form parameters (name=value), as
// JSON members ("name": "value", blanks allowed) and as header lines.
QString MaskSecrets(const QString& text);

// Where a log named `logFileName` is written: the name itself when it holds a
// folder, else the user's documents folder.
QString LogFilePath(const QString& logFileName);

// Appends "yyyyMMddTHHmmss:" + the masked text + CR LF; drops the line
// silently when the file cannot be opened.
void AppendLogLine(const QString& logFileName, const QString& text);
