#include "VistaTesto.h"

#include <QTextEdit>

namespace VistaTesto {

namespace {

// The view's caret becomes the model's after the user moved it; changes made
// through the model leave the view's caret alone until MostraSelezione.
class Vista : public QTextEdit {
public:
    Vista(richtext::TextControlModel& modello, QWidget* parent)
        : QTextEdit(parent)
        , m_modello(modello)
    {
        setDocument(modello.document().body());
        setAcceptRichText(true);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QTextEdit::keyPressEvent(e);
        segui();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QTextEdit::mousePressEvent(e);
        segui();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QTextEdit::mouseMoveEvent(e);
        segui();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QTextEdit::mouseReleaseEvent(e);
        segui();
    }
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        QTextEdit::inputMethodEvent(e);
        segui();
    }

private:
    void segui()
    {
        if (document() == m_modello.current())
            m_modello.cursor() = textCursor();
    }
    richtext::TextControlModel& m_modello;
};

} // namespace

QWidget* Crea(richtext::TextControlModel& modello, QWidget* parent)
{
    return new Vista(modello, parent);
}

void MostraSelezione(QWidget* vista, richtext::TextControlModel& modello)
{
    auto* edit = qobject_cast<QTextEdit*>(vista);
    if (!edit || edit->document() != modello.current())
        return;
    edit->setTextCursor(modello.cursor());
    edit->ensureCursorVisible();
}

} // namespace VistaTesto
