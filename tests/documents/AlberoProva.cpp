/*
 * Helpers for tree-editing tests on INDICE: they append rows, build a small fixed tree, print the
 * tree as a bracketed string and find rows by title or by key. Struttura reads every row with the
 * table's index cleared and groups children under their PADRE. It then prints each root followed
 * by its children in the order they were read, and puts the index back afterwards. Id, Vai and
 * Campo move the cursor with locate, so they leave it on the row they find.
 */
#include "AlberoProva.h"

#include "TabelleDocumento.h"

#include <QMultiHash>
#include <QSet>

namespace alberoprova {

// Returns the key the table gave the new row, or 0 when post fails.
int Aggiungi(tables::Table& t, int padre, int ordine, const QString& titolo)
{
    t.append();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(padre);
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(ordine);
    t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    if (!t.post())
        return 0;
    return t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
}

bool CreaAlberoPiccolo(const QString& cartella)
{
    // The chain checks that the appended rows get keys 2 to 6 in order; && stops at the first
    // mismatch, but the transaction is still committed.
    if (!CreaTabellaINDICE(cartella, 0))
        return false;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open())
        return false;
    t.startTransaction(); // one write to the file
    const bool ok = Aggiungi(t, 1, 2, QStringLiteral("A")) == 2 && Aggiungi(t, 1, 3, QStringLiteral("B")) == 3
                    && Aggiungi(t, 2, 4, QStringLiteral("A1")) == 4 && Aggiungi(t, 2, 5, QStringLiteral("A2")) == 5
                    && Aggiungi(t, 3, 6, QStringLiteral("B1")) == 6;
    return t.commit() && ok;
}

namespace {

// A key seen before is printed with "!" and not expanded again, so a cycle in the PADRE links
// cannot recurse forever.
QString Ramo(const QMultiHash<int, int>& figli, const QHash<int, QString>& titoli, int id, QSet<int>& visti)
{
    QString s = titoli.value(id);
    if (visti.contains(id))
        return s + QStringLiteral("!");
    visti.insert(id);
    QList<int> f = figli.values(id);
    std::reverse(f.begin(), f.end()); // QMultiHash gives the last inserted first
    if (f.isEmpty())
        return s;
    QStringList parti;
    for (int c : f)
        parti << Ramo(figli, titoli, c, visti);
    return s + QStringLiteral("[") + parti.join(QLatin1Char(',')) + QStringLiteral("]");
}

} // namespace

QString Struttura(tables::Table& t)
{
    t.refresh();
    const QString indice = t.indexName();
    // The current index name is saved and cleared so rows are read without it, then restored
    // below.
    t.setIndexName(QString());
    QMultiHash<int, int> figli;
    QHash<int, QString> titoli;
    QList<int> radici;
    for (t.first(); !t.eof(); t.next()) {
        const int id = t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
        const int padre = t.fieldByName(QStringLiteral("PADRE")).asInteger();
        titoli.insert(id, t.fieldByName(QStringLiteral("TITOLO")).asString());
        // A negative PADRE marks a root; every other row goes under its parent, and one whose
        // parent is never reached from a root is not printed.
        if (padre < 0)
            radici << id;
        else
            figli.insert(padre, id);
    }
    t.setIndexName(indice);
    QSet<int> visti;
    QStringList parti;
    for (int r : radici)
        parti << Ramo(figli, titoli, r, visti);
    return parti.join(QLatin1Char(';'));
}

int Id(tables::Table& t, const QString& titolo)
{
    return t.locate({QStringLiteral("TITOLO")}, {titolo}) ? t.fieldByName(QStringLiteral("IDUNICO")).asInteger() : 0;
}

bool Vai(tables::Table& t, int id) { return t.locate({QStringLiteral("IDUNICO")}, {id}); }

int Campo(tables::Table& t, int id, const QString& campo)
{
    return Vai(t, id) ? t.fieldByName(campo).asInteger() : -999;
}

} // namespace alberoprova
