#include "Controlli.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

bool NumeroValido(const QString& testo)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(testo.trimmed(), &ok);
    return ok && std::isfinite(v);
}

bool LeggiData(const QString& testo, QDate* data)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(testo.trimmed());
    if (!m.hasMatch())
        return false;
    int anno = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        const int base = QDate::currentDate().year() - 50;
        anno += base / 100 * 100;
        if (anno < base)
            anno += 100;
    }
    const QDate d(anno, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    if (data)
        *data = d;
    return true;
}

bool DataValida(const QString& testo)
{
    return LeggiData(testo, nullptr);
}

QString DataInTesto(const QDate& data)
{
    if (!data.isValid() || data <= QDate(1899, 12, 30))
        return {};
    return data.toString(QStringLiteral("yyyy.MM.dd"));
}

QString VersioneProgramma()
{
#ifdef TAVRIN_VERSIONE
    return QStringLiteral(TAVRIN_VERSIONE);
#else
    return {};
#endif
}
