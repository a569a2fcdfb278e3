#include "ComandiPagineDati.h"

#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "RoutineTabelle.h"

namespace {

const QString kTipo = QStringLiteral("TIPO");
const QString kOrdine = QStringLiteral("ORDINE");
const QString kIdUnico = QStringLiteral("IDUNICO");

bool Segnala(tables::Table& t)
{
    MessaggioErrore(t.lastError());
    t.cancel();
    return false;
}

} // namespace

bool AppendiRigaQuadro(tables::Table& quadro, int tipo)
{
    if (!quadro.isOpen() || !quadro.append())
        return false;
    quadro.fieldByName(kTipo).setInteger(tipo);
    if (!quadro.post())
        return Segnala(quadro);
    return CopiaCampoIntero(quadro, kIdUnico, kOrdine);
}

bool InserisciRigaQuadro(tables::Table& quadro, int tipo)
{
    if (!quadro.isOpen() || !PostaTabella(quadro))
        return false;
    {
        ControlliSospesi sospesi(quadro);
        const int p = quadro.fieldByName(kOrdine).asInteger();
        for (quadro.last(); !quadro.isEmpty() && !quadro.bof(); quadro.prior()) {
            const int ordine = quadro.fieldByName(kOrdine).asInteger();
            if (ordine < p)
                break;
            if (!quadro.edit() || !quadro.fieldByName(kOrdine).setInteger(ordine + 1) || !quadro.post())
                return Segnala(quadro);
            if (quadro.recNo() == 1)
                break;
        }
        if (!quadro.append())
            return false;
        quadro.fieldByName(kTipo).setInteger(tipo);
        quadro.fieldByName(kOrdine).setInteger(p);
        if (!quadro.post())
            return Segnala(quadro);
    }
    return true;
}

bool EliminaRigaQuadro(tables::Table& quadro)
{
    if (!quadro.isOpen() || quadro.isEmpty()
        || !ConfermaOkAnnulla(QStringLiteral("Eliminare la riga di quadro economico attualmente selezionata?"),
                              QStringLiteral("CANCEL")))
        return false;
    return quadro.deleteRecord() || Segnala(quadro);
}

bool SpostaRigaQuadro(tables::Table& quadro, bool giu)
{
    if (!quadro.isOpen() || quadro.isEmpty() || !PostaTabella(quadro))
        return false;
    ControlliSospesi sospesi(quadro);
    const int t = quadro.fieldByName(kTipo).asInteger();
    const int o = quadro.fieldByName(kOrdine).asInteger();
    const int i = quadro.fieldByName(kIdUnico).asInteger();
    const int riga = quadro.recNo();
    // The neighbour in the category, when there is one.
    const int vicina = giu ? riga + 1 : riga - 1;
    bool scambio = false;
    int n = 0;
    if (vicina >= 1 && vicina <= quadro.recordCount() && quadro.setRecNo(vicina)) {
        n = quadro.fieldByName(kOrdine).asInteger();
        if (!quadro.edit() || !quadro.fieldByName(kOrdine).setInteger(o) || !quadro.post())
            return Segnala(quadro);
        scambio = true;
    }
    if (!quadro.findKey({t, o, i}))
        return false;
    if (scambio && (!quadro.edit() || !quadro.fieldByName(kOrdine).setInteger(n) || !quadro.post()))
        return Segnala(quadro);
    return scambio;
}

bool AppendiVariabile(tables::Table& variabili)
{
    if (!variabili.isOpen() || !PostaTabella(variabili))
        return false;
    {
        ControlliSospesi sospesi(variabili);
        for (variabili.first(); !variabili.eof(); variabili.next())
            if (variabili.fieldByName(QStringLiteral("NOME")).asString().isEmpty())
                return false;
    }
    if (!variabili.append())
        return false;
    return variabili.post() || Segnala(variabili);
}

bool EliminaVariabile(tables::Table& variabili)
{
    if (!variabili.isOpen() || variabili.isEmpty()
        || !ConfermaOkAnnulla(QStringLiteral("Eliminare la variabile attualmente selezionata?"), QStringLiteral("CANCEL")))
        return false;
    return variabili.deleteRecord() || Segnala(variabili);
}
