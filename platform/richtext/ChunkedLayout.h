#pragma once
// Pagination of documents longer than one text layout can hold. Qt lays text
// out in 26.6 fixed point: at 1440 dpi a layout ends after about 33.5 million
// twips (some 2,300 A4 pages) and wraps round. Such a document is laid out
// in consecutive pieces, each a copy of a run of its paragraphs and tables
// that starts where the piece before it ended on its last page.

#include "RichDocument.h"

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

private:
    struct Chunk {
        std::unique_ptr<RichDocument> doc;
        std::unique_ptr<PageRenderer> renderer;
        int firstPage = 1; // the document's page the chunk's page 1 is
        int pages = 1;
    };
    std::vector<Chunk> m_chunks;
    int m_pages = 1;
};

} // namespace richtext
