#pragma once
// The text control without its window: a RichDocument with a caret and a
// selection, and the properties and operations the program uses of the
// control. Lengths are twips, positions count characters from 0 (a paragraph
// break is one character), colours are BGR integers (0x00BBGGRR).
// Tri-state character properties read 0 (off), 1 (on) or 2 (mixed).

#include "RichDocument.h"
#include "Rtf.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextTable>

#include <optional>

class QTextTable;

namespace richtext {

// Flags of find().
enum FindFlag : int {
    FindUp = 1,          // search backwards from the start position
    FindWholeWord = 2,   // the match must stand between word boundaries
    FindMatchCase = 4,   // exact case
    FindNoMessageBox = 16 // accepted for compatibility: the model never shows a box
};

// Formats of save().
enum SaveFormat : int { SaveText = 1, SaveOwn = 3, SaveHtml = 4, SaveRtf = 5, SaveDoc = 9, SavePdf = 12 };

// Cell attributes of setCellAttribute().
enum CellAttribute : int {
    CellWidth = 1,        // column width, twips
    CellBorders = 2,      // all four borders; border widths are in points
    CellTextDistance = 3, // distance between the cell's text and its top and bottom edge, twips
    CellBorderBottom = 5,
    CellBorderLeft = 6,
    CellBorderTop = 7,
    CellBorderRight = 8
};

class TextControlModel {
public:
    TextControlModel();
    ~TextControlModel();
    TextControlModel(const TextControlModel&) = delete;
    TextControlModel& operator=(const TextControlModel&) = delete;

    RichDocument& document() { return m_doc; }
    const RichDocument& document() const { return m_doc; }
    // The document the caret is in: the body, or the footer while it is edited.
    QTextDocument* current() const;
    QTextCursor& cursor() { return *m_cur; }

    // --- text and selection
    QString text() const; // paragraphs separated by CR LF
    void setText(const QString& text);
    int textLength() const; // positions 0..textLength() are valid caret places
    int selStart() const;
    int selLength() const;
    // Negative leaves the caret where it is; beyond the end goes to the end.
    // The selection collapses at the new place.
    void setSelStart(int pos);
    // Negative selects to the end of the text; beyond the end stops there.
    void setSelLength(int len);
    QString selText() const;
    // Replaces the selection; CR LF, CR or LF break the paragraph, a form feed
    // starts a new page. The caret ends after the inserted text.
    void setSelText(const QString& text);
    void insertText(const QString& text) { setSelText(text); }

    // --- RTF
    QByteArray rtf() const; // the whole document
    // The selection as RTF, the whole document when nothing is selected.
    QByteArray rtfSelText() const;
    // Loads RTF replacing everything, or at the selection (caret after the
    // insertion). Returns false and changes nothing on a malformed text.
    bool loadRtf(const QByteArray& rtf, bool atSelection, QString* error = nullptr);
    void setRtfSelText(const QByteArray& rtf) { loadRtf(rtf, true); }

    // --- find: position of the match (selected), or -1. A negative start
    // searches from the end of the current selection (from its start upwards).
    int find(const QString& what, int start = -1, int flags = 0);

    // --- character format (selection, or the input format at a collapsed caret)
    QString fontName() const; // empty when mixed
    void setFontName(const QString& name);
    int fontSize() const; // points, 0 when mixed
    void setFontSize(int points);
    int fontBold() const;
    void setFontBold(int value);
    int fontItalic() const;
    void setFontItalic(int value);
    int fontUnderline() const;
    void setFontUnderline(int value);
    int foreColor() const; // -1 when mixed
    void setForeColor(int bgr);
    int textBkColor() const; // -1 when mixed or none
    void setTextBkColor(int bgr);
    // False applies format changes to the whole text instead of the selection.
    bool formatSelection() const { return m_formatSelection; }
    void setFormatSelection(bool on) { m_formatSelection = on; }

    // --- paragraph format
    int alignment() const; // 0 left, 1 right, 2 centre, 3 justified; -1 mixed
    void setAlignment(int value);
    int lineSpacingT() const; // exact line height in twips, 0 for single spacing
    void setLineSpacingT(int twips);
    // Tab stops of the paragraph: tabCurrent selects one (1-14); a position of
    // 0 clears it. Types: 1 left, 2 right, 3 centre, 4 decimal, 5 right.
    int tabCurrent() const { return m_tabCurrent; }
    void setTabCurrent(int index) { m_tabCurrent = index; }
    int tabPos() const;
    void setTabPos(int twips);
    int tabType() const;
    void setTabType(int type);
    // Paragraph frame: lines around the paragraph. Style bits: 1 left, 2 right,
    // 4 top, 8 bottom, 16 all four; width and distance in twips.
    int frameStyle() const;
    void setFrameStyle(int style);
    int frameLineWidth() const;
    void setFrameLineWidth(int twips);
    int frameDistance() const;
    void setFrameDistance(int twips);

    // --- page (twips)
    int pageWidth() const { return m_doc.page.paperWidth; }
    int pageHeight() const { return m_doc.page.paperHeight; }
    int pageMarginL() const { return m_doc.page.marginLeft; }
    int pageMarginT() const { return m_doc.page.marginTop; }
    int pageMarginR() const { return m_doc.page.marginRight; }
    int pageMarginB() const { return m_doc.page.marginBottom; }
    void setPageWidth(int v) { m_doc.page.paperWidth = v; }
    void setPageHeight(int v) { m_doc.page.paperHeight = v; }
    void setPageMarginL(int v) { m_doc.page.marginLeft = v; }
    void setPageMarginT(int v) { m_doc.page.marginTop = v; }
    void setPageMarginR(int v) { m_doc.page.marginRight = v; }
    void setPageMarginB(int v) { m_doc.page.marginBottom = v; }
    int currentPages() const;
    // Page (from 1) on which the caret stands.
    int pageOfInputPosition() const;
    int pageOfPosition(int pos) const;

    // --- header and footer: part 4 edits the footer, 0 goes back to the body.
    int headerFooter() const { return m_headerFooter; }
    void setHeaderFooter(int value) { m_headerFooter = value; }
    void headerFooterSelect(int part);
    bool editingFooter() const { return m_editingFooter; }
    // Fields: insertField makes a field at the caret and makes it current;
    // type 3 turns it into the page number.
    int insertField(const QString& text);
    int fieldCurrent() const { return m_fieldCurrent; }
    void setFieldCurrent(int id) { m_fieldCurrent = id; }
    int fieldType(int id) const;
    bool setFieldType(int id, int type);

    // --- tables, addressed by id (rows and columns from 1)
    // Inserts at pos (-1: the caret); id 0 picks a free one, an id already in
    // use passes to the new table. Returns the id, 0 on failure.
    int insertTable(int rows, int columns, int pos = -1, int id = 0);
    // An id no table holds: above every id in the text and every id given out.
    int freeTableId() const;
    int tableColumns(int id) const; // 0 when there is no such table
    int tableRows(int id) const;
    QString cellText(int id, int row, int column) const;
    bool setCellText(int id, int row, int column, const QString& text);
    int cellStart(int id, int row, int column) const; // 1-based, 0 when missing
    int cellLength(int id, int row, int column) const;
    // Row or column 0 means every row or column.
    bool setCellAttribute(int id, int row, int column, int attribute, int value);
    int cellAttribute(int id, int row, int column, int attribute) const;
    // Operations at the caret's table.
    bool tableDeleteLines();                  // the rows the selection touches
    bool tableInsertLines(int where, int count = 1); // 1 above, 2 below
    bool tableInsertColumn(int where);        // 1 left, 2 right
    bool tableCanInsertLines() const;
    bool tableCanInsertColumn() const;
    // Id of the caret's (innermost) table, 0 outside tables. A table without
    // one (read from RTF, or one whose id passed to a newer table) is given a
    // free id here, kept by the control beside the text: asking changes
    // nothing in the text, its undo history or what is written.
    int tableAtInputPosition() const;

    // --- images: inline at the caret, or fixed at x, y twips on the page of the
    // caret's vertical position. False when the file is not a picture.
    bool insertImage(const QString& file, bool asCharacter, int x = 0, int y = 0, int scaleX = 100, int scaleY = 100);
    QString imageFilters() const;
    void setImageFilters(const QString& filters) { m_imageFilters = filters; }
    int scrollPosY() const { return m_scrollPosY; }
    void setScrollPosY(int twips) { m_scrollPosY = twips; }

    // --- editing
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // 1 cut, 2 copy, 3 paste, 4 delete.
    bool clip(int operation);

    // --- saving: the whole document in a format; prefix is written before it.
    // The file is replaced only when everything was written.
    bool save(const QString& file, int format, QString* error = nullptr, const QByteArray& prefix = {});

    // --- settings kept for the view
    int viewMode = 0;
    int scrollBars = 0;
    int zoomFactor = 100;
    int printZoom = 100;
    int language = 0;
    int editMode = 0;
    int controlChars = 0;
    int mousePointer = 0;
    // Pictures: distance to the text (1 left, 2 top, 3 right, 4 bottom, twips),
    // text flow around fixed pictures, display and save modes.
    int objectDistance[5] = {0, 0, 0, 0, 0};
    int objectTextflow = 0;
    int imageDisplayMode = 0;
    int imageSaveMode = 0;

private:
    struct Range {
        int from;
        int to;
    };
    Range formatRange() const;
    void mergeChar(const QTextCharFormat& f);
    void mergeBlock(const QTextBlockFormat& f);
    QTextCharFormat inputFormat() const;
    template<class F> int charTri(F test) const;
    QTextTable* table(int id) const;
    int tableId(QTextTable* t) const; // gives t an id when it has none
    void insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& f);
    bool insertRtfKeepingPageBreak(const QByteArray& rtf, RtfError* error);
    void resetCursors();

    RichDocument m_doc;
    QTextCursor m_bodyCursor;
    QTextCursor m_footerCursor;
    QTextCursor* m_cur = &m_bodyCursor;
    bool m_editingFooter = false;
    bool m_formatSelection = true;
    // Format chosen at a collapsed caret, used by the next insertion there.
    std::optional<QTextCharFormat> m_pending;
    int m_pendingAt = -1;
    int m_tabCurrent = 1;
    int m_headerFooter = 0;
    int m_fieldCurrent = 0;
    int m_nextField = 1;
    int m_scrollPosY = 0;
    int m_nextImage = 1;
    QString m_imageFilters;
    // Tables found by id, taken again while they still hold it: a composed
    // text has hundreds, and its routines ask for one at every cell.
    mutable QHash<int, QPointer<QTextTable>> m_tables;
    // Ids given to tables that carry none in their format.
    mutable QHash<int, QPointer<QTextTable>> m_givenIds;
};

} // namespace richtext
