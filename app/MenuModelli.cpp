#include "MenuModelli.h"

#include <cstdlib>

QList<VoceModello> VociModelli(const QList<RigaModello>& righe, int tagMenu)
{
    QList<VoceModello> voci;
    for (const RigaModello& r : righe) {
        if (r.nascosto)
            continue;
        VoceModello v;
        v.caption = r.titolo + QStringLiteral(" ...");
        v.hint = QStringLiteral("Creazione nuovo documento da modello: ") + r.titolo;
        v.descrizione = QString::number(r.idUnico);
        v.tag = r.operePrivate ? -tagMenu : tagMenu;
        voci.append(v);
    }
    return voci;
}

QString DescrizioneDaModello(const VoceModello& voce)
{
    return QString::number(std::abs(voce.tag)) + QLatin1Char('\t') + voce.descrizione + QLatin1Char('\t')
        + (voce.tag < 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}
