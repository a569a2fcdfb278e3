/*
 * Spells an amount of hundredths out in Italian words. The whole part is split into billions,
 * millions, thousands and units, and each group of up to 999 is spelled by CentinaiaInLettere from
 * the four word tables. The hundredths follow after " virgola".
 */
#include "ImportoInLettere.h"

namespace {

const char* const kCentinaia[] = {"",         "cento",      "duecento",  "trecento",  "quattrocento",
                                  "cinquecento", "seicento", "settecento", "ottocento", "novecento"};
const char* const kDecine[] = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta",
                               "novanta"};
const char* const kDieci[] = {"dieci",   "undici", "dodici",      "tredici",  "quattordici",
                              "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
const char* const kUnita[] = {"", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"};

// One group of thousands: w + plural, or the singular when w is "uno".
QString Gruppo(qint64 n, const char* singolare, const char* plurale)
{
    // A count of one gives the fixed singular word ("mille", "unmilione"); any other count is
    // joined to the plural, e.g. 2 gives "duemila ".
    const QString w = CentinaiaInLettere(int(n));
    return w == QLatin1String("uno") ? QString::fromLatin1(singolare) : w + QLatin1String(plurale);
}

} // namespace

QString CentinaiaInLettere(int n)
{
    if (n <= 0 || n > 999)
        return {};
    const int h = n / 100;
    const int t = (n % 100) / 10;
    const int u = n % 10;
    QString out = QString::fromLatin1(kCentinaia[h]);
    if (t == 1)
        return out + QString::fromLatin1(kDieci[u]);
    if (t >= 2) {
        QString decina = QString::fromLatin1(kDecine[t]);
        // Tens before "uno" or "otto" lose their final vowel: 21 gives "vent" + "uno" = "ventuno",
        // and 38 gives "trentotto".
        if (u == 1 || u == 8)
            decina.chop(1);
        out += decina;
    }
    return out + QString::fromLatin1(kUnita[u]);
}

QString ImportoInLettere(Importo centesimi)
{
    constexpr qint64 kMiliardo = 1000000000;
    // The upper bound keeps the count of billions at 999 or less, the largest number that
    // CentinaiaInLettere spells.
    if (centesimi <= 0 || centesimi >= qint64(1000) * kMiliardo * 100)
        return {};
    const qint64 c = centesimi % 100;
    const qint64 intero = centesimi / 100;
    const qint64 g = intero / kMiliardo;
    const qint64 r = intero - g * kMiliardo;

    QString t;
    if (g > 0)
        t = Gruppo(g, "unmiliardo", "miliardi ");
    const qint64 m = r / 1000000;
    if (m > 0)
        t += Gruppo(m, "unmilione", "milioni ");
    const qint64 k = (r % 1000000) / 1000;
    if (k > 0)
        t += Gruppo(k, "mille", "mila ");
    const qint64 u = r % 1000;
    if (u > 0)
        t += CentinaiaInLettere(int(u));
    if (c > 0)
        t += QLatin1String(" virgola ") + CentinaiaInLettere(int(c)) + QLatin1String(" centesimi");
    // With no whole part the text opens with " virgola", so 50 hundredths become "zero virgola
    // cinquanta centesimi".
    if (t.startsWith(QLatin1String(" virgola")))
        t.replace(0, 8, QStringLiteral("zero virgola"));
    return t;
}
