#pragma once
// The pruning of a document's questionnaire: only the questions the article
// texts use are kept, with those they take their answer from (COMEDOMANDA)
// and those contained in a kept question (CONTENUTAIN).

#include <QList>
#include <QString>

#include <functional>

// The question numbers of the markers "|DOMANDA.nnn|" of a plain text, in
// order; nnn is three decimal digits exactly.
QList<int> NumeriDomande(const QString& testo);

// Prunes the folder's DOMANDE against the texts of its INDICE.
// avanzamento(fatte, totale) after each article. False with the reason on a failure.
bool EliminaDomandeInutilizzate(const QString& cartella, const std::function<void(int, int)>& avanzamento = {},
                                QString* errore = nullptr);

// The pruning in its progress form "Composizione in corso ..."; a failure is
// shown to the user.
void EseguiProgressDomande(const QString& cartella);
