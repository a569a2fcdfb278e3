/*
 * Fills a QTreeWidget from table rows in two passes. The first pass walks the cursor, creating one
 * item per distinct key with its text and extra values. The second pass attaches each item under
 * the item of its parent key. The cursor's position is saved as a bookmark and restored, with
 * controls disabled during the walk.
 */
#include "TreeFromTable.h"

#include "tables/Table.h"

#include <QTreeWidget>

#include <vector>

namespace ui {

QHash<qint64, QTreeWidgetItem*> fillTree(QTreeWidget& tree, tables::Table& table, const TreeFields& fields)
{
    tree.clear();
    QHash<qint64, QTreeWidgetItem*> nodes;
    if (!table.isOpen())
        return nodes;
    struct Row {
        qint64 parent;
        QTreeWidgetItem* node;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(table.recordCount()));
    const tables::Bookmark position = table.bookmark();
    table.disableControls();
    tables::Field* key = table.findField(fields.key);
    tables::Field* parent = table.findField(fields.parent);
    tables::Field* text = table.findField(fields.text);
    std::vector<tables::Field*> extra;
    for (const QString& name : fields.extra)
        extra.push_back(table.findField(name));
    if (key) {
        for (table.first(); !table.eof(); table.next()) {
            const qint64 k = key->asLargeInt();
            // A key seen before is skipped, so the first row with that key wins.
            if (nodes.contains(k))
                continue;
            auto* node = new QTreeWidgetItem(QStringList{text ? text->asString() : QString()});
            node->setData(0, TreeKeyRole, k);
            for (size_t i = 0; i < extra.size(); ++i)
                node->setData(0, TreeKeyRole + 1 + int(i), extra[i] ? extra[i]->value() : QVariant());
            nodes.insert(k, node);
            // A missing or null parent field becomes -1, which lands at top level unless some row
            // has key -1.
            rows.push_back({parent && !parent->isNull() ? parent->asLargeInt() : -1, node});
        }
    }
    table.gotoBookmark(position);
    table.enableControls();

    QList<QTreeWidgetItem*> top;
    for (const Row& r : rows) {
        // Example: A names B as parent and B names A. A goes under B first; for B, the walk up
        // from A reaches B itself, so B stays at top level.
        QTreeWidgetItem* above = nodes.value(r.parent);
        // The tree built so far has no loops, so this walk ends.
        for (QTreeWidgetItem* p = above; p; p = p->parent())
            if (p == r.node) {
                above = nullptr;
                break;
            }
        if (above)
            above->addChild(r.node);
        else
            top.append(r.node);
    }
    tree.addTopLevelItems(top);
    return nodes;
}

} // namespace ui
