#pragma once
// Keywords of an article text replaced by the document's data: the eleven
// computed keywords, one keyword per DATI field, "$Articolo(title)$" references
// and the free variables, all ignoring letter case. They are sought in the
// article's text only, never in its RTF control words (TrattiTesto).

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
    // Read once per composition, at the first text: DATI does not change
    // while a document is composed, nor do its variables and titles.
    bool sorgentiLette = false;
    QHash<QString, QString> dati;             // "$FIELD$" case-folded, value
    QList<QPair<QString, QString>> variabili; // name, value, in table order
    QHash<QString, QString> numeroDiTitolo;   // title case-folded, article number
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
