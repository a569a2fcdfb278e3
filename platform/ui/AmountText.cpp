#include "AmountText.h"

#include <QLocale>

namespace ui {
namespace {

bool isDecimalSeparator(QChar c)
{
    return c == u',' || QLocale().decimalPoint() == QString(c);
}

} // namespace

QString amountEditText(qint64 hundredths)
{
    const bool negative = hundredths < 0;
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
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == u'-' || t.at(0) == u'+')
        negative = t.at(i++) == u'-';
    quint64 units = 0;
    int digits = 0;
    for (; i < t.size() && !isDecimalSeparator(t.at(i)); ++i) {
        const QChar c = t.at(i);
        if (!c.isDigit() || c.unicode() >= 128)
            return AmountParse::Invalid;
        if (units > quint64(kMaxAmount) / 10)
            return AmountParse::TooLarge;
        units = units * 10 + quint64(c.unicode() - u'0');
        ++digits;
    }
    int cents = 0;
    int decimals = 0;
    bool roundUp = false;
    if (i < t.size()) {
        for (++i; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (!c.isDigit() || c.unicode() >= 128)
                return AmountParse::Invalid;
            const int d = c.unicode() - u'0';
            if (decimals == 0)
                cents += d * 10;
            else if (decimals == 1)
                cents += d;
            else if (decimals == 2)
                roundUp = d >= 5;
            ++decimals;
        }
    }
    if (digits == 0 && decimals == 0)
        return AmountParse::Invalid;
    if (units > quint64(kMaxAmount) / 100)
        return AmountParse::TooLarge;
    quint64 value = units * 100 + quint64(cents) + (roundUp ? 1 : 0);
    if (value > quint64(kMaxAmount))
        return AmountParse::TooLarge;
    *hundredths = negative ? -qint64(value) : qint64(value);
    return AmountParse::Ok;
}

QValidator::State AmountValidator::validate(QString& input, int& /*pos*/) const
{
    bool separator = false;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (i == 0 && (c == u'-' || c == u'+'))
            continue;
        if (isDecimalSeparator(c)) {
            if (separator)
                return Invalid;
            separator = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() >= 128)
            return Invalid;
    }
    qint64 value = 0;
    return input.isEmpty() || parseAmountEditText(input, &value) == AmountParse::Ok ? Acceptable : Intermediate;
}

} // namespace ui
