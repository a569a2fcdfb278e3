/*
 * Lets the user pick another document, opens it into a working folder and copies its DATI record
 * and its QUADRO rows onto the two tables passed in. The amount handlers of DATI are detached
 * during the copy and attached again afterwards. QUADRO is emptied in full, refilled, then
 * restricted to tipo.
 */
#include "PrelevaCapitolato.h"

#include "ContenitoreDocumento.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "RoutineFile.h"
#include "RoutineTabelle.h"
#include "Settaggi.h"
#include "tables/Table.h"
#include "ui/Dialogs.h"

#include <QFileInfo>

bool PrelevaDaAltroCapitolato(tables::Table& TableDATI, tables::Table& TableQUADRO, int tipo)
{
    ui::FileRequest richiesta;
    richiesta.caption = QStringLiteral("Apri");
    richiesta.folder = Settaggi::DataPath; // where the main window's open dialog starts
    richiesta.filter = QStringLiteral("Orvilo Tarvesi (*.qk5 *.QK5 *.Qk5 *.qK5)");
    const QString file = ui::dialogs().openFileName(richiesta);
    // Nothing changes, and false is returned, when the dialog is closed, the path is not a file or
    // the confirmation is declined.
    if (file.isEmpty() || !QFileInfo(file).isFile()
        || !ConfermaOkAnnulla(QStringLiteral("Prelevare i dati generali dalla pratica selezionata?"),
                              QStringLiteral("CANCEL")))
        return false;
    CursoreAttesa attesa;
    QString cartella, errore;
    if (!ApriDocumentoScelto(file, cartella))
        return false;
    {
        tables::Table dati, quadro;
        dati.setDatabaseName(cartella);
        dati.setTableName(QStringLiteral("DATI"));
        quadro.setDatabaseName(cartella);
        quadro.setTableName(QStringLiteral("QUADRO"));
        if (dati.open(&errore) && !dati.isEmpty() && TableDATI.isOpen()) {
            // The totals come with the record: no recomputation while it is copied.
            ScollegaImportiDati(TableDATI);
            CopiaRecord(dati, TableDATI, TableDATI.isEmpty(), true);
            CollegaEventiCampi(TableDATI, &TableQUADRO);
        }
        if (quadro.open() && !quadro.isEmpty() && TableQUADRO.isOpen()) {
            // The range is lifted so the loop deletes every row, not only those of tipo. A failed
            // delete stops the loop, which would otherwise retry the same first row.
            TableQUADRO.cancelRange();
            TableQUADRO.disableControls();
            while (!TableQUADRO.isEmpty()) {
                TableQUADRO.first();
                if (!TableQUADRO.deleteRecord())
                    break;
            }
            for (quadro.first(); !quadro.eof(); quadro.next()) {
                CopiaRecord(quadro, TableQUADRO, true, true);
            }
            TableQUADRO.enableControls();
            TableQUADRO.setRange({tipo}, {tipo});
        }
    }
    EliminaCartella(cartella);
    TableQUADRO.refresh();
    // True once the document was opened, even when neither table had rows to copy.
    return true;
}
