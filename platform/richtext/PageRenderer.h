#pragma once
// Draws one page of a RichDocument: the body's slice for that page, and the
// header and footer the page shows, with the page number. The painter works in twips from the paper's
// top-left corner; callers scale it to their device.

#include "RichDocument.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
    // The pieces a document longer than one layout is drawn from, or null.
    // Settled now when y (twips of the stacked pages) lies where the
    // document's own layout may have wrapped round.
    const class ChunkedLayout* piecesFor(double y) const;

private:
    void drawBody(QPainter* painter, int page) const;
    // The page's header or footer (see PageLayout::pageTextTop).
    void drawPageText(QPainter* painter, int page, bool header);

    struct FixedPicture {
        QString name;
        QRectF rect; // twips, in the coordinates of the laid-out text
    };
    void decideLayout() const;
    int pageOfBodyPosition(int pos) const;
    // The section a page (from 1) shows the page texts of, and its first page.
    std::pair<int, int> sectionOf(int page) const;

    // Pages whose bottom lies above this many twips are drawn right by the
    // document's own layout even when it is too long for it (Qt's layout
    // wraps round at about 33.5 million twips).
    static constexpr double kSafeLayoutHeight = 30e6;

    const RichDocument& m_doc;
    // Set for a document longer than one layout holds, once that is known.
    mutable std::unique_ptr<class ChunkedLayout> m_chunked;
    mutable bool m_decided = false;
    QList<FixedPicture> m_fixed;
    // Copies of the page texts whose page numbers are rewritten for each page.
    std::map<const QTextDocument*, std::unique_ptr<QTextDocument>> m_pageTexts;
    // The later sections' numbers and first pages, in the order of the body.
    mutable std::optional<std::vector<std::pair<int, int>>> m_sectionPages;
};

} // namespace richtext
