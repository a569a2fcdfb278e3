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

    // Height of a header or footer laid out at the content width.
    static double pageTextHeight(QTextDocument* text, const PageSetup& page);
    // Where a header or footer this high starts on the paper: in the middle of
    // its margin, or at the paper's edge when it is taller than the margin.
    static double pageTextTop(const PageSetup& page, double height, bool header);
    // The page the body is laid out on: the document's page with its top and
    // bottom margins grown where a header or footer is taller than its margin,
    // so that the body starts below the tallest header and ends above the
    // tallest footer on every page.
    static PageSetup bodyPage(const RichDocument& doc);

    static int pageCount(const RichDocument& doc);
    // Page from 1 of a body position (clamped to the text).
    static int pageOfPosition(const RichDocument& doc, int pos);
};

} // namespace richtext
