#pragma once
// A rich text as the program keeps it: the body, the page it is laid out on
// and the page footer (which may hold a page-number field).

#include <QTextDocument>

#include <memory>

namespace richtext {

// Page size and margins in twips (1/1440 inch); A4 with 2 cm margins by default.
struct PageSetup {
    int paperWidth = 11906;
    int paperHeight = 16838;
    int marginLeft = 1134;
    int marginRight = 1134;
    int marginTop = 1134;
    int marginBottom = 1134;
    bool operator==(const PageSetup&) const = default;
};

class RichDocument {
public:
    RichDocument();
    QTextDocument* body() const { return m_body.get(); }
    QTextDocument* footer() const { return m_footer.get(); }
    PageSetup page;
    // Empties body and footer and puts the default page back.
    void clear();

private:
    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<QTextDocument> m_footer;
};

} // namespace richtext
