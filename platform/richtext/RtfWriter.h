#pragma once
// The canonical RTF writer. One pass writes page texts and body while numbering
// fonts and colours in the order they are first used; the header with both
// tables is put in front at the end.

#include "RichDocument.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>

#include <map>

class QTextBlock;
class QTextCharFormat;
class QTextImageFormat;
class QTextFrame;
class QTextTable;
class QTextTableCell;

namespace richtext::rtf {

class Writer {
public:
    explicit Writer(const PageSetup& page) : m_page(page) {}

    // The body of a document, one line per paragraph, table row or cell.
    QByteArray body(const QTextDocument* doc);
    // The groups of a section's page texts that are not empty, a line each.
    QByteArray pageTexts(const RichDocument& doc, int section = 0);
    // Has the body of doc written next start its later sections: \sect and
    // the section's words and page texts before each one's first paragraph.
    void startSections(const RichDocument& doc);
    // Header + page texts + body, ending with " }".
    QByteArray document(const QByteArray& pageTexts, const QByteArray& body, bool withPage) const;

private:
    // RtfWriter.cpp
    void frame(const QTextFrame* frame, int depth);
    void block(const QTextBlock& block, int depth, const char* end, bool cellStart = false);

    // RtfWriterRuns.cpp
    void paragraphProperties(const QTextBlock& block, int depth);
    QByteArray charProperties(const QTextCharFormat& format);
    void runs(const QTextBlock& block, bool cellStart);
    void hiddenText(const QTextCharFormat& format, QByteArray& current);
    void text(const QString& text);

    // RtfWriterHeader.cpp
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    QByteArray header(bool withPage) const;

    // RtfWriterTables.cpp
    // room: the text width (twips) the table stands in.
    void table(const QTextTable* table, int depth, int room);
    QByteArray rowDefinition(const QTextTable* table, int row, const QList<int>& widths);
    void cell(const QTextTableCell& cell, int depth, int room);

    // RtfWriterPictures.cpp
    void picture(const QTextCharFormat& format);
    void picture(const QTextImageFormat& format);
    bool objectStart(const QTextImageFormat& format);
    bool originalPicture(const QTextImageFormat& format);

    void line() { m_out += '\n'; }

    // What starts a section before the paragraph at a position of this body.
    const QByteArray* sectionStartAt(const QTextBlock& block) const;

    const PageSetup m_page;
    const QTextDocument* m_doc = nullptr;
    const QTextDocument* m_sectionsOf = nullptr;
    std::map<int, QByteArray> m_sectionStarts;
    QByteArray m_out;
    QStringList m_fonts;
    QList<QColor> m_colors;
};

// Appends text in RTF: ASCII as is, cp1252 as \'hh, the rest as \uN?.
void appendEscaped(QByteArray& out, const QString& text);

} // namespace richtext::rtf
