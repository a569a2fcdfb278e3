#include "RtfTableDepth.h"

#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

namespace richtext {

int tableDepthAt(const QTextCursor& cursor)
{
    int depth = 0;
    for (const QTextFrame* f = cursor.currentFrame(); f; f = f->parentFrame())
        depth += qobject_cast<const QTextTable*>(f) ? 1 : 0;
    return depth;
}

namespace rtf {

void boundTableNesting(QList<Item>& items, int levels)
{
    QList<Item> bounded;
    for (Item& item : items) {
        if (!item.table) {
            bounded.append(std::move(item));
            continue;
        }
        for (Row& row : item.table->rows) {
            for (Cell& cell : row.cells) {
                boundTableNesting(cell.items, levels - 1);
                if (levels <= 0)
                    bounded.append(std::move(cell.items));
            }
        }
        if (levels > 0)
            bounded.append(std::move(item));
    }
    items = std::move(bounded);
}

} // namespace rtf

} // namespace richtext
