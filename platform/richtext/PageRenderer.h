#pragma once
// Draws one page of a RichDocument: the body's slice for that page and the
// footer with the page number. The painter works in twips from the paper's
// top-left corner; callers scale it to their device.

#include "RichDocument.h"

class QPainter;

namespace richtext {

class PageRenderer {
public:
    explicit PageRenderer(const RichDocument& doc);
    int pageCount() const;
    // page counts from 1.
    void drawPage(QPainter* painter, int page) const;

private:
    void drawBody(QPainter* painter, int page) const;
    void drawFooter(QPainter* painter, int page) const;

    const RichDocument& m_doc;
};

} // namespace richtext
