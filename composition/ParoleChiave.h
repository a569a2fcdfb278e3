#pragma once
// Keywords of an article text replaced by the document's data: the eleven
// computed keywords, one keyword per DATI field, "$Articolo(title)$" references
// and the free variables, all ignoring letter case.

#include "TestoRtf.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tables {
class Table;
}

struct ParoleChiave {
    QList<QPair<QString, QString>> coppie; // keyword, value
    bool aliasAggiunti = false;
};

// What the substitution reads: the node being composed (current row of
// indice), the single row of dati, every row of variabili, the titles and
// numbers given by the numbering (index-aligned; aliases are appended).
struct SorgentiParoleChiave {
    tables::Table& indice;
    tables::Table& dati;
    tables::Table& variabili;
    QStringList& titoli;
    QStringList& numeri;
    bool debug = false;
};

void InizializzaParoleChiave(ParoleChiave& parole);

// The whole substitution for the current node.
QString SostituisciParoleChiave(ParoleChiave& parole, SorgentiParoleChiave& sorgenti, const TestoComposto& testo);
