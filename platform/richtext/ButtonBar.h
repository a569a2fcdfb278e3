#pragma once
// The button bar of the text control: font name and size, bold, italic,
// underline, alignment, lists, indents and colours. Bound to one control, it
// shows the format at its caret and is usable only while the control is
// enabled and editable.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFontComboBox;
class QToolButton;

namespace richtext {

class TTXTextControl;

class TTXButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit TTXButtonBar(QWidget* parent = nullptr);
    void setTextControl(TTXTextControl* control);
    TTXTextControl* textControl() const { return m_control; }

    // Reads the format at the control's caret into the buttons.
    void updateState();

private:
    QToolButton* addButton(const QString& name, const QString& tip, const QIcon& icon, bool checkable);
    void applied();
    void chooseColor(bool background);

    QPointer<TTXTextControl> m_control;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_align[4] = {};
    QToolButton* m_bullets = nullptr;
    QToolButton* m_numbers = nullptr;
    bool m_updating = false;
};

} // namespace richtext
