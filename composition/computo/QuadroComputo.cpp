/*
 * Builds the rows of the economic table from the bill's items: group rows by measure with their
 * lump-sum and economy parts taken out, one row per lump-sum body, the economy split into supplies
 * and labour, and category rows sorted by amount. Albero indexes the items by id and by parent so
 * the groups can be walked depth first from the root id 1 and their ancestors checked. Every
 * percentage comes from Percentuale in hundredths of a percent.
 */
#include "QuadroComputo.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace computo {

namespace {

constexpr int kGruppoMisura = 1;
constexpr int kCorpo = 4;
constexpr int kEconomia = 5;

class Albero {
public:
    // Children lists keep the rows' table order, which fixes the sibling order of the walk.
    explicit Albero(const Voci& voci) : m_voci(voci)
    {
        for (int i = 0; i < voci.size(); ++i) {
            m_posizione.insert(voci[i].id, i); // a repeated id keeps its first row
            m_figli[voci[i].padre].push_back(i);
        }
    }

    const Voce* voce(int id) const
    {
        const auto it = m_posizione.constFind(id);
        return it == m_posizione.constEnd() ? nullptr : &m_voci[*it];
    }

    // Positions of the rows under the root 1, depth first in sibling order;
    // a row reached twice (a PADRE cycle, a repeated id) is listed once.
    QVector<int> Discendenti() const
    {
        QVector<int> elenco;
        // The root id is marked seen from the start, so the root row itself is never listed; rows
        // whose parent chain never reaches 1 are never visited.
        QSet<int> visti{1};
        QVector<int> pila;
        const auto spingiFigli = [&](int id) {
            const QVector<int> figli = m_figli.value(id);
            // Pushed in reverse so that the first child is popped first.
            for (auto it = figli.crbegin(); it != figli.crend(); ++it)
                pila.push_back(*it);
        };
        spingiFigli(1);
        while (!pila.isEmpty()) {
            const int pos = pila.takeLast();
            const int id = m_voci[pos].id;
            if (visti.contains(id))
                continue;
            visti.insert(id);
            elenco.push_back(pos);
            spingiFigli(id);
        }
        return elenco;
    }

    // True when the row or one of its ancestors is a lump-sum body.
    bool DentroCorpo(const Voce* v) const
    {
        QSet<int> visti;
        while (v && !visti.contains(v->id)) {
            if (v->tipo == kCorpo)
                return true;
            visti.insert(v->id);
            // The walk also stops at a parent id below 1, at a row that is its own parent, at an
            // id not in the table (voce gives null) and at a row seen before.
            if (v->padre < 1 || v->padre == v->id)
                return false;
            v = voce(v->padre);
        }
        return false;
    }

private:
    const Voci& m_voci;
    QHash<int, int> m_posizione;
    QHash<int, QVector<int>> m_figli;
};

void RigheGruppi(const Voci& voci, qint64 misura, QVector<RigaQuadro>& righe)
{
    const Albero albero(voci);
    const QVector<int> ordine = albero.Discendenti();

    // Sums of the lump-sum and economy rows of every subtree, itself included.
    QHash<int, qint64> scorporo;
    // Reversing the depth-first order visits each row after all its descendants, so its subtree
    // sum is complete before it is added to its parent; the root 1 collects nothing. Example: a
    // group of total 1000 holding a lump-sum body of 300 and an economy row of 200 gets 500, and
    // its row below shows 1000 - 500 = 500.
    for (auto it = ordine.crbegin(); it != ordine.crend(); ++it) {
        const Voce& v = voci[*it];
        qint64 s = scorporo.value(v.id);
        if (v.tipo == kCorpo || v.tipo == kEconomia)
            s += v.totale;
        scorporo.insert(v.id, s);
        if (v.padre != 1)
            scorporo[v.padre] += s;
    }

    int numero = 0;
    int riga = 0;
    for (int pos : ordine) {
        const Voce& v = voci[pos];
        if (v.tipo != kGruppoMisura)
            continue;
        const Voce* padre = albero.voce(v.padre);
        QString codice;
        // Groups whose parent has PADRE 0 get the next number as code; deeper groups get no code
        // and are dropped when their parent or an ancestor is a lump-sum body. A group whose
        // parent is not in the table gets no code and is still listed.
        if (padre && padre->padre == 0)
            codice = QString::number(++numero);
        else if (albero.DentroCorpo(padre))
            continue;
        const qint64 importo = v.totale - scorporo.value(v.id);
        righe.push_back({1, ++riga, codice, v.descrizione, importo, Percentuale(importo, misura)});
    }
}

} // namespace

qint64 Percentuale(qint64 importo, qint64 base)
{
    if (base == 0)
        return 0;
    // The 128-bit product keeps importo * 10000 from overflowing; the result is in hundredths of a
    // percent, so importo equal to base gives 10000.
    const __int128 n = __int128(importo) * 10000;
    __int128 q = n / base;
    const __int128 r = n % base;
    // Round half away from zero.
    const __int128 doppio = (r < 0 ? -r : r) * 2;
    const __int128 b = base < 0 ? -__int128(base) : __int128(base);
    // Examples: 1 on 6 gives 1666 remainder 4, twice 4 reaches 6, so 1667; -1 on 6 gives -1667; 1
    // on 3 gives 3333, since twice the remainder 1 is below 3.
    if (doppio >= b)
        q += ((n < 0) != (base < 0)) ? -1 : 1;
    return qint64(q);
}

QVector<RigaQuadro> RigheLavori(const Voci& voci, qint64 misura, qint64 corpo, qint64 economia)
{
    QVector<RigaQuadro> righe;
    RigheGruppi(voci, misura, righe);

    int numero = 0;
    // Every lump-sum row in the list counts, reached from the root or not, numbered in table
    // order; its ORDINE and code are the same number.
    for (const Voce& v : voci)
        if (v.tipo == kCorpo) {
            ++numero;
            righe.push_back({2, numero, QString::number(numero), v.descrizione, v.totale, Percentuale(v.totale, corpo)});
        }

    qint64 totale = 0, forniture = 0, manodopera = 0;
    for (const Voce& v : voci)
        if (v.tipo == kEconomia) {
            totale += v.totale;
            forniture += v.forniture;
            manodopera += v.manodopera;
        }
    // The two economy rows appear only when the economy items sum to more than zero; their
    // percentages are on the bill's economia total, not on that sum.
    if (totale > 0) {
        righe.push_back({3, 1, QString(), QStringLiteral("PER FORNITURE"), forniture, Percentuale(forniture, economia)});
        righe.push_back(
            {3, 2, QString(), QStringLiteral("PER MANODOPERA"), manodopera, Percentuale(manodopera, economia)});
    }
    return righe;
}

QVector<RigaQuadro> RigheCategorie(const Voci& voci, const QVector<Categoria>& categorie, bool fiscali, int tipo,
                                   qint64 importoLavori)
{
    QHash<int, qint64> perId;
    QHash<QString, qint64> perSigla;
    // Every item adds its total, whatever its TIPOVOCE; fiscal codes are matched after trimming
    // blanks on both sides.
    for (const Voce& v : voci) {
        if (fiscali)
            perSigla[v.categoriaFiscale.trimmed()] += v.totale;
        else
            perId[v.categoria] += v.totale;
    }
    struct Somma {
        int posizione;
        qint64 importo;
    };
    QVector<Somma> somme;
    for (int i = 0; i < categorie.size(); ++i) {
        const Categoria& c = categorie[i];
        const qint64 s = fiscali ? perSigla.value(c.sigla.trimmed()) : perId.value(c.id);
        somme.push_back({i, s});
    }
    // Largest first; stable, so categories with equal sums keep the order of the category table.
    std::stable_sort(somme.begin(), somme.end(), [](const Somma& a, const Somma& b) { return a.importo > b.importo; });
    QVector<RigaQuadro> righe;
    for (const Somma& s : somme) {
        // With the sums descending, the first one at or below zero ends the list, so no zero or
        // negative category gets a row.
        if (s.importo <= 0)
            break;
        const Categoria& c = categorie[s.posizione];
        righe.push_back({tipo, int(righe.size()) + 1, c.sigla, c.descrizione, s.importo,
                         Percentuale(s.importo, importoLavori)});
    }
    return righe;
}

} // namespace computo
