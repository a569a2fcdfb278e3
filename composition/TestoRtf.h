#pragma once
// Texts of the composition: an article text travels as a QString that holds
// either the bytes of its RTF one character per byte (rtf true) or plain
// text. Data spliced into it (keyword values, titles, variables, answers)
// goes through ValoreNelTesto, the one place where it is escaped for RTF.

#include <QByteArray>
#include <QString>

struct TestoComposto {
    QString testo;
    bool rtf = false;

    static TestoComposto daByte(const QByteArray& byte);
    QByteArray inByte() const;
};

// The value as it must stand in the text: escaped for RTF (\, {, }, non-ASCII,
// each line break as \par), unchanged in plain text.
QString ValoreNelTesto(const QString& valore, bool rtf);

// Replaces every occurrence of chiave, ignoring case, and tells whether any was found.
bool SostituisciTutti(QString& testo, const QString& chiave, const QString& valore);

// An empty article text: empty, a single blank, or exactly CR LF.
bool TestoVuoto(const QString& testo);

// RTF tail of an article before it joins the composed text: trailing empty
// paragraphs go and the text ends with one paragraph that resets paragraph
// and table nesting attributes. Plain text is returned unchanged.
QString ChiudiTestoRtf(const QString& testo, bool rtf);
