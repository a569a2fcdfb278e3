#pragma once
// The new, open and save roads of the main window. The main window reaches
// them through FinestraDocumenti, which it implements over its own fields;
// tests implement it over a bare MDI area.

#include "ListaRecenti.h"

#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TPraticaForm;

// Who asked for the open command; it decides where the file comes from and
// what fills a new working folder.
enum class Mittente {
    Apri,              // the open dialog
    Recenti,           // the recent list
    TimerOpen,         // the command line (ParametroApertura)
    Nuovo,             // empty document
    DaModello,         // from a template ("Da modello" menu description)
    DaComputo,         // from a bill of quantities
    Autocomposizione,  // guided composition, mode 1 to 6
    ApriWeb,           // downloaded from the FTP space
    ApriCloud,         // downloaded from a cloud drive
};

enum class AzioneSalvataggio { Salva, SalvaConNome, SalvaWeb, SalvaCloud };

// What the roads need of the main window.
class FinestraDocumenti {
public:
    virtual ~FinestraDocumenti() = default;

    virtual QWidget* finestra() = 0; // the main window, whose caption is set aside while a caption changes
    virtual QMdiArea* areaDocumenti() = 0;
    virtual TListaRecenti& recenti() = 0;
    virtual void RecentiCambiati() {}
    virtual void NascondiPanel(bool /*visibile*/) {}
    virtual void AggiornaAzioni() {}
    // Counts a new document window in the open documents.
    virtual void RegistraDocumento(QMdiSubWindow* /*finestra*/) {}
    // Where the text controls' shared button bar goes (none by default).
    virtual QWidget* ospiteBarraPulsanti() { return nullptr; }

    // Main-window state shared with the roads; by default held here.
    virtual QString& ParametroApertura() { return m_parametroApertura; }
    virtual bool& AperturaRiuscita() { return m_aperturaRiuscita; }
    virtual bool& SalvataggioRiuscito() { return m_salvataggioRiuscito; }
    virtual QString& CartellaFTP() { return m_cartellaFTP; }
    virtual QString& CartellaCloudAperta() { return m_cartellaCloudAperta; }
    virtual QString& ServizioCloudAperto() { return m_servizioCloudAperto; }
    virtual QString& DescrizioneDAMODELLO() { return m_descrizioneDaModello; }
    // Initial folders of the open and save dialogs.
    virtual QString& CartellaApertura() { return m_cartellaApertura; }
    QString CartellaSalvataggio;
    // The open dialog's file name: the hand-over from the new, FTP and cloud
    // commands to the open command.
    QString FileDialogoApertura;
    // The guided composition's mode (1-6) for Mittente::Autocomposizione.
    int ModoAutocomposizione = 0;

private:
    QString m_parametroApertura;
    bool m_aperturaRiuscita = false;
    bool m_salvataggioRiuscito = false;
    QString m_cartellaFTP;
    QString m_cartellaCloudAperta;
    QString m_servizioCloudAperto;
    QString m_descrizioneDaModello;
    QString m_cartellaApertura;
};

// "Nuovo documento.QK5", then "Nuovo documento (2).QK5", (3)... in the folder:
// the first name no file has.
QString NomeNuovoDocumento(const QString& cartella);

// A document never saved under a name of the user's choice.
bool DocumentoSenzaNome(const QString& fileDocumento);

// The caption of a document window: the file name without its last four characters.
QString TitoloDocumento(const QString& fileDocumento);

// The new command: names a fresh file in DataPath and opens it with the same sender.
bool NuovoDocumento(FinestraDocumenti& principale, Mittente mittente, int modo = 0);

// The open command. `percorso` is the recent entry for Mittente::Recenti;
// the other senders find their file as described in the roads.
bool ApriDocumento(FinestraDocumenti& principale, Mittente mittente, const QString& percorso = QString());

// The save command on one document window (the active one when null).
bool SalvaDocumento(FinestraDocumenti& principale, AzioneSalvataggio azione, TPraticaForm* finestra = nullptr);

// The FTP variants.
bool ApriDocumentoDaWeb(FinestraDocumenti& principale);
bool SalvaDocumentoSuWeb(FinestraDocumenti& principale);

// The document window of the active MDI child, or null.
TPraticaForm* PraticaAttiva(FinestraDocumenti& principale);

// Sets a document window's caption, setting the main window's caption aside meanwhile.
void ImpostaTitoloPratica(FinestraDocumenti& principale, TPraticaForm& pratica, const QString& titolo);
