#pragma once
// The plain text in which amounts are edited (no thousands separators, the
// locale's decimal separator) and the reading of what the user typed or
// pasted into it.

#include <QString>
#include <QtGlobal>

class QLineEdit;

namespace ui {

// The largest amount a field holds: 18 digits, two of them decimals.
inline constexpr qint64 kMaxAmount = 999999999999999999LL; // hundredths

// "1234567,5", "-0,07", "0": no trailing zero decimals.
QString amountEditText(qint64 hundredths);

enum class AmountParse { Ok, Empty, Invalid, TooLarge };
// Reads what was typed or pasted as an amount, exactly or not at all:
// optional sign, digits, "," (or the locale's separator) and at most two
// decimals (further decimals only when they are zeros). "." separates
// thousands ("1.234,56", "2.500"); a single "." that cannot be one, in a
// text without ",", is the decimal point ("1234.5"). More decimals, a
// second decimal separator, misplaced "." or any other character: Invalid.
AmountParse parseAmountEditText(const QString& text, qint64* hundredths);

// Set on an amount editor while its only decimal comma is a "." the user
// typed (turned into the comma as it was typed): until a further separator
// shows it to be a thousands separator, it may be either.
inline constexpr char kCommaFromDotProperty[] = "amountCommaFromDot";

// The editor's text as the user typed it: the comma that stands for a
// typed "." given back as ".".
QString typedAmountText(const QLineEdit* editor);

} // namespace ui
