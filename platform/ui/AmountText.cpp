/*
 * Turns hundredths into the plain text used for editing, and reads typed or pasted text back into
 * hundredths, either exactly or not at all. parseAmountEditText removes the sign, splitAmount
 * separates the whole digits from the decimals, and the digits are then added up with an overflow
 * check. typedAmountText gives back a typed "." before the text reaches the parser.
 */
#include "AmountText.h"

#include <QLineEdit>
#include <QLocale>

namespace ui {
namespace {

bool isDecimalSeparator(QChar c)
{
    // "," always counts as a decimal separator, and so does the locale's point unless it is ".";
    // splitAmount deals with "." on its own.
    return c == u',' || (c != u'.' && QLocale().decimalPoint() == QString(c));
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// "1.234", "12.345.678": digits grouped by three with "." and no leading zero.
bool thousandsGrouped(const QString& s)
{
    const QStringList groups = s.split(u'.');
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3 || groups.first().at(0) == u'0')
        return false;
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (!allDigits(groups[i]) || (i > 0 && groups[i].size() != 3))
            return false;
    return true;
}

// Splits a text without sign into its whole digits and its decimals.
bool splitAmount(const QString& body, QString* units, QString* decimals)
{
    qsizetype separator = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (!isDecimalSeparator(body.at(i)))
            continue;
        if (separator >= 0)
            return false; // a second decimal separator
        separator = i;
    }
    QString whole = separator >= 0 ? body.left(separator) : body;
    *decimals = separator >= 0 ? body.mid(separator + 1) : QString();
    // A "." is a thousands separator when the grouping fits, so "1.234,56" gives 1234 and 56.
    // Otherwise it is the single decimal point of a text without ",", so "1234.5" gives 1234 and
    // 5.
    if (whole.contains(u'.')) {
        if (thousandsGrouped(whole)) {
            whole.remove(u'.');
        } else if (separator < 0 && whole.count(u'.') == 1) {
            const qsizetype dot = whole.indexOf(u'.');
            *decimals = whole.mid(dot + 1);
            whole.truncate(dot);
        } else {
            return false;
        }
    }
    *units = whole;
    // A bare "," or "." leaves both parts empty and is refused, while ",5" is accepted as units ""
    // and decimals "5".
    return allDigits(*units) && allDigits(*decimals) && !(units->isEmpty() && decimals->isEmpty());
}

} // namespace

QString amountEditText(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    // Negating in unsigned arithmetic also covers the smallest qint64. For example, -7 gives
    // magnitude 7, units "0" and cents 7, which shows as "-0,07" in a locale whose point is ",".
    const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    QString text = QString::number(magnitude / 100);
    const quint64 cents = magnitude % 100;
    if (cents != 0) {
        text += QLocale().decimalPoint();
        text += QChar(u'0' + int(cents / 10));
        if (cents % 10)
            text += QChar(u'0' + int(cents % 10));
    }
    return negative ? u'-' + text : text;
}

AmountParse parseAmountEditText(const QString& input, qint64* hundredths)
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return AmountParse::Empty;
    const bool signed_ = t.at(0) == u'-' || t.at(0) == u'+';
    const bool negative = t.at(0) == u'-';
    QString units, decimals;
    if (!splitAmount(t.mid(signed_ ? 1 : 0), &units, &decimals))
        return AmountParse::Invalid;
    // Decimals beyond the second are refused rather than rounded away.
    for (qsizetype i = 2; i < decimals.size(); ++i)
        if (decimals.at(i) != u'0')
            return AmountParse::Invalid;
    // Pads or cuts the decimals to exactly two digits: "5" becomes "50", so "1,5" reads as 150.
    decimals = (decimals + QStringLiteral("00")).left(2);
    quint64 value = 0;
    for (QChar c : units + decimals) {
        value = value * 10 + quint64(c.unicode() - u'0');
        // The check runs after each digit, so the value stays below about 10^19 and cannot wrap
        // around in quint64.
        if (value > quint64(kMaxAmount))
            return AmountParse::TooLarge;
    }
    *hundredths = negative ? -qint64(value) : qint64(value);
    return AmountParse::Ok;
}

QString typedAmountText(const QLineEdit* editor)
{
    QString text = editor->text();
    // When exactly one comma is present it is turned back into the "." the user typed, so the
    // parser can decide: "1.234" gives 1234, while "1.5" gives 150.
    if (editor->property(kCommaFromDotProperty).toBool() && text.count(u',') == 1)
        text.replace(u',', u'.');
    return text;
}

} // namespace ui
