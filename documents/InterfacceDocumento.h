#pragma once
// Routines of later parts of the program that the document roads and the
// document window call. Each is set once at start-up by the part that
// provides it; while a routine is not set, its command does nothing.

#include <QString>

#include <functional>

class TPraticaForm;
class FinestraDocumenti;

namespace InterfacceDocumento {

// The guided composition; false when cancelled or failed.
inline std::function<bool(const QString& cartella, int modo, int idModello, bool daComputo, bool operePrivate)>
    EseguiWizardCSA;

// The FTP dialog: opens (apri) or saves the named document; the result is the
// file name chosen, empty when nothing happened. To save, the dialog packs the
// active document into a file of its choice through `salva`.
inline std::function<void(QString& cartellaFTP, bool apri, const QString& nomeFile, QString& risultato,
                          const std::function<bool(const QString& file)>& salva)>
    EseguiApriDocumentoDaWeb;

// The cloud save of a document that came from a cloud drive.
inline std::function<bool(FinestraDocumenti& principale, TPraticaForm& pratica)> SalvaSuCloud;

// Questionnaire pruning on a working folder.
inline std::function<void(const QString& cartella)> EseguiProgressDomande;

// Checks before the composition.
inline std::function<void(TPraticaForm& pratica)> ControllaDomande;
inline std::function<bool(TPraticaForm& pratica)> ControllaDatiMancanti;
// The composition; uscita is the composed file, empty when none was made.
inline std::function<void(const QString& cartella, const QString& fileDocumento, QString& uscita, bool debug,
                          bool stampa)>
    EseguiComponiDocumento;

// Commands of the document window built elsewhere, by number (tree editing,
// data pages, checks, dialogs). Returns false when the command is not handled.
inline std::function<bool(TPraticaForm& pratica, int codice)> ComandoEsteso;

// The extended editor: result "{NONSALVARE}" keeps the text.
inline std::function<void(const QString& titolo, const QByteArray& rtf, const QString& cartella, bool soloLettura,
                          QByteArray& risultato)>
    EseguiEditorEsteso;

} // namespace InterfacceDocumento
