#pragma once
// The window of the extended editor ("Editor esteso"): the text control with
// its button bar, ruler and status bar, the main menu, the popup menu and the
// commands of both. Made for one text, shown modally by EseguiEditorEsteso.

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QPrinter;

namespace richtext {
class TTXButtonBar;
class TTXRuler;
class TTXStatusBar;
class TTXTextControl;
class TextControlModel;
} // namespace richtext

class TEditorEstesoForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditorEstesoForm(QWidget* parent = nullptr);
    ~TEditorEstesoForm() override;

    // On entry the RTF to edit; after closing the edited RTF or "{NONSALVARE}".
    QByteArray TestoRTF;
    // Folder whose VARIABILI table fills "Variabili libere"; empty for none.
    QString CartellaVariabili;
    bool SolaLettura = false;
    // The text changed since it was loaded.
    bool Modificato = false;

    richtext::TTXTextControl& TXTextControl1() const { return *m_controllo; }
    richtext::TextControlModel& tx() const;
    // An action of the menus by its caption (as the menus show it, with "&").
    QAction* azione(const QString& caption) const;
    QMenu* TXPopupMenu() const { return m_popup; }
    QMenu* menuVisualizza() const { return m_menuVisualizza; }
    QMenu* variabiliLibere() const { return m_variabiliLibere; }

    // Loads the text and prepares the window; run once when it is first shown.
    void FormShow();
    // "Stam&pa ...": the print dialog, then one job of copies x range.
    void Stampa();
    // Prints copie times the pages da..a as one job; false when the printer could not start.
    bool StampaPagine(QPrinter& stampante, int copie, int da, int a);
    void AnteprimaDiStampa();
    // "Larghezza Pagina": the zoom that fits the page on a narrow desktop.
    void LarghezzaPagina();
    // Fills "Variabili libere" from the folder's VARIABILI table (hidden when empty).
    void CaricaVariabiliLibere();
    // Repaints the control, ruler and bars after the model changed.
    void Aggiorna();
    // Checks, in "&Visualizza", the zoom item that matches the control's zoom.
    void AggiornaVociZoom();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreaControlli();
    void CreaAzioni();
    void CreaMenu();
    void CreaPopup();
    QAction* nuovaAzione(const QString& caption, const QString& tasto, void (TEditorEstesoForm::*metodo)());
    QAction* nuovaAzione(const QString& caption, const QString& tasto, std::function<void()> effetto);

    // Effects of the commands.
    void Appunti(int operazione);
    void Annulla();
    void Ripristina();
    void SelezionaTutto();
    void CambiaStile(int quale);
    void CambiaAllineamento(int allineamento);
    void Zoom(int percento);
    void ScegliColore(bool sfondo);
    void CancellaRiga();
    void InserisciVariabile(const QString& chiave);
    bool ControlloTestoAttivo() const;

    richtext::TTXTextControl* m_controllo = nullptr;
    richtext::TTXButtonBar* m_barra = nullptr;
    richtext::TTXRuler* m_righello = nullptr;
    richtext::TTXStatusBar* m_stato = nullptr;
    QMenuBar* m_menu = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_menuVisualizza = nullptr;
    QMenu* m_variabiliLibere = nullptr;
    QHash<QString, QAction*> m_azioni;
    bool m_mostrato = false;
};
