#pragma once
// A rich text as the program keeps it: the body, the page it is laid out on
// and the texts in the page margins (the footer may hold a page-number field).

#include <QTextDocument>

#include <array>
#include <memory>

namespace richtext {

// Page size and margins in twips (1/1440 inch); A4 with 2 cm margins by default;
// and the step of the default tab stops the text is laid out with.
struct PageSetup {
    int paperWidth = 11906;
    int paperHeight = 16838;
    int marginLeft = 1134;
    int marginRight = 1134;
    int marginTop = 1134;
    int marginBottom = 1134;
    // The first page shows its own header and footer; left (even) pages show theirs.
    bool titlePage = false;
    bool facingPages = false;
    int defaultTab = 720; // RTF's own default: half an inch
    bool operator==(const PageSetup&) const = default;
};

// The texts of the page margins: header and footer of every page (of right
// pages when left pages have their own), of left pages and of the first page.
enum class PageText { Header, Footer, HeaderLeft, FooterLeft, HeaderFirst, FooterFirst };
constexpr int kPageTexts = 6;

class RichDocument {
public:
    RichDocument();
    QTextDocument* body() const { return m_body.get(); }
    QTextDocument* pageText(PageText which) const { return m_pageTexts[size_t(which)].get(); }
    QTextDocument* header() const { return pageText(PageText::Header); }
    QTextDocument* footer() const { return pageText(PageText::Footer); }
    // The header or footer shown on a page (from 1).
    PageText pageTextOn(int page, bool header) const;
    PageSetup page;
    // Empties body and page texts and puts the default page back.
    void clear();

private:
    std::unique_ptr<QTextDocument> m_body;
    std::array<std::unique_ptr<QTextDocument>, kPageTexts> m_pageTexts;
};

} // namespace richtext
