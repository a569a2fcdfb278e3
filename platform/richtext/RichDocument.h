#pragma once
// A rich text as the program keeps it: the body, the page it is laid out on
// and the texts in the page margins (the footer may hold a page-number field).

#include <QTextDocument>

#include <array>
#include <functional>
#include <memory>
#include <vector>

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

// Where a later section starts: the position of its first paragraph in the body.
struct SectionBegin {
    int position = 0;
    int section = 0;
};

class RichDocument {
public:
    RichDocument();
    ~RichDocument();
    QTextDocument* body() const { return m_body.get(); }
    // The page texts of the first section.
    QTextDocument* pageText(PageText which) const { return m_pageTexts[size_t(which)].get(); }
    QTextDocument* header() const { return pageText(PageText::Header); }
    QTextDocument* footer() const { return pageText(PageText::Footer); }

    // Sections: the first starts the body; a later one (numbered from 1)
    // starts at the first paragraph of the body outside tables whose
    // SectionStart property holds its number. A later section has page texts
    // of its own and shows those of the section before it where it has none;
    // its first page has its own when it has a title page.
    int sectionCount() const { return 1 + int(m_sections.size()); }
    // A new section, without page texts; returns its number.
    int addSection();
    QTextDocument* pageText(int section, PageText which) const;
    bool sectionTitlePage(int section) const;
    void setSectionTitlePage(int section, bool titlePage);
    // The starts of the later sections in the order of the body: the first
    // paragraph each number marks (a section that marks none shows on no page).
    std::vector<SectionBegin> sectionStarts() const;

    // The header or footer shown on a page (from 1) of a section whose first
    // page is sectionFirstPage; never null, empty where the page has none.
    QTextDocument* pageTextOn(int section, int sectionFirstPage, int page, bool header) const;
    // Every header and footer some page may show, with whether it is a header.
    void forEachShownPageText(const std::function<void(QTextDocument*, bool header)>& visit) const;
    PageSetup page;
    // Empties body and page texts, drops the later sections and puts the default page back.
    void clear();

private:
    using PageTexts = std::array<std::unique_ptr<QTextDocument>, kPageTexts>;
    struct Section {
        bool titlePage = false;
        PageTexts texts;
    };
    std::unique_ptr<QTextDocument> m_body;
    PageTexts m_pageTexts;
    std::vector<Section> m_sections; // after the first
};

} // namespace richtext
