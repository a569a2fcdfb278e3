/*
 * A resizable dialog with a plain text area above OK and Chiudi. Imposta loads the caption and the
 * text and chooses read-only or editable mode. OK copies the edited text into TestoRisultato and
 * accepts; Chiudi rejects. Imposta must run before exec, because it sets the baseline text that
 * enables OK.
 */
#include "VramtEditorForm.h"

#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TVramtEditorForm::TVramtEditorForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VramtEditorForm"));
    resize(640, 480);
    auto* colonna = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Stretch factor 1 gives the editor all the height the button row does not use.
    colonna->addWidget(Memo1, 1);
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    riga->addWidget(btnOK);
    riga->addWidget(btnChiudi);
    colonna->addLayout(riga);
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { btnOK->setEnabled(Memo1->toPlainText() != m_testoMostrato); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        TestoRisultato = Memo1->toPlainText();
        accept();
    });
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void TVramtEditorForm::Imposta(const QString& caption, const QString& testo, bool modificabile)
{
    setWindowTitle(caption);
    TestoOriginale = testo;
    TestoRisultato = testo;
    Modificabile = modificabile;
    Memo1->setPlainText(testo);
    // Compared with the text as the editor holds it (line ends become "\n"),
    // so that undoing every edit disables OK again.
    m_testoMostrato = Memo1->toPlainText();
    Memo1->setReadOnly(!modificabile);
    btnOK->setVisible(modificabile);
    // setPlainText above fired textChanged while m_testoMostrato still held the old baseline,
    // which may have enabled OK; this line resets it.
    btnOK->setEnabled(false);
}

void EseguiVramtEditor(const QString& caption, const QString& testo, bool modificabile, QString& risultato)
{
    TVramtEditorForm form(ui::dialogParent());
    form.Imposta(caption, testo, modificabile);
    // Chiudi, Escape or closing the window all return the given text unchanged; in read-only mode
    // OK is hidden, so the result is always testo.
    risultato = form.exec() == QDialog::Accepted ? form.TestoRisultato : testo;
}
