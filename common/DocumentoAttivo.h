#pragma once
// What the main window needs of a document window: the document window
// implements this next to QWidget, and the main window reaches it through the
// active MDI child.

#include <QString>
#include <QWidget>

class DocumentoAttivo {
public:
    // The kind of control that has the focus inside the document window.
    enum class Controllo { Altro, Editor, TestoRicco, Immagine, Albero };

    virtual ~DocumentoAttivo() = default;

    // Runs the document window's action number codice (1-28).
    virtual void EseguiComando(int codice) = 0;
    virtual bool Modificato() const = 0;
    // 0 = the data pages, 1 = the article structure.
    virtual int PaginaPrincipale() const = 0;
    // 0 general data, 1 economic data, 2 free fields, 3 free variables, 4 questions.
    virtual int PaginaDati() const = 0;
    virtual Controllo ControlloAttivo() const = 0;
    virtual QString CartellaDocumento() const = 0;
    virtual QString FileDocumento() const = 0;
};

// The document window behind a widget (an MDI child's widget), or nullptr.
inline DocumentoAttivo* DocumentoDi(QWidget* widget)
{
    return dynamic_cast<DocumentoAttivo*>(widget);
}
