#include "RichDocument.h"

#include "RichFormat.h"

#include <QTextBlock>
#include <QTextFrame>

#include <algorithm>
#include <set>

namespace richtext {

namespace {

bool isHeader(PageText which)
{
    return which == PageText::Header || which == PageText::HeaderLeft || which == PageText::HeaderFirst;
}

} // namespace

RichDocument::RichDocument()
    : m_body(std::make_unique<QTextDocument>())
{
    for (auto& text : m_pageTexts)
        text = std::make_unique<QTextDocument>();
}

RichDocument::~RichDocument() = default;

int RichDocument::addSection()
{
    Section& section = m_sections.emplace_back();
    for (auto& text : section.texts) {
        text = std::make_unique<QTextDocument>();
        text->setDefaultFont(m_pageTexts[0]->defaultFont());
    }
    return sectionCount() - 1;
}

QTextDocument* RichDocument::pageText(int section, PageText which) const
{
    if (section <= 0 || section >= sectionCount())
        return pageText(which);
    return m_sections[size_t(section - 1)].texts[size_t(which)].get();
}

bool RichDocument::sectionTitlePage(int section) const
{
    if (section <= 0 || section >= sectionCount())
        return page.titlePage;
    return m_sections[size_t(section - 1)].titlePage;
}

void RichDocument::setSectionTitlePage(int section, bool titlePage)
{
    if (section <= 0 || section >= sectionCount())
        page.titlePage = titlePage;
    else
        m_sections[size_t(section - 1)].titlePage = titlePage;
}

std::vector<SectionBegin> RichDocument::sectionStarts() const
{
    std::vector<SectionBegin> starts;
    if (m_sections.empty())
        return starts;
    std::set<int> seen;
    for (QTextFrame::iterator it = m_body->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue;
        const QTextBlock block = it.currentBlock();
        const int section = block.blockFormat().intProperty(SectionStart);
        if (section > 0 && section < sectionCount() && seen.insert(section).second)
            starts.push_back({block.position(), section});
    }
    return starts;
}

QTextDocument* RichDocument::pageTextOn(int section, int sectionFirstPage, int pageNumber, bool header) const
{
    section = std::clamp(section, 0, sectionCount() - 1);
    PageText which = header ? PageText::Header : PageText::Footer;
    if (sectionTitlePage(section) && pageNumber == sectionFirstPage)
        which = header ? PageText::HeaderFirst : PageText::FooterFirst;
    else if (page.facingPages && pageNumber % 2 == 0)
        which = header ? PageText::HeaderLeft : PageText::FooterLeft;
    for (; section > 0; --section)
        if (!pageText(section, which)->isEmpty())
            break;
    return pageText(section, which);
}

void RichDocument::forEachShownPageText(const std::function<void(QTextDocument*, bool)>& visit) const
{
    for (int section = 0; section < sectionCount(); ++section)
        for (int i = 0; i < kPageTexts; ++i) {
            const PageText which = PageText(i);
            const bool left = which == PageText::HeaderLeft || which == PageText::FooterLeft;
            const bool first = which == PageText::HeaderFirst || which == PageText::FooterFirst;
            QTextDocument* text = pageText(section, which);
            if ((left && !page.facingPages) || (first && !sectionTitlePage(section)) || text->isEmpty())
                continue;
            visit(text, isHeader(which));
        }
}

void RichDocument::clear()
{
    m_body->clear();
    for (auto& text : m_pageTexts)
        text->clear();
    m_sections.clear();
    page = PageSetup();
}

} // namespace richtext
