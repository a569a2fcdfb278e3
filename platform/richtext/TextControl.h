#pragma once
// The text control as a window: it edits the TextControlModel it owns through
// the model's own cursor, so every model property reads what the user did.
// The body is shown with the layout that printing and PDF use: in page view
// (ViewMode 0 and 2) as paper pages with margins and the footer, in normal
// view (ViewMode 1) as the text area only, page after page.

#include "TextControlModel.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointF>
#include <QRectF>

#include <memory>

class QPainter;
class QPrinter;

namespace richtext {

class TTXTextControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TTXTextControl(QWidget* parent = nullptr);
    ~TTXTextControl() override;

    TextControlModel& model() { return m_model; }
    const TextControlModel& model() const { return m_model; }

    // --- view settings (kept in the model)
    int viewMode() const { return m_model.viewMode; }
    void setViewMode(int mode);
    bool pageView() const { return m_model.viewMode != 1; }
    int zoomFactor() const { return m_model.zoomFactor; }
    void setZoomFactor(int percent); // 10 to 400
    int editMode() const { return m_model.editMode; }
    void setEditMode(int mode); // 2: nothing can be changed
    bool readOnly() const { return m_model.editMode == 2; }
    int controlChars() const { return m_model.controlChars; }
    void setControlChars(int on);
    int scrollBars() const { return m_model.scrollBars; }
    void setScrollBars(int bars); // 0 none, 1 horizontal, 2 vertical, 3 both
    int mousePointer() const { return m_model.mousePointer; }
    void setMousePointer(int pointer); // 11: hourglass
    bool overwrite() const { return m_overwrite; }
    void setOverwrite(bool on);
    // Repaints after properties of the model were changed directly.
    void refresh();

    // --- header and footer: 4 edits the footer, 0 goes back to the body.
    void headerFooterSelect(int part);

    // --- the control's own dialogs: 84 paragraph, 85 character, 114 table
    // properties (insert when the caret is outside a table), 156 list,
    // 173 tab stops, 86 find (argument 1) or replace (2). Modal; false when
    // the dialog was cancelled or cannot be opened.
    bool showDialog(int id, int argument = 0);

    // --- printing: one page onto a painter whose device is the page, scaled
    // by PrintZoom; and pages from..to (0, 0 for all) on a printer.
    void printPage(QPainter& painter, int page) const;
    bool print(QPrinter& printer, int from = 0, int to = 0) const;

    // --- editing, as the keyboard and the menus do it; false when the
    // control is read-only or there was nothing to do.
    bool typeText(const QString& text);
    bool undo();
    bool redo();
    bool clip(int operation); // 1 cut, 2 copy, 3 paste, 4 delete
    void selectAll();

    // --- where the caret is: page from 1, line of the text from 1, column from 1.
    int caretPage() const;
    // Pages of the body as the view shows them. A long text is counted once
    // its first pages are on screen: until then the last count stands.
    int viewPages() const;
    int caretLine() const;
    int caretColumn() const;

    // --- geometry shared with the ruler: pixels per twip, and the x (in the
    // viewport) of the left edge of the text area.
    double scale() const;
    double textLeft() const;

    // Tells the bars and the window that the caret, the selection or the
    // format at the caret changed.
    void notifyCaret();

signals:
    void OnChange();
    void OnEnter();
    void OnExit();
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnHeaderFooterActivated(int part);
    void caretChanged();
    void viewChanged(); // zoom, view mode or scrolling

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // A place in the view: which text it falls in and where, in twips of
    // that text's layout.
    struct Hit {
        bool footer = false;
        QPointF point;
    };
    // Canvas: the whole scrolled area in pixels.
    double pageStride() const;
    double pageTop(int page) const;
    double pageLeft() const;
    QSizeF canvasSize() const;
    QPointF bodyToView(const QPointF& twips) const;
    QPointF footerOrigin(int page) const; // view pixels of the footer's top-left
    Hit hitAt(const QPointF& viewPos) const;
    int positionAt(const Hit& hit) const;
    // The caret and the selection in the text being edited, where they are
    // drawn: a body longer than one layout holds is drawn from pieces.
    const class ChunkedLayout* bodyPieces(double y) const;
    QRectF caretRect(int pos) const;
    QRectF bodyCaretRect(int pos) const;
    QList<QRectF> selectionRectsOf(int from, int to) const;
    void updateScrollBars();
    void ensureCaretVisible();
    void drawPage(QPainter& p, int page, class PageRenderer& renderer) const;
    void drawOverlay(QPainter& p, int firstPage, int lastPage) const;
    void drawControlChars(QPainter& p, int firstPage, int lastPage) const;
    void drawCellOutlines(QPainter& p, int firstPage, int lastPage) const;
    bool handleMoveKey(QKeyEvent* event);
    bool handleEditKey(QKeyEvent* event);
    void moveByPage(bool down, bool select);
    void afterEdit();
    // A table's spacing follows the paragraph after it as it is edited: the
    // change joins the edit, one undo takes both back.
    void respaceTables();
    void startBlink();
    // The text or its page setup changed: pages are drawn and counted anew.
    void documentChanged();
    void countPages() const;
    void queueCount() const;
    class PageRenderer& renderer() const;

    TextControlModel m_model;
    QBasicTimer m_blink;
    bool m_caretOn = false;
    bool m_entered = false;
    bool m_overwrite = false;
    bool m_selecting = false;
    int m_footerPage = 1; // page whose footer is being edited
    int m_editedFrom = -1; // the body's text changed between these positions
    int m_editedTo = -1;
    // Kept from paint to paint: a long document's pieces are made once.
    mutable std::unique_ptr<class PageRenderer> m_renderer;
    mutable int m_viewPages = 1;
    mutable bool m_pagesStale = true;
    mutable bool m_countQueued = false;
    mutable bool m_countWanted = false;
};

} // namespace richtext
