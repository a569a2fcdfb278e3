#pragma once
// The editor of one component archive (MODALITAESECUZIONE, NORMEMISURAZIONE
// or QUALITAMATERIALI): tree of the items, title and rich text of the
// current one. In maintainer mode the pop-up menus append, delete, copy and
// move items and edit the text; otherwise only the title can be changed.

#include "ArchivioForm.h"
#include "tables/Table.h"

#include <memory>

class QAction;
class TestoRiga;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace richtext {
class TTXTextControl;
class TTXRuler;
}
namespace ui {
class DbEdit;
}

class TComponentiForm : public TArchivioForm {
    Q_OBJECT
public:
    // Opens the archive from SystemPath/2018; see Pronto().
    TComponentiForm(const QString& tabella, const QString& caption, bool manutenzione, QWidget* parent = nullptr);
    ~TComponentiForm() override; // FormDestroy

    tables::Table DBISAMTableCOMPONENTI;
    QTreeWidget* cxDBTreeListCOMPONENTI = nullptr;
    ui::DbEdit* cxDBTextEditTITOLO = nullptr;
    richtext::TTXTextControl* TXTextControlCOMPONENTI = nullptr;
    richtext::TTXRuler* TXRulerCOMPONENTI = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QMenu* PopupMenuAlbero = nullptr; // null outside maintainer mode
    QMenu* PopupMenuTesto = nullptr;
    QAction* MenuItemSPOSTASU = nullptr;
    QAction* MenuItemSPOSTAGIU = nullptr;

    void Appendi1Click();
    void Elimina1Click();
    void Duplica1Click();
    void MenuItemSPOSTASUClick(bool su);
    void DBISAMTableCOMPONENTIAfterScroll(); // loads the current item's text
    void TXTextControlCOMPONENTIExit();      // writes a changed text back into its item
    // The title being typed and the changed text, into the item they belong
    // to; a text that cannot be stored is told and stays shown (false).
    bool RegistraModifiche() override;
    // Closing stores what was typed; a text that cannot be stored keeps the
    // dialog open unless the user gives it up.
    void done(int risultato) override;
    void VisualizzaEditor1Click();           // "Editor Esteso"
    void Grassetto1Click(int comando);       // 0 bold, 1 italic, 2 underline, 10-13 alignments
    void InserisciVariabile(const QString& chiave);

private:
    void CreaMenuAlbero();
    void CreaMenuTesto();
    // Around each item operation: no after-scroll meanwhile, then the tree and the text again.
    void Operazione(const std::function<void()>& passo);
    // Stores a changed text; false (told) when it cannot, or at closing when
    // the user keeps the dialog open rather than lose it.
    bool TestoRegistrato(bool chiusura = false);

    bool m_manutenzione = false;
    std::unique_ptr<TestoRiga> m_testo; // the item whose text the control shows
};

// Shows the archive editor modally; an archive that cannot be opened is
// reported and no dialog is shown.
void EseguiComponenti(const QString& tabella, const QString& caption);
