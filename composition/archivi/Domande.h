#pragma once
// The rows of the master questionnaire DOMANDE (SystemPath/2018) as its
// editor changes them: the tree label ALBERO = "DOMANDA." + the number
// padded to three digits + " " + the question, new numbers, renumbering.

#include <QString>

namespace tables {
class Table;
}

namespace Domande {

inline const QString kTreeIndex = QStringLiteral("TreeIndex");

// "DOMANDA.007", "DOMANDA.1234".
QString Codice(int numero);
// Codice + " " + the question.
QString Etichetta(int numero, const QString& domanda);

// Rewrites ALBERO of every row; the table ends on its first row.
bool RiscriviEtichette(tables::Table& domande, QString* errore = nullptr);
// Appends "Nuova Domanda" numbered after the largest number (1 on an
// empty table); the cursor stays on it. Returns the number, 0 on failure.
int Appendi(tables::Table& domande, QString* errore = nullptr);
// Inserts a copy of the current question under a new number, labelled for
// it; the cursor stays on it. Returns the number, 0 on failure.
int Duplica(tables::Table& domande, QString* errore = nullptr);
// Gives the current question the number written in testo: a positive whole
// number that no other question has. False with the reason otherwise
// (nothing changes); true without change for its own number.
bool CambiaNumero(tables::Table& domande, const QString& testo, QString* motivo = nullptr);

} // namespace Domande
