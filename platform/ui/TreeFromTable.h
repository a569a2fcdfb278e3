#pragma once
// A tree widget filled from the rows of a table cursor that name their
// parent's key: the article tree and the other trees kept in tables.
//
//   ui::TreeFields f{"IDUNICO", "PADRE", "TITOLO", {"STATO"}};
//   QHash<qint64, QTreeWidgetItem*> nodes = ui::fillTree(*tree, table, f);
//
// Rows are read in the cursor's order, so siblings keep the order of the
// cursor's index. A row whose parent is not found, or whose parents lead back
// to itself, is shown at top level; a repeated key is shown once. The
// cursor's position is kept.

#include <QHash>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace tables {
class Table;
}

namespace ui {

struct TreeFields {
    QString key;
    QString parent;
    QString text;        // shown in column 0
    QStringList extra;   // values kept at Qt::UserRole + 1, + 2, ...
};

// Role holding a node's key (a qint64).
inline constexpr int TreeKeyRole = 0x0100; // Qt::UserRole

// Empties the tree and fills it; returns the node of each key.
QHash<qint64, QTreeWidgetItem*> fillTree(QTreeWidget& tree, tables::Table& table, const TreeFields& fields);

} // namespace ui
