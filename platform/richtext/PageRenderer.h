#pragma once
// Draws one page of a RichDocument: the body's slice for that page and the
// footer with the page number. The painter works in twips from the paper's
// top-left corner; callers scale it to their device.

#include "RichDocument.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

namespace richtext {

class PageRenderer {
public:
    explicit PageRenderer(const RichDocument& doc);
    ~PageRenderer();
    int pageCount() const;
    // page counts from 1.
    void drawPage(QPainter* painter, int page);
    // The body's part of a page alone.
    void drawBodyOnly(QPainter* painter, int page) const { drawBody(painter, page); }

private:
    void drawBody(QPainter* painter, int page) const;
    void drawFooter(QPainter* painter, int page);

    struct FixedPicture {
        QString name;
        QRectF rect; // twips, in the coordinates of the laid-out text
    };
    const RichDocument& m_doc;
    // Set for a document longer than one layout holds.
    std::unique_ptr<class ChunkedLayout> m_chunked;
    QList<FixedPicture> m_fixed;
    // A copy of the footer whose page numbers are rewritten for each page.
    std::unique_ptr<QTextDocument> m_footer;
};

} // namespace richtext
