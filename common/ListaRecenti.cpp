/*
 * Keeps the paths in m_voci, most recent first and capped at MassimoVoci, and converts them to and
 * from their CR LF-joined stored text.
 */
#include "ListaRecenti.h"

namespace {
const QString kFineRiga = QStringLiteral("\r\n");
}

void TListaRecenti::AggiungiMRU(const QString& percorso)
{
    if (percorso.isEmpty())
        return;
    const qsizetype i = m_voci.indexOf(percorso);
    if (i >= 0) {
        m_voci.move(i, 0);
        return;
    }
    m_voci.prepend(percorso);
    while (m_voci.size() > MassimoVoci)
        m_voci.removeLast();
}

void TListaRecenti::RimuoviMRU(const QString& percorso)
{
    m_voci.removeOne(percorso);
}

QString TListaRecenti::Testo() const
{
    return m_voci.join(kFineRiga);
}

void TListaRecenti::ImpostaTesto(const QString& testo)
{
    // split keeps empty parts, so an empty text yields a single empty entry.
    m_voci = testo.split(kFineRiga);
}
