#pragma once
// The questions a document offers on its questions page are those an answer
// can still act on: a marker of theirs stands in an article text, directly
// or in an answer of a question that is itself reached that way. Any other
// question leaves the page, so that no answer given there is lost.

class QString;

namespace tables {
class Table;
}

// Hides (VISIBILEINPRATICA null) every shown question of domande (open on its
// primary key) that no marker left in the texts of indice reaches. One still
// holding its own marker as answer gets an empty answer, as the document
// window gives the unanswered ones, so that opening the document does not
// show it again. Both cursors move. False with the reason on a failure.
bool NascondiDomandeSenzaMarcatori(tables::Table& indice, tables::Table& domande, QString* errore = nullptr);
