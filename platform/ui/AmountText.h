#pragma once
// The plain text in which amounts are edited (no thousands separators, the
// locale's decimal separator) and the checks on what may be typed into it.

#include <QString>
#include <QValidator>
#include <QtGlobal>

namespace ui {

// The largest amount a field holds: 18 digits, two of them decimals.
inline constexpr qint64 kMaxAmount = 999999999999999999LL; // hundredths

// "1234567,5", "-0,07", "0": no trailing zero decimals.
QString amountEditText(qint64 hundredths);

enum class AmountParse { Ok, Empty, Invalid, TooLarge };
// Reads an edit text: optional sign, digits, optional decimal separator and
// decimals (beyond the second, rounded half away from zero). Both "," and
// the locale's separator are taken as the decimal separator.
AmountParse parseAmountEditText(const QString& text, qint64* hundredths);

// Lets through what can still become an amount: a sign, digits and at most
// one decimal separator; letters and a second separator are refused.
class AmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace ui
