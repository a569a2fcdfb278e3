#pragma once
// The INI file of a client's tokens: read whole, written whole to a
// temporary file beside it (mode 0600) that then takes its place.

#include <QList>
#include <QPair>
#include <QString>

using IniEntries = QList<QPair<QString, QString>>;

// The entries of one section (names as written); empty when the file or the
// section is missing.
IniEntries ReadIniSection(const QString& path, const QString& section);
// Writes the entries into the section, keeping the rest of the file.
bool WriteIniSection(const QString& path, const QString& section, const IniEntries& entries, QString* error);
