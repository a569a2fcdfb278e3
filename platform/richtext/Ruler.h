#pragma once
// The ruler of the text control: the page's margins, and the indents and tab
// stops of the paragraph at the caret. Dragging a triangle moves an indent;
// a click in the text area sets a left tab stop, which can be dragged along
// the ruler or off it to remove it.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace richtext {

class TTXTextControl;

class TTXRuler : public QWidget {
    Q_OBJECT
public:
    explicit TTXRuler(QWidget* parent = nullptr);
    void setTextControl(TTXTextControl* control);
    TTXTextControl* textControl() const { return m_control; }
    QSize sizeHint() const override;

    // Twips from the left edge of the text area at x of the ruler, to the
    // nearest millimetre; and back.
    int twipsAt(double x) const;
    double xOf(int twips) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Part { None, FirstIndent, LeftIndent, RightIndent, Tab };
    struct Tab {
        int index; // tabCurrent of the model
        int pos;
        int type;
    };
    QList<Tab> tabs() const;
    Part partAt(const QPointF& pos, int* tabIndex) const;
    void applyDrag(double x, bool removeTab);

    QPointer<TTXTextControl> m_control;
    Part m_drag = Part::None;
    int m_dragTab = 0;
    double m_dragX = 0;
    double m_pressX = 0;
};

} // namespace richtext
