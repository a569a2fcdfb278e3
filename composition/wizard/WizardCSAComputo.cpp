// The wizard's bill of quantities: the bill panel of the from-bill mode and
// "Preleva da computo metrico", both importing into the work tables.

#include "WizardCSAForm.h"

#include "computo/ImportaDaComputo.h"
#include "computo/SelectCMLPForm.h"

#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "PaginaDatiEconomici.h"

#include "tables/Database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>

namespace {

// The pair of the tax-deduction category ID taken from a bill, 0 for none.
int CoppiaDetrazione(const QString& id)
{
    static const QHash<QString, int> coppie = {
        {QStringLiteral("1"), 46},  {QStringLiteral("4"), 46},  {QStringLiteral("5"), 46},  {QStringLiteral("8"), 47},
        {QStringLiteral("2"), 48},  {QStringLiteral("6"), 48},  {QStringLiteral("7"), 48},  {QStringLiteral("12"), 49},
        {QStringLiteral("9"), 50},  {QStringLiteral("11"), 51}, {QStringLiteral("10"), 52}, {QStringLiteral("19"), 53},
        {QStringLiteral("20"), 54}, {QStringLiteral("21"), 55}};
    return coppie.value(id.trimmed(), 0);
}

} // namespace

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
        if (const int n = CoppiaDetrazione(quadro.fieldByName(QStringLiteral("ID")).asString()))
            if (QAbstractButton* si = pulsante(QStringLiteral("cxButtonSI%1").arg(n))) {
                si->setChecked(true);
                CoppiaCliccata(n, true, true);
            }
}
