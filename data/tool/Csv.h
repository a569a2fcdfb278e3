#pragma once
// Comma-separated rows as the data sources write them: cells in double
// quotes may hold commas, line breaks and doubled quotes.

#include <QList>
#include <QString>
#include <QStringList>

// Splits the text into rows of cells; blank lines are skipped. False, with
// the line of the fault, on an unclosed quote or text after a closing quote.
bool LeggiCsv(const QString& testo, QList<QStringList>& righe, QString* errore = nullptr);
