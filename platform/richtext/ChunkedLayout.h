#pragma once
// Pagination of documents longer than one text layout can hold. Qt lays text
// out in 26.6 fixed point: at 1440 dpi a layout ends after about 33.5 million
// twips (some 2,300 A4 pages) and wraps round. Such a document is laid out
// in consecutive pieces, each a copy of a run of its paragraphs and tables
// that starts where the piece before it ended on its last page.

#include "RichDocument.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace richtext {

class PageRenderer;

class ChunkedLayout {
public:
    // True when the document's own layout (already applied) wrapped round.
    static bool overflows(const RichDocument& doc);

    explicit ChunkedLayout(const RichDocument& doc);
    ~ChunkedLayout();
    int pageCount() const { return m_pages; }
    // Draws the body of a page (from 1) as PageRenderer does, without footer.
    void drawBody(QPainter* painter, int page) const;

    // Where the text stands on the pages as drawn, for the caret, the
    // selection and the mouse. Coordinates are twips of the pages stacked
    // without gaps: page p (from 1) starts at (p - 1) * content height, as a
    // document short enough for one layout has them.
    QRectF caretRect(int pos) const;
    QList<QRectF> selectionRects(int from, int to) const;
    int positionAt(const QPointF& point) const;
    int pageOfPosition(int pos) const;

private:
    struct Chunk {
        std::unique_ptr<RichDocument> doc;
        std::unique_ptr<PageRenderer> renderer;
        int firstPage = 1; // the document's page the chunk's page 1 is
        int pages = 1;
        // The document's positions from..to are the piece's from shift on
        // (1 when an empty paragraph, spacer twips high, stands first for
        // the part of the first page the piece before it filled).
        int from = 0;
        int to = 0;
        int shift = 0;
        double spacer = 0;
        double top = 0; // where the piece's own 0 lies on the stacked pages
    };
    const Chunk& chunkOf(int pos) const;
    int toPiece(const Chunk& chunk, int pos) const;
    std::vector<Chunk> m_chunks;
    int m_pages = 1;
    double m_height = 1; // of a page's text
};

} // namespace richtext
