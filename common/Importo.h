#pragma once
// Amounts: fixed-point with two decimals, held as hundredths in an int64.

#include <QString>
#include <QtGlobal>

using Importo = qint64; // hundredths

// "1.234.567,50", "-0,07", "0,00".
QString FormattaImporto(Importo centesimi);

// Reads an amount written the Italian way: optional sign, digits with or
// without "." every three of them, optional "," and decimals (beyond the
// second, rounded half away from zero). False for anything else or an overflow.
bool LeggiImporto(const QString& testo, Importo* centesimi);
