#include "RichDocument.h"

namespace richtext {

RichDocument::RichDocument()
    : m_body(std::make_unique<QTextDocument>())
    , m_footer(std::make_unique<QTextDocument>())
{
}

void RichDocument::clear()
{
    m_body->clear();
    m_footer->clear();
    page = PageSetup();
}

} // namespace richtext
