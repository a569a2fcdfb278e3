#pragma once
// The composition wizard's yes/no questions: pairs of two-state buttons
// cxButtonSIn / cxButtonNOn, at most one of the two down.

#include <QHash>
#include <QList>
#include <QString>

enum class PaginaDomande { SEZ1_1, SEZ1_2, SEZ1_1BIS, SEZ1_1TER };

struct CoppiaDomanda {
    PaginaDomande pagina;
    int numero;
    const char* etichetta; // UTF-8
    int principale = 0;    // the pair whose SI enables this one (off at start)
    bool si = false;       // SI down at start
};

// Every pair, page by page, top to bottom.
const QList<CoppiaDomanda>& CoppieDomande();

// The energy pair that a tax-deduction type (CATDETFIS.SIGLA, the ID of an
// economic row of TIPO 6) taken from a bill of quantities answers SI.
const QHash<QString, int>& CoppieDetrazione();
