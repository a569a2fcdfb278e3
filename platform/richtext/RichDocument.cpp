#include "RichDocument.h"

namespace richtext {

RichDocument::RichDocument()
    : m_body(std::make_unique<QTextDocument>())
{
    for (auto& text : m_pageTexts)
        text = std::make_unique<QTextDocument>();
}

PageText RichDocument::pageTextOn(int pageNumber, bool header) const
{
    if (page.titlePage && pageNumber == 1)
        return header ? PageText::HeaderFirst : PageText::FooterFirst;
    if (page.facingPages && pageNumber % 2 == 0)
        return header ? PageText::HeaderLeft : PageText::FooterLeft;
    return header ? PageText::Header : PageText::Footer;
}

void RichDocument::clear()
{
    m_body->clear();
    for (auto& text : m_pageTexts)
        text->clear();
    page = PageSetup();
}

} // namespace richtext
