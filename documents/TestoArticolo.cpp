#include "TestoArticolo.h"

#include "RoutineTesto.h"
#include "richtext/Rtf.h"

bool CaricaTestoArticolo(richtext::TextControlModel& tx, const QByteArray& testo)
{
    if (!testo.isEmpty()) {
        if (!IsRTF(testo)) {
            tx.setText(QString::fromUtf8(testo));
            return true;
        }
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
    return documento.body()->toPlainText();
}
