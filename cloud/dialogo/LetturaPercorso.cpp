#include "LetturaPercorso.h"

#include <QString>
#include <QTreeWidgetItem>

namespace {

// Past this many names compared, the path counts as naming more than one
// folder: it is never read by a guess.
constexpr int kConfrontiMassimi = 100000;

// The folders below `node` that `resto` ("\" + names, or nothing) names, up
// to two.
void cerca(QTreeWidgetItem* node, QStringView resto, LetturaPercorso& lettura, int& confronti)
{
    if (resto.isEmpty()) {
        lettura.nodo = lettura.cartelle == 0 ? node : nullptr;
        ++lettura.cartelle;
        return;
    }
    for (int i = 0; i < node->childCount() && lettura.cartelle < 2; ++i) {
        if (++confronti > kConfrontiMassimi) {
            lettura = {nullptr, 2};
            return;
        }
        QTreeWidgetItem* figlio = node->child(i);
        const QString nome = figlio->text(0);
        // "\" + the whole name, then the end of the path or the next "\".
        const qsizetype fine = nome.size() + 1;
        if (nome.isEmpty() || resto.size() < fine || resto.at(0) != u'\\' || resto.mid(1, nome.size()) != nome
            || (resto.size() > fine && resto.at(fine) != u'\\'))
            continue;
        cerca(figlio, resto.mid(fine), lettura, confronti);
    }
}

} // namespace

LetturaPercorso LeggiPercorso(QTreeWidgetItem* prodotto, const QString& percorso)
{
    LetturaPercorso lettura;
    QStringView resto(percorso);
    while (resto.startsWith(u'\\'))
        resto = resto.mid(1);
    if (resto.isEmpty() || !prodotto)
        return lettura;
    const qsizetype dopoProdotto = resto.indexOf(u'\\');
    resto = dopoProdotto < 0 ? QStringView() : resto.mid(dopoProdotto);
    while (resto.endsWith(u'\\'))
        resto.chop(1);
    int confronti = 0;
    cerca(prodotto, resto, lettura, confronti);
    if (lettura.cartelle > 1)
        lettura.nodo = nullptr;
    return lettura;
}
