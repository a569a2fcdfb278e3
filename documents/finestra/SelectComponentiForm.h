#pragma once
// "Selezione componenti": ticks items of one of the three component archives
// and returns their IDUNICO values joined by "; ". The input "InsFromPratica"
// means nothing is pre-ticked; a caller that gets it back (or an empty text)
// knows that nothing was chosen.

#include "tables/Table.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

inline const QString kInsFromPratica = QStringLiteral("InsFromPratica");
inline const QString kTabellaSelezione = QStringLiteral("TMPMDL_03");

// Builds the in-memory table TMPMDL_03 (PADRE, IDUNICO, TITOLO, SELEZIONATO)
// from the archive in SystemPath/2018, ticking the ids of elenco, and opens
// tabella on it. The archive must be one of the three.
bool CreaTabellaSelezione(const QString& archivio, const QString& elenco, tables::Table& tabella,
                          QString* errore = nullptr);
// The ticked ids in the table's order, joined by "; ".
QString IdSelezionati(tables::Table& tabella);

class TSelectComponentiForm : public QDialog {
    Q_OBJECT
public:
    TSelectComponentiForm(const QString& archivio, const QString& elenco, QWidget* parent = nullptr);
    ~TSelectComponentiForm() override;

    bool Pronto() const { return m_pronto; } // the archive could be read
    QString Elenco;                          // the result
    tables::Table Tabella;
    QTreeWidget* Albero = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

    void Inverti(int idUnico); // as a click on the row's box
    QTreeWidgetItem* Nodo(int idUnico) const { return m_nodi.value(idUnico); }
    void OK();

private:
    void Chiudi();
    bool m_pronto = false;
    bool m_aggiornando = false;
    QHash<qint64, QTreeWidgetItem*> m_nodi;
};

// in: the ids to pre-tick or "InsFromPratica"; out: the ticked ids after "OK",
// the input unchanged otherwise.
void EseguiSelectComponenti(const QString& archivio, QString& elenco);
