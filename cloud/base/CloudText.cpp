#include "CloudText.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

QString URLEncode(const QString& url)
{
    return QString::fromLatin1(url.toUtf8().toPercentEncoding(QByteArray(), QByteArray("~")));
}

QByteArray NbxUTF8Encode(const QString& text)
{
    return text.toUtf8();
}

quint64 StrToInt64T(const QString& s)
{
    bool ok = false;
    const quint64 value = s.trimmed().toULongLong(&ok);
    return ok ? value : 0;
}

QString RemoveLineBreaks(const QString& text)
{
    QString out = text;
    out.remove(u'\t');
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

QByteArray TrimToJSONObject(const QByteArray& response)
{
    QByteArray text = response;
    const qsizetype open = text.indexOf('{');
    if (open > 0)
        text = text.mid(open);
    qsizetype close = -1;
    for (qsizetype i = text.size() - 1; i >= 1; --i) {
        if (text.at(i) == '}') {
            close = i;
            break;
        }
    }
    return close < 0 ? text.left(1) : text.left(close + 1);
}

namespace {

int numberAt(const QString& s, int from, int length)
{
    if (s.size() < from + length)
        return 0;
    bool ok = false;
    const int value = s.mid(from, length).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

bool IsoToDateTime(const QString& s, QDateTime* result)
{
    const int year = qMax(1, numberAt(s, 0, 4));
    const int month = qMax(1, numberAt(s, 5, 2));
    const int day = qMax(1, numberAt(s, 8, 2));
    const QDate date(year, month, day);
    const QTime time(numberAt(s, 11, 2), numberAt(s, 14, 2), numberAt(s, 17, 2));
    if (!date.isValid() || !time.isValid()) {
        *result = QDateTime();
        return false;
    }
    *result = QDateTime(date, time);
    return true;
}

QDateTime IsoToDateTime(const QString& s)
{
    QDateTime result;
    IsoToDateTime(s, &result);
    return result;
}

QString DateTimeToIso(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString GetMimeType(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString fallback = QStringLiteral("application/octet-stream");
    if (suffix.isEmpty())
        return fallback;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(fileName);
    return types.isEmpty() ? fallback : types.first().name();
}

QString AddBackSlash(const QString& s)
{
    if (s.isEmpty() || s.endsWith(u'\\'))
        return s;
    return s + u'\\';
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ZeroPad(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}
