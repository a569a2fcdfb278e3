#pragma once
// Reading a cloud folder path ("\" + names joined by "\") in the dialog's
// folder tree. A folder's own name may hold "\" and two sibling folders may
// share a name, so one path can name more than one folder: the reading says
// how many it found, and a caller never picks one of several.

class QString;
class QTreeWidgetItem;

struct LetturaPercorso {
    QTreeWidgetItem* nodo = nullptr; // the folder named, when exactly one is
    int cartelle = 0;                // folders named: 0, 1, or 2 for two or more
};

// The path's first name stands for the product folder, the tree's first node
// `prodotto`; the rest is read below it. An empty path names no folder.
LetturaPercorso LeggiPercorso(QTreeWidgetItem* prodotto, const QString& percorso);
