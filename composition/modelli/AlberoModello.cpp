#include "AlberoModello.h"

#include "ComponiDaModello.h"

#include "RoutineTabelle.h"

#include "tables/Table.h"

#include <QHash>
#include <QStringList>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");
const QString kTITOLO = QStringLiteral("TITOLO");
const QString kORDINE = QStringLiteral("ORDINE");
const QString kCodIndex = QStringLiteral("CodIndex");

// Deletes the listed ids; the number of rows deleted.
int EliminaElenco(tables::Table& indice, const QStringList& elenco)
{
    const QString prima = indice.indexName();
    indice.setIndexName(kCodIndex);
    int eliminate = 0;
    for (const QString& id : elenco)
        if (indice.findKey({id.toInt()}) && indice.deleteRecord())
            ++eliminate;
    indice.setIndexName(prima);
    return eliminate;
}

struct CapitoliEnergia {
    int coppia;
    QStringList titoli;
};

const QList<CapitoliEnergia>& TabellaCapitoliEnergia()
{
    static const QList<CapitoliEnergia> tabella = {
        {46, {QStringLiteral("SOSTITUZIONE INFISSI"), QStringLiteral("ISOLAMENTO TERMICO")}},
        {47, {QStringLiteral("COLLETTORI SOLARI")}},
        {48, {QStringLiteral("IMPIANTI TERMICI"), QStringLiteral("IMPIANTI DI CLIMATIZZAZIONE")}},
        {49, {QStringLiteral("BUILDING AUTOMATION")}},
        {50, {QStringLiteral("SCHERMATURE SOLARI")}},
        {51, {QStringLiteral("SISTEMI DI MICROCOGENERAZIONE")}},
        {52, {QStringLiteral("IMPIANTI A BIOMASSA")}},
        {53, {QStringLiteral("IMPIANTI FOTOVOLTAICI")}},
        {54, {QStringLiteral("SISTEMI DI ACCUMULO")}},
        {55, {QStringLiteral("COLONNINE DI RICARICA")}},
        {56, {QStringLiteral("ELIMINAZIONE BARRIERE ARCHITETTONICHE")}},
    };
    return tabella;
}

// The highest ORDINE among the children of padre, 0 when it has none.
int UltimoOrdine(tables::Table& indice, int padre)
{
    int ultimo = 0;
    for (indice.first(); !indice.eof(); indice.next())
        if (indice.fieldByName(kPADRE).asInteger() == padre)
            ultimo = qMax(ultimo, indice.fieldByName(kORDINE).asInteger());
    return ultimo;
}

// The template's rows below its root, appended in template order; rows
// whose parent is a template chapter (or not copied) go under the target,
// after its own articles and in the order the template lists them (each
// template chapter numbers its articles from 1).
void CopiaContenutiCapitoli(tables::Table& modello, tables::Table& indice, int destinazione)
{
    QStringList elenco;
    ElencaDiscendenti(modello, 1, elenco, false);
    const QString prima = modello.indexName();
    modello.setIndexName(kCodIndex);
    int ordine = UltimoOrdine(indice, destinazione);
    QHash<int, int> mappa;
    for (const QString& testoId : elenco) {
        const int id = testoId.toInt();
        if (!modello.findKey({id}))
            continue;
        const int padre = modello.fieldByName(kPADRE).asInteger();
        if (padre <= 1) {
            mappa.insert(id, destinazione);
            continue;
        }
        if (!CopiaRecord(modello, indice, true, false))
            continue;
        const int nuovoPadre = mappa.value(padre, destinazione);
        indice.fieldByName(kPADRE).setInteger(nuovoPadre);
        if (nuovoPadre == destinazione)
            indice.fieldByName(kORDINE).setInteger(++ordine);
        if (indice.post())
            mappa.insert(id, indice.fieldByName(kIDUNICO).asInteger());
        else
            indice.cancel();
    }
    modello.setIndexName(prima);
}

} // namespace

void EliminaSottoalbero(tables::Table& indice, int id)
{
    QStringList elenco;
    ElencaDiscendenti(indice, id, elenco, true);
    EliminaElenco(indice, elenco);
}

int FiglioConTitolo(tables::Table& indice, int padre, const QString& titolo)
{
    if (!indice.locate({kPADRE, kTITOLO}, {padre, titolo}))
        return 0;
    return indice.fieldByName(kIDUNICO).asInteger();
}

void EliminaCapitoli(tables::Table& indice, bool pulsanteGiu, const QString& titolo)
{
    if (!pulsanteGiu)
        return;
    while (indice.locate({kTITOLO}, {titolo})) {
        QStringList elenco;
        ElencaDiscendenti(indice, indice.fieldByName(kIDUNICO).asInteger(), elenco, true);
        // A pass that deletes nothing would find the same row again.
        if (EliminaElenco(indice, elenco) == 0)
            break;
    }
}

void UnisciModelloUtente(StatoCostruzione& s, tables::Table& indice)
{
    if (const int destinazione = FiglioConTitolo(indice, 1, QStringLiteral("PRESCRIZIONI TECNICHE")))
        CopiaContenutiCapitoli(*s.modelloUtente, indice, destinazione);
    if (s.idModello == 7 || s.idModello == 9)
        return;
    const int cam = FiglioConTitolo(indice, 1, QStringLiteral("CRITERI AMBIENTALI MINIMI"));
    if (s.idModello != 13) {
        if (cam)
            EliminaSottoalbero(indice, cam);
        return;
    }
    if (cam) {
        if (const int premianti =
                FiglioConTitolo(indice, cam, QStringLiteral("CRITERI DI AGGIUDICAZIONE (CRITERI PREMIANTI)")))
            EliminaSottoalbero(indice, premianti);
    }
    for (const CapitoliEnergia& riga : TabellaCapitoliEnergia()) {
        const bool no = s.pulsanteGiu && s.pulsanteGiu(QStringLiteral("cxButtonNO%1").arg(riga.coppia));
        for (const QString& titolo : riga.titoli)
            EliminaCapitoli(indice, no, titolo);
    }
}
