/*
 * Converts article texts between bytes and QString, escapes inserted values for RTF, replaces
 * strings ignoring case and normalises how an RTF article ends.
 */
#include "TestoRtf.h"

#include "richtext/Rtf.h"

TestoComposto TestoComposto::daByte(const QByteArray& byte)
{
    TestoComposto t;
    // RTF is recognised by its "{\rtf" prefix and read as Latin-1, so each byte stays one
    // character and inByte gives back the same bytes. Anything else is read as UTF-8.
    t.rtf = byte.startsWith("{\\rtf");
    t.testo = t.rtf ? QString::fromLatin1(byte) : QString::fromUtf8(byte);
    return t;
}

QByteArray TestoComposto::inByte() const { return rtf ? testo.toLatin1() : testo.toUtf8(); }

QString ValoreNelTesto(const QString& valore, bool rtf)
{
    if (!rtf)
        return valore;
    return QString::fromLatin1(richtext::rtfEscapeText(valore));
}

bool SostituisciTutti(QString& testo, const QString& chiave, const QString& valore)
{
    if (chiave.isEmpty() || !testo.contains(chiave, Qt::CaseInsensitive))
        return false;
    testo.replace(chiave, valore, Qt::CaseInsensitive);
    return true;
}

bool TestoVuoto(const QString& testo)
{
    return testo.isEmpty() || testo == QLatin1String(" ") || testo == QLatin1String("\r\n");
}

QString ChiudiTestoRtf(const QString& testo, bool rtf)
{
    if (!rtf)
        return testo;
    static const QString parFine = QStringLiteral("\\par }");
    static const QString chiusura = QStringLiteral("\\par\\pard\\itap0 }");
    QString t = testo;
    // Blanks and line ends after the final brace are not part of the text.
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    // Text that does not end with a brace is returned as given, trailing blanks included. For
    // example, "{\rtf1 abc\par }" becomes "{\rtf1 abc }", drops its brace, and ends as "{\rtf1
    // abc\par\pard\itap0 }".
    if (!t.endsWith(u'}'))
        return testo;
    while (t.endsWith(parFine))
        t.replace(t.size() - parFine.size(), parFine.size(), QStringLiteral(" }"));
    if (!t.endsWith(chiusura)) {
        t.chop(1); // the final brace
        while (!t.isEmpty() && t.back() == u' ')
            t.chop(1);
        t += chiusura;
    }
    return t;
}
