#pragma once
// "Modifica #DATI-MANCANTI#": the articles gathered by the verification, as a
// read-only tree with their ancestors; the flagged ones are edited beside it
// and written back into the document by "Salva e &stampa".

#include "richtext/TextControl.h"
#include "tables/Table.h"

#include <QDialog>
#include <QHash>

class QTreeWidget;
class QTreeWidgetItem;

class TModificaDatiMancantiForm : public QDialog {
    Q_OBJECT
public:
    explicit TModificaDatiMancantiForm(const QString& cartella, QWidget* parent = nullptr);
    ~TModificaDatiMancantiForm() override;

    // True after "Salva e &stampa" wrote the texts back.
    bool Risultato() const { return m_risultato; }

    QTreeWidget* albero() const { return m_albero; }
    richtext::TextControlModel& TXTextControl1() { return m_controllo->model(); }
    bool TestoVisibile() const;
    // Makes the row of the key the focused one (as a click on the tree does).
    bool VaiArticolo(int idUnico);
    void TXTextControl1Exit(); // writes the text back into the memory row
    void SalvaEStampa();       // "Salva e &stampa"

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void FormShow();
    void RiempiAlbero();
    void FocusedNodeChanged();

    QString m_cartella;
    tables::Table m_memoria;
    QTreeWidget* m_albero;
    QWidget* m_pannello;
    richtext::TTXTextControl* m_controllo;
    QHash<qint64, QTreeWidgetItem*> m_nodi;
    int m_idCaricato = 0;
    bool m_mostrato = false;
    bool m_risultato = false;
};

// Shows the editor modally; true when the user chose "Salva e &stampa".
bool EseguiModificaDatiMancanti(const QString& cartella);
