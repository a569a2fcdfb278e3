#pragma once
// Gathers what the parser reads into a Model: runs into paragraphs,
// paragraphs into table cells, cells into rows and rows into tables, nested
// by level (0 = outside tables).

#include "RtfModel.h"
#include "RtfState.h"

#include <vector>

namespace richtext::rtf {

// Word's own limits: 63 cells in a row; deeper table nesting than this is
// garbage and would only make the layout recurse.
constexpr int kMaxCells = 63;
constexpr int kMaxTableNesting = 32;
// Word's largest page, indent and cell: 22 inches.
constexpr int kMaxTwips = 31680;
// Sections with page texts of their own, far more than any document has: each
// holds six texts. Later section breaks still break the page, and their page
// texts are read over.
constexpr int kMaxSections = 1000;

class Sink {
public:
    Sink();

    void text(Flow flow, const QString& text, const QTextCharFormat& format);
    // Text not shown (\v), kept as a hidden-text object (see RichFormat.h).
    void hiddenText(Flow flow, const QString& text, const QTextCharFormat& format);
    void picture(Flow flow, const QTextImageFormat& format, const QByteArray& bytes);
    // Puts text in front of the open paragraph (a list label).
    void prependText(Flow flow, const QString& text, const QTextCharFormat& format);
    // True when the flow's open paragraph holds something.
    bool paragraphHasContent(Flow flow) const;

    void paragraphEnd(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark);
    // \page: the next paragraph starts a page.
    void pageBreak(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark);
    // \sect: the paragraph that follows starts the next section, on a page
    // of its own when the section's words ask for one. In the body the next
    // section gets page texts of its own: those read from now on; its first
    // paragraph outside tables is marked as its start.
    // True when a section with page texts of its own started.
    bool sectionEnd(Flow flow);
    // The last section of the model, whose page texts are being read; the
    // first section's are the model's own.
    Section* currentSection() { return m_model.sections.empty() ? nullptr : &m_model.sections.back(); }
    // Drops the last section when no paragraph of the body started it.
    void dropUnstartedSection();
    // What the current section's words say (\sectd, \sbkpage, \sbknone).
    void setSectionStartsPage(bool newPage) { m_sectionStartsPage = newPage; }
    void cellEnd(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark);
    void rowEnd(Flow flow, int level, const RowDef& def, const QTextBlockFormat& format, const QTextCharFormat& mark);

    Model& model() { return m_model; }
    // Closes what is still open; call once at the end.
    void finish(Flow flow, int level, const QTextBlockFormat& format, const QTextCharFormat& mark);

private:
    struct OpenTable {
        std::shared_ptr<Table> table = std::make_shared<Table>();
        Row row;
        Cell cell;
    };
    struct Builder {
        QList<Item>* items = nullptr;
        Paragraph current;
        std::vector<OpenTable> open;
        bool breakPending = false;
        bool sectionPending = false;
    };

    Builder& builder(Flow flow) { return m_builders[size_t(flow)]; }
    const Builder& builder(Flow flow) const { return m_builders[size_t(flow)]; }
    void openLevel(Builder& b, int level);
    QList<Item>& itemsAt(Builder& b);
    void addParagraph(Builder& b, int level, const QTextBlockFormat& format, const QTextCharFormat& mark, bool terminated);
    static void closeRow(OpenTable& t, const RowDef& def);

    Model m_model;
    Builder m_builders[kFlows];
    bool m_sectionStartsPage = true;
    // The last section waits for its first paragraph.
    bool m_sectionWaiting = false;
};

} // namespace richtext::rtf
