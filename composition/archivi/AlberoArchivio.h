#pragma once
// The read-only tree of an archive dialog, kept in step with its table: a
// click makes the row current, a move of the table focuses the node.
// Key IDUNICO, parent PADRE, one column TITOLO; rows whose parent is not
// found (PADRE 0 or 1) are at the top. The form's CollegaEventiControlli
// gives the tree its wheel handler.

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace tables {
class Table;
}

class AlberoArchivio : public QObject {
    Q_OBJECT
public:
    AlberoArchivio(QTreeWidget* albero, tables::Table& tabella, const QString& campoTesto = QStringLiteral("TITOLO"));

    // Fills the tree again and focuses the current row.
    void Riempi();
    // Focuses the node of the table's current row.
    void Segui();
    // Shows the current row's text again (after its title changed).
    void AggiornaTesto();
    QTreeWidgetItem* Nodo(int id) const { return m_nodi.value(id); }
    // Makes row id current as a click on its node does.
    void Seleziona(int id);

    // The picture every node is drawn with (none by default).
    void ImpostaIcona(const QIcon& icona) { m_icona = icona; }

    // Run before a click, a key or the wheel makes another row current: the
    // dialog writes what was typed into the row that is current until then.
    // False keeps that row current.
    std::function<bool()> primaDelCambio;
    // Run after a click made another row current.
    std::function<void()> spostata;

private:
    QTreeWidget* m_albero;
    tables::Table& m_tabella;
    QString m_campoTesto;
    QHash<qint64, QTreeWidgetItem*> m_nodi;
    QIcon m_icona;
    bool m_seguendo = false;
};
