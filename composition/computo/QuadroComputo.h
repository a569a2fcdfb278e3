#pragma once
// The economic table of a bill of quantities, computed in memory from its
// items: groups of works by measure, lump-sum bodies, works in economy and
// the categories of works.

#include "LetturaComputo.h"

#include <QString>
#include <QVector>

namespace computo {

struct RigaQuadro {
    int tipo = 0;
    int ordine = 0;
    QString id;
    QString descrizione;
    qint64 importo = 0; // hundredths
    qint64 perc = 0;    // hundredths of a percent
};

// A category of works: IDUNICO, SIGLA and DESCRIZIONE of CATDPR207 or CATDETFIS.
struct Categoria {
    int id = 0;
    QString sigla;
    QString descrizione;
};

// importo × 100 / base as hundredths of a percent, rounded half away from
// zero; 0 when the base is 0.
qint64 Percentuale(qint64 importo, qint64 base);

// Rows of TIPO 1, 2 and 3 from the items, percentages against the given totals.
QVector<RigaQuadro> RigheLavori(const Voci& voci, qint64 misura, qint64 corpo, qint64 economia);

// Rows of TIPO `tipo` (5 or 6) for the categories, largest sum first, up to
// the first sum that is not positive. With fiscali the items are matched by
// CATDETFIS text to SIGLA, otherwise by CATDPR34 to IDUNICO.
QVector<RigaQuadro> RigheCategorie(const Voci& voci, const QVector<Categoria>& categorie, bool fiscali, int tipo,
                                   qint64 importoLavori);

} // namespace computo
