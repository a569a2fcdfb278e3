#pragma once
// What the article trees of the document window and of the template editor
// share: the node images and the prompt of the append command.

#include <QString>

class QTreeWidgetItem;

// The root level gets image 0, a node without children 3, a node with
// children 2 when expanded and 1 otherwise.
void ImpostaImmagineNodo(QTreeWidgetItem* nodo);

struct NuovoArgomento {
    int padre = 0;
    QString titolo;
};
// What "Appendi" adds next to the row corrente (whose parent is
// padreCorrente): under the root a chapter "Nuovo titolo" without asking;
// elsewhere the three-button prompt chooses a sibling ("&Argomento") or a
// child ("&Sotto argomento") and its title. False when the prompt was closed
// with "&Chiudi", Esc or its close box.
bool ChiediNuovoArgomento(int corrente, int padreCorrente, NuovoArgomento& nuovo);
