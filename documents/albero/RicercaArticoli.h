#pragma once
// The search over the articles' texts that the document window and the
// template editor share: the "Trova" dialog, its options and the row-by-row
// walk over an article table (INDICE layout) that finds the next match.

#include <QByteArray>
#include <QString>

class QWidget;

namespace tables {
class Table;
}

struct OpzioniRicerca {
    QString testo;
    bool giu = true;
    bool maiuscole = false;
    bool paroleIntere = false;
};

// The "Trova" dialog: text, case, whole word and direction, started from
// opzioni. True, with opzioni replaced, when the user pressed "Trova successivo".
bool ChiediRicerca(QWidget* parent, OpzioniRicerca& opzioni);

// True when the article text (RTF) matches: its plain text holds the search
// text, as a whole word between word boundaries when asked.
bool TestoCorrisponde(const QByteArray& testo, const OpzioniRicerca& opzioni);

// Moves the cursor row by row from the current one (down or up, in primary
// order) until a row's TESTO matches; the current row itself is tested only
// when dallaCorrente. False, with the cursor past the end or before the
// start, when none does.
bool TrovaRiga(tables::Table& articoli, const OpzioniRicerca& opzioni, bool dallaCorrente = false);

// TrovaRiga that, when no row matches, asks whether to start again and then
// goes on from the first row (the last one searching up); that row is tested
// too only when conPrimaRiga. The wait cursor shows while it searches and the
// table's controls are held. False, with the cursor where the walk stopped,
// when the user gave up.
bool TrovaRigaORicomincia(tables::Table& articoli, const OpzioniRicerca& opzioni, bool conPrimaRiga);
