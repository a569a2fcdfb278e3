#pragma once
// Tests and conversions of numbers, dates and the program's version.

#include <QDate>
#include <QString>

// The text is a number in the current locale (no thousands separators).
bool NumeroValido(const QString& testo);

// The program's short date format.
inline constexpr const char* FormatoDataBreve = "dd/MM/yyyy";

// Reads a date in the short date format: day and month of one or two digits,
// year of two or four (two-digit years fall within fifty years of today).
bool LeggiData(const QString& testo, QDate* data);
bool DataValida(const QString& testo);

// "2021.03.05"; empty for an invalid date or one before 31/12/1899.
QString DataInTesto(const QDate& data);

// The program's version as four numbers: "11.1.0.0".
QString VersioneProgramma();
