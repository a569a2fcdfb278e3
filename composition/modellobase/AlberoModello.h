#pragma once
// The template editor's article tree: titles edited in place, nodes dragged
// onto other nodes of the same tree. The tree only reports a drop; the
// editor moves or copies the rows in the table and fills the tree again.
// While a title is being edited the keys of the tree's commands still run
// the commands: they never edit the title (Shift+Ins is "Inserisci", not a
// paste), and the title takes no more characters than its field holds.

#include <QTreeWidget>

class QAction;
class QKeyEvent;

class AlberoModello : public QTreeWidget {
    Q_OBJECT
public:
    explicit AlberoModello(QWidget* parent = nullptr);

    static int IdNodo(const QTreeWidgetItem* nodo);
    // Hands a title being edited to the tree (as if Enter was pressed).
    void ConfermaModifica();
    bool InModifica() const { return state() == QAbstractItemView::EditingState; }
    // The most characters a title takes as it is typed (the field's width).
    void ImpostaLunghezzaTitolo(int caratteri);
    int LunghezzaTitolo() const { return m_lunghezzaTitolo; }
    // The tree's command whose shortcut the key is, or null.
    QAction* ComandoDelTasto(const QKeyEvent* tasto) const;

    // A drop is accepted from a tree list over a node, never onto the dragged
    // node itself or one of its descendants.
    static bool AccettaTrascinamento(const QObject* sorgente, const QTreeWidgetItem* trascinato,
                                     const QTreeWidgetItem* bersaglio);

signals:
    void Trascinato(int idTrascinato, int idDestinazione, bool copia);

protected:
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;

private:
    bool Accetta(QDropEvent* evento) const;

    int m_lunghezzaTitolo = 0; // 0: no limit
};
