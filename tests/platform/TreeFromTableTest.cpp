/*
 * Tests ui::fillTree, which builds a QTreeWidget from a table with a key column and a parent
 * column. Rows hang under the row whose key matches their parent, while rows whose parent is
 * missing, or that sit in a parent loop, still appear in the tree. The outline helper flattens the
 * widget into dash-indented titles so the tree's shape can be compared as strings.
 */
#include "TablesTestSupport.h"
#include "ui/TreeFromTable.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tree as indented titles, depth-first.
QStringList outline(QTreeWidget& tree)
{
    QStringList lines;
    // QTreeWidgetItemIterator walks the tree pre-order, so each parent comes before its children.
    // Depth counts ancestors, so a grandchild of a top-level item is written "--B1".
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth, QLatin1Char('-')) + (*it)->text(0);
    }
    return lines;
}

} // namespace

TEST(TreeFromTable, ParentsOrphansAndLoops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(tables::createTable(dir.path(), QStringLiteral("ELENCO"), tablestest::elencoDef()));
    tables::Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("ELENCO"));
    ASSERT_TRUE(t.open());
    // No row has IDUNICO -1, so RADICE has no parent and shows at the top level.
    const int radice = tablestest::addRow(t, -1, 1, QStringLiteral("RADICE"));
    const int b = tablestest::addRow(t, radice, 2, QStringLiteral("B"));
    // A is added after B but with ORDINE 1, so the index order puts A before B.
    tablestest::addRow(t, radice, 1, QStringLiteral("A"));
    tablestest::addRow(t, b, 1, QStringLiteral("B1"));
    // No row has IDUNICO 999, so ORFANO has a parent that does not exist.
    tablestest::addRow(t, 999, 1, QStringLiteral("ORFANO"));
    // Two rows that are each other's parent, and one that is its own.
    const int x = tablestest::addRow(t, 0, 1, QStringLiteral("X"));
    const int y = tablestest::addRow(t, x, 1, QStringLiteral("Y"));
    ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {x}));
    // X is changed to point at Y only after Y exists, which closes the loop X to Y to X.
    t.edit();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(y);
    ASSERT_TRUE(t.post());
    const int z = tablestest::addRow(t, 0, 2, QStringLiteral("Z"));
    ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {z}));
    t.edit();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(z);
    ASSERT_TRUE(t.post());
    // The cursor is placed on B before the fill, so the final check shows that fillTree puts it
    // back.
    t.locate({QStringLiteral("IDUNICO")}, {b});

    QTreeWidget tree;
    const auto nodes = ui::fillTree(tree, t, {QStringLiteral("IDUNICO"), QStringLiteral("PADRE"),
                                              QStringLiteral("TITOLO"), {QStringLiteral("FLAG")}});
    // All eight rows produce a node, including the orphan and the three rows caught in loops.
    EXPECT_EQ(nodes.size(), 8);
    const QStringList lines = outline(tree);
    EXPECT_EQ(lines.size(), 8);
    // Siblings keep the index order (PADRE;ORDINE;IDUNICO).
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("RADICE")), 4),
              (QStringList{QStringLiteral("RADICE"), QStringLiteral("-A"), QStringLiteral("-B"), QStringLiteral("--B1")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("ORFANO")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Z")));
    // The returned map is keyed by IDUNICO, and each item also stores its key under TreeKeyRole.
    EXPECT_EQ(nodes.value(b)->data(0, ui::TreeKeyRole).toLongLong(), b);
    // The cursor stays where it was.
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), b);
}
