#pragma once
// Pagination of a RichDocument: the body is laid out on a 1440 dpi device, so
// layout units are twips, in pages of the content area of its PageSetup.
// Screen, printing and PDF all use this one layout.

#include "RichDocument.h"

#include <QRectF>

class QPaintDevice;

namespace richtext {

class PageLayout {
public:
    // The device whose metrics the layout uses (1440 dpi).
    static QPaintDevice* device();
    // Sets device, content width and page height on the document's layout
    // when they differ; the layout then works incrementally.
    static void apply(QTextDocument* doc, const PageSetup& page);
    // Lays out a footer (or any text that is not paginated) at the content width.
    static void applyUnpaged(QTextDocument* doc, const PageSetup& page);

    static int contentWidth(const PageSetup& page);
    static int contentHeight(const PageSetup& page);

    static int pageCount(const RichDocument& doc);
    // Page from 1 of a body position (clamped to the text).
    static int pageOfPosition(const RichDocument& doc, int pos);
};

} // namespace richtext
