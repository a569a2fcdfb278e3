#pragma once
// Question markers "|DOMANDA.nnn|" of an article text replaced by the text of
// the chosen answer of question nnn in the document's DOMANDE (open on its
// primary key; its current row moves). Unanswered markers stay; a malformed
// marker becomes "|ERRORE.SINTASSI.DOMANDA", a missing question, or one that
// would contain itself, "|ERRORE.DOMANDA.nnn|". With debug every marker lists
// all the answers its question offers. With nascondiApplicate the question
// whose answer was applied leaves the document's questions grid.

#include "TestoRtf.h"

#include <QByteArray>

namespace tables {
class Table;
}

// Markers inside answer texts are expanded down to this depth.
constexpr int ProfonditaMassimaDomande = 16;

QByteArray EspandiDomande(tables::Table& domande, const QByteArray& testo, bool debug, bool nascondiApplicate);
QString EspandiDomande(tables::Table& domande, const TestoComposto& testo, bool debug, bool nascondiApplicate);

// 1, 2 or 3 when RISPOSTA of the current row equals that non-empty offered
// answer, else 0. With nascondi, an applied row gets VISIBILEINPRATICA null.
int IndiceRisposta(tables::Table& domande, bool nascondi);
