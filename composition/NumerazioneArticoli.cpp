/*
 * Numbers the nodes of an index tree in list order. ContatoriLivello keeps one running counter per
 * depth, and NumeraArticoli feeds it each found node's depth, writing the resulting number into
 * the node's row only when it differs from the stored one.
 */
#include "NumerazioneArticoli.h"

#include "RoutineTabelle.h"
#include "tables/Table.h"

// Levels 0 and 1 are never printed. The vector always has room for level 1, and Avanza grows it
// for deeper nodes.
ContatoriLivello::ContatoriLivello(int profondita) : m_contatori(std::max(profondita, 1) + 1, 0) {}

QString ContatoriLivello::Avanza(int profondita)
{
    const int d = std::max(profondita, 1);
    if (d >= int(m_contatori.size()))
        m_contatori.resize(d + 1, 0);
    ++m_contatori[d];
    // Depths 2, 3, 3, 2, 3 give 1, 1.1, 1.2, 2, 2.1: going back to depth 2 clears the level-3
    // counter, so the next article restarts at 1. Depth 1 gives an empty string.
    if (d != m_precedente)
        std::fill(m_contatori.begin() + d + 1, m_contatori.end(), 0);
    m_precedente = d;
    QStringList parti;
    for (int i = 2; i <= d; ++i)
        parti << QString::number(m_contatori[i]);
    return parti.join(u'.');
}

bool NumeraArticoli(tables::Table& indice, const QStringList& nodi, QStringList& titoli, QStringList& numeri,
                    const std::function<void()>& passo, QString* errore)
{
    ContatoriLivello contatori(ProfonditaMassima(indice));
    for (int i = 1; i < nodi.size(); ++i) {
        if (passo)
            passo();
        if (!indice.findKey({nodi[i].toInt()}))
            continue;
        const QString numero = contatori.Avanza(ProfonditaNodo(indice));
        // Read before the row is written: a written row is read again.
        const QString titolo = indice.fieldByName(QStringLiteral("TITOLO")).asString();
        if (indice.fieldByName(QStringLiteral("NUMEROARTICOLO")).asString() != numero) {
            indice.edit();
            indice.fieldByName(QStringLiteral("NUMEROARTICOLO")).setString(numero);
            if (!indice.post(errore))
                return false;
        }
        titoli << titolo;
        numeri << numero;
    }
    return true;
}
