#pragma once
// Article numbers: one counter per tree level; a node of depth d (root 1)
// gets the counters of levels 2 to d joined by "." (chapters 1, 2, ...,
// their articles 1.1, 1.2, ..., deeper nodes 1.2.1).

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tables {
class Table;
}

class ContatoriLivello {
public:
    explicit ContatoriLivello(int profondita);
    QString Avanza(int profondita);

private:
    std::vector<int> m_contatori; // index = level
    int m_precedente = 0;
};

// Numbers every node of the list but the first (the root keeps its number):
// NUMEROARTICOLO is written and the titles and numbers are appended to the
// lists. The table must be on CodIndex; ids not found consume no number.
// passo runs once per node. False when a row could not be written.
bool NumeraArticoli(tables::Table& indice, const QStringList& nodi, QStringList& titoli, QStringList& numeri,
                    const std::function<void()>& passo, QString* errore);
