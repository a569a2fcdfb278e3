#include "Importo.h"

#include <limits>

QString FormattaImporto(Importo centesimi)
{
    const bool negativo = centesimi < 0;
    // Unsigned, so that the smallest int64 has a magnitude too.
    const quint64 valore = negativo ? quint64(0) - quint64(centesimi) : quint64(centesimi);
    const QString intero = QString::number(valore / 100);
    QString out;
    for (qsizetype i = 0; i < intero.size(); ++i) {
        if (i > 0 && (intero.size() - i) % 3 == 0)
            out += u'.';
        out += intero.at(i);
    }
    const quint64 cent = valore % 100;
    out += u',';
    out += QChar(u'0' + int(cent / 10));
    out += QChar(u'0' + int(cent % 10));
    return negativo ? u'-' + out : out;
}

bool LeggiImporto(const QString& testo, Importo* centesimi)
{
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        negativo = t.at(i++) == u'-';

    // Integer part, with optional thousands separators in the right places.
    QString cifre;
    qsizetype gruppo = 0;   // digits since the last separator
    bool separatori = false;
    for (; i < t.size() && t.at(i) != u','; ++i) {
        const QChar c = t.at(i);
        if (c == u'.') {
            if (cifre.isEmpty() || (separatori ? gruppo != 3 : gruppo > 3))
                return false;
            separatori = true;
            gruppo = 0;
        } else if (c.isDigit() && c.unicode() < 128) {
            cifre += c;
            ++gruppo;
        } else {
            return false;
        }
    }
    if (separatori && gruppo != 3)
        return false;

    QString decimali;
    if (i < t.size()) { // at the comma
        for (++i; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (!c.isDigit() || c.unicode() >= 128)
                return false;
            decimali += c;
        }
        if (decimali.isEmpty() && cifre.isEmpty())
            return false;
    }
    if (cifre.isEmpty() && decimali.isEmpty())
        return false;

    constexpr quint64 limite = quint64(std::numeric_limits<qint64>::max());
    quint64 valore = 0;
    for (QChar c : cifre) {
        if (valore > (limite - 9) / 10)
            return false;
        valore = valore * 10 + quint64(c.unicode() - u'0');
    }
    if (valore > limite / 100)
        return false;
    valore *= 100;
    if (decimali.size() >= 1)
        valore += quint64(decimali.at(0).unicode() - u'0') * 10;
    if (decimali.size() >= 2)
        valore += quint64(decimali.at(1).unicode() - u'0');
    if (decimali.size() >= 3 && decimali.at(2) >= u'5')
        ++valore;
    if (valore > limite)
        return false;
    if (centesimi)
        *centesimi = negativo ? -qint64(valore) : qint64(valore);
    return true;
}
