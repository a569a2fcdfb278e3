#include "RichPrint.h"

#include "PageRenderer.h"
#include "TableSpacing.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace richtext {

bool printDocument(const RichDocument& doc, QPrinter& printer, int from, int to)
{
    const PageSetup& ps = doc.page;
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(ps.paperWidth / 20.0, ps.paperHeight / 20.0), QPageSize::Point));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    keepEmptyLinesAfterTables(doc.body());
    PageRenderer renderer(doc);
    const int pages = renderer.pageCount();
    if (from <= 0 && to <= 0) {
        from = 1;
        to = pages;
    }
    from = std::max(1, from);
    to = std::min(pages, to <= 0 ? from : to);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scaleX = printer.logicalDpiX() / 1440.0;
    const double scaleY = printer.logicalDpiY() / 1440.0;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        renderer.drawPage(&painter, page);
        painter.restore();
    }
    return painter.end();
}

} // namespace richtext
