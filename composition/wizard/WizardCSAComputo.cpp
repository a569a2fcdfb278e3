// The wizard's bill of quantities: the bill panel of the from-bill mode and
// "Preleva da computo metrico", both importing into the work tables.

#include "WizardCSAForm.h"

#include "CoppieDomande.h"
#include "computo/ImportaDaComputo.h"
#include "computo/SelectCMLPForm.h"

#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "PaginaDatiEconomici.h"

#include "tables/Database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

void TWizardCSAForm::cxButtonEditCMPropertiesButtonClick()
{
    if (!EseguiSelectCMLP(PercorsoComputo, TabellaCollegamenti, RispostaImportazione))
        return;
    cxButtonEditCM->setText(PercorsoComputo);
    PrelevaDaComputo(true);
    // Default template 9 holds the execution modes linked to the bill's items.
    IdModello = 9;
    CaricaModelloDefault();
}

void TWizardCSAForm::PrelevaDaComputo(bool daPannello)
{
    // The totals come from the bill: no recomputation while they are written.
    ScollegaImportiDati(TableDATI);
    QString percorso;
    int risposta = 0;
    if (daPannello) {
        percorso = cxButtonEditCM->text();
        risposta = RispostaImportazione;
    } else {
        EseguiImportaDati(risposta, false, percorso);
    }
    if (!percorso.isEmpty()) {
        int tipoContratto = 0;
        QString errore;
        if (ImportaDaComputo(percorso, risposta, TableDATI, TableVARIABILI, TableQUADRO, tipoContratto, OperePrivate,
                             TabellaCollegamenti, &errore)) {
            if (daPannello) {
                Modo = tipoContratto;
                cxComboBoxAPPALTO->setCurrentIndex(tipoContratto - 1);
            }
            if (OperePrivate)
                ImpostaCoppieDaComputo();
            paginaDatiEconomici->cxPageControlQUADROPageChanging(paginaDatiEconomici->TipoSelezionato() - 1);
        }
        if (!errore.isEmpty())
            MessaggioErrore(errore);
    }
    CollegaEventiCampi();
}

void TWizardCSAForm::ImpostaCoppieDaComputo()
{
    for (int n = 46; n <= 56; ++n)
        if (QAbstractButton* no = pulsante(QStringLiteral("cxButtonNO%1").arg(n))) {
            no->setChecked(true);
            CoppiaCliccata(n, false, true);
        }
    tables::Table quadro;
    quadro.setDatabaseName(TableQUADRO.databaseName());
    quadro.setTableName(TableQUADRO.tableName());
    if (!quadro.open())
        return;
    quadro.setRange({6}, {6});
    for (quadro.first(); !quadro.eof(); quadro.next())
        if (const int n = CoppieDetrazione().value(quadro.fieldByName(QStringLiteral("ID")).asString().trimmed()))
            if (QAbstractButton* si = pulsante(QStringLiteral("cxButtonSI%1").arg(n))) {
                si->setChecked(true);
                CoppiaCliccata(n, true, true);
            }
}
