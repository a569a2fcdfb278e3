/*
 * Asks the user for a bill and for how much of it to import, and installs the document window's
 * callback that runs the import with those answers and no link table.
 */
#include "ImportaDaComputo.h"

#include "common/Messaggi.h"
#include "common/Settaggi.h"
#include "documents/InterfacceDocumento.h"
#include "ui/Dialogs.h"

#include <QDir>

void EseguiImportaDati(int& risposta, bool forza, QString& percorso)
{
    // Cleared first so that a dialog closed without a choice leaves an empty path and answer 0.
    risposta = 0;
    percorso.clear();
    ui::FileRequest richiesta;
    richiesta.folder = Settaggi::ListiniDataPath;
    richiesta.filter = QStringLiteral("Orvilo Computi Metrici (*.qkm *.QKM)");
    const QString scelto = ui::dialogs().openFileName(richiesta);
    if (!scelto.isEmpty()) {
        percorso = scelto;
        if (forza) {
            risposta = kRispostaSi;
        } else {
            const ui::Button b = ConfermaSiNoAnnulla(
                QStringLiteral("Importare anche i dati economici eventualmente presenti nel documento?\r\n\r\n"
                               "Attenzione! L'operazione sovrascriverà i dati attualmente memorizzati!"));
            // Any button other than Yes or No counts as Cancel (2).
            risposta = b == ui::Button::Yes ? kRispostaSi : b == ui::Button::No ? kRispostaNo : kRispostaAnnulla;
        }
    }
    // Whatever the outcome, the current directory is set back to BinPath when one is configured.
    if (!Settaggi::BinPath.isEmpty())
        QDir::setCurrent(Settaggi::BinPath);
}

void CollegaComputo()
{
    InterfacceDocumento::PrelevaDaComputoMetrico = [](tables::Table& dati, tables::Table& variabili,
                                                      tables::Table& quadro, bool operePrivate, bool& economici,
                                                      QString& errore) {
        int risposta = 0;
        QString percorso;
        EseguiImportaDati(risposta, false, percorso);
        // Reset before the early return so a cancelled choice reports no economic import.
        economici = false;
        if (percorso.isEmpty() || risposta == kRispostaAnnulla)
            return false;
        int tipoContratto = 0;
        economici = ImportaDaComputo(percorso, risposta, dati, variabili, quadro, tipoContratto, operePrivate, {},
                                     &errore);
        // A failure found before any change leaves the document as it was.
        return economici || errore.isEmpty();
    };
}
