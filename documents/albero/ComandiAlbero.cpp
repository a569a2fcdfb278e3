#include "ComandiAlbero.h"

#include "AlberoArgomenti.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "ModificaAlbero.h"
#include "SelectComponentiForm.h"
#include "tables/Table.h"

namespace ComandiAlbero {

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kPADRE = QStringLiteral("PADRE");

} // namespace

int Appendi(tables::Table& indice)
{
    NuovoArgomento nuovo;
    if (!ChiediNuovoArgomento(indice.fieldByName(kIDUNICO).asInteger(), indice.fieldByName(kPADRE).asInteger(), nuovo))
        return 0;
    const ControlliSospesi sospesi(indice);
    return ModificaAlbero::AppendiArgomento(indice, nuovo.padre, nuovo.titolo);
}

int Inserisci(tables::Table& indice)
{
    const ControlliSospesi sospesi(indice);
    return ModificaAlbero::InserisciArgomento(indice);
}

bool Elimina(tables::Table& indice, int* padre)
{
    if (ModificaAlbero::ERadice(indice, indice.fieldByName(kIDUNICO).asInteger()))
        return false;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare l'argomento attualmente selezionato nell'indice?"),
                           QStringLiteral("CANCEL")))
        return false;
    const int id = indice.fieldByName(kIDUNICO).asInteger();
    *padre = indice.fieldByName(kPADRE).asInteger();
    ModificaAlbero::EliminaArgomento(indice, id);
    return true;
}

int Sposta(tables::Table& indice, bool su)
{
    const int id = indice.fieldByName(kIDUNICO).asInteger();
    const ControlliSospesi sospesi(indice);
    return ModificaAlbero::SpostaArgomento(indice, su) ? id : 0;
}

int InserisciDaArchivio(tables::Table& indice, int padre, const QString& archivio)
{
    QString elenco = kInsFromPratica;
    EseguiSelectComponenti(archivio, elenco);
    if (elenco.isEmpty() || elenco == kInsFromPratica)
        return 0;
    QString errore;
    int inseriti = 0;
    {
        const ControlliSospesi sospesi(indice);
        inseriti = ModificaAlbero::InserisciDaArchivio(indice, padre, archivio, elenco, &errore);
    }
    if (inseriti < 0)
        MessaggioErrore(QStringLiteral("Impossibile inserire i componenti.\r\n") + errore);
    return inseriti;
}

} // namespace ComandiAlbero
