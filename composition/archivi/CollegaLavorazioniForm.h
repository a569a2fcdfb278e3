#pragma once
// "Selezione elementi dagli archivi": ticks execution modes for the
// price-list links. Works on the in-memory table TMPMDL_02 (PADRE, IDUNICO,
// TITOLO, SELEZIONATO), made when the dialog is made and dropped whenever
// it closes.

#include "ArchivioForm.h"
#include "tables/Table.h"

#include <QHash>
#include <QList>
#include <QPair>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kTabellaCollegaLavorazioni = QStringLiteral("TMPMDL_02");

class TCollegaLavorazioniForm : public TArchivioForm {
    Q_OBJECT
public:
    explicit TCollegaLavorazioniForm(QWidget* parent = nullptr);
    ~TCollegaLavorazioniForm() override;

    // The results: titles each followed by CR LF, ids each followed by a
    // blank, and the (id, title) pairs; empty unless closed with "OK".
    QString Titoli;
    QString Ids;
    QList<QPair<int, QString>> Coppie;

    tables::Table Query;
    QTreeWidget* cxDBTreeListMODALITAESECUZIONE = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;

    void Inverti(int idUnico); // a click on the row's box, or Space
    QTreeWidgetItem* Nodo(int idUnico) const { return m_nodi.value(idUnico); }
    void cxButtonOKClick();
    void done(int esito) override; // FormClose

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void Chiudi();
    QHash<qint64, QTreeWidgetItem*> m_nodi;
};

// Runs the dialog; titoli and ids receive its results (empty when closed
// with "Chiudi"), coppie, when given, the (id, title) pairs of the ticked modes.
void EseguiCollegaLavorazioni(QString& titoli, QString& ids, QList<QPair<int, QString>>* coppie = nullptr);
