#pragma once
// "Modello base [name]": the editor of one base or user template, an article
// tree with titles and rich texts in the layout of a document's INDICE.
//
//   EseguiModificaModelloBase("INDICEMISURA", 0); // SystemPath/2018/MODELLO
//   EseguiModificaModelloBase(nomeModello, 1);    // ModelliPath
//
// The main window's maintainer commands open the shipped templates; the
// default-templates window opens the user template of its selected row.

#include "ModelloBase.h"
#include "RicercaArticoli.h"
#include "tables/Table.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <memory>

class AlberoModello;
class QLabel;
class TestoRiga;
class QMenu;
class QPushButton;
class QTreeWidgetItem;

namespace richtext {
class TTXTextControl;
class TextControlModel;
} // namespace richtext

// Opens the template tabella (a bare table name) from ModelliPath (modo 1)
// or SystemPath/2018/MODELLO (modo 0) in the modal editor. A template that
// does not exist is reported and no window is shown.
void EseguiModificaModelloBase(const QString& tabella, int modo);

class TModificaModelloBaseForm : public QDialog {
    Q_OBJECT
public:
    TModificaModelloBaseForm(const QString& tabella, int modo, QWidget* parent = nullptr);
    ~TModificaModelloBaseForm() override;

    // Opens the table and fills the tree; false (with a message) when the
    // template cannot be opened.
    bool FormShow();

    tables::Table TableINDICE;
    AlberoModello* cxDBTreeListINDICE = nullptr;
    QLabel* TitoloBarra = nullptr;
    richtext::TTXTextControl* TXTextControl1 = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;
    QMenu* PopupMenuAlbero = nullptr;
    QMenu* PopupMenuTesto = nullptr;
    OpzioniRicerca FindDialog1;

    // The focused node's row, -1 when there is none.
    int IdCorrente() const;
    bool VaiNodo(int idUnico);

    void cxButtonCHIUDIClick() { reject(); }
    void cxDBTreeListINDICEFocusedNodeChanged();
    void TXTextControl1Exit();
    void MenuItemAPPENDIClick();
    void MenuItemINSERISCIClick();
    void MenuItemELIMINAClick();
    void MenuItemCOPIAClick();
    void MenuItemINCOLLAClick();
    void MenuItemSPOSTASUClick(bool su);
    void MenuItemMODALITAClick(const QString& archivio);
    void MenuItemEDITORClick();
    void MenuItemTROVAClick();
    void MenuItemTROVAPROSSIMOClick();
    void FindDialog1Find();
    void Trascina(int idTrascinato, int idDestinazione, bool copia);

    void done(int risultato) override;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CreaControlli();
    void CreaPopupAlbero();
    void RiempiAlbero(int idCorrente);
    void AggiornaImmagine(QTreeWidgetItem* nodo);
    void TitoloModificato(QTreeWidgetItem* nodo, int colonna);
    bool RigaCorrente(); // posts, writes the text back, puts the table on the focused row
    // Stores a changed text; when it cannot, says so and gives false (at
    // closing it asks whether to close all the same: true when the user does).
    bool TestoRegistrato(bool chiusura = false);
    void Posta();

    QString m_tabella;
    int m_modo = 0;
    std::unique_ptr<TestoRiga> m_testo; // the row whose text the control shows
    bool m_riempiendo = false;
    richtext::TextControlModel* m_tx = nullptr;
};
