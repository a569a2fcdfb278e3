#pragma once
// The status bar of the text control: page n of m, line and column of the
// caret, insert or overwrite.

#include <QPointer>
#include <QWidget>

class QLabel;

namespace richtext {

class TTXTextControl;

class TTXStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TTXStatusBar(QWidget* parent = nullptr);
    void setTextControl(TTXTextControl* control);
    void updateState();
    QString pageText() const;
    QString lineText() const;
    QString columnText() const;
    QString modeText() const;

private:
    QPointer<TTXTextControl> m_control;
    QLabel* m_page;
    QLabel* m_line;
    QLabel* m_column;
    QLabel* m_mode;
};

} // namespace richtext
