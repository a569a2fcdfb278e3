/*
 * Turns an article's stored bytes, RTF or plain UTF-8 as IsRTF decides, either into text-control
 * contents or into bare visible characters.
 */
#include "TestoArticolo.h"

#include "RoutineTesto.h"
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"

bool CaricaTestoArticolo(richtext::TextControlModel& tx, const QByteArray& testo)
{
    if (!testo.isEmpty()) {
        if (!IsRTF(testo)) {
            tx.setText(QString::fromUtf8(testo));
            return true;
        }
        // RTF that ScriviRTF cannot read falls through to the emptying below, the same as an empty
        // text.
        if (ScriviRTF(tx, testo, false))
            return true;
    }
    tx.setText(QString());
    return false;
}

QString TestoSemplice(const QByteArray& testo)
{
    if (!IsRTF(testo))
        return QString::fromUtf8(testo);
    richtext::RichDocument documento;
    if (!richtext::readRtf(testo, documento))
        return QString();
    // Hidden text is held by an invisible character: the plain text leaves it out.
    return richtext::visiblePlainText(documento.body());
}
