#include "TestoArticolo.h"

#include "RoutineTesto.h"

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
