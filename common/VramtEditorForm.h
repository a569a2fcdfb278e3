#pragma once
// A plain text viewer, or editor when the text may be changed.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TVramtEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TVramtEditorForm(QWidget* parent = nullptr);

    void Imposta(const QString& caption, const QString& testo, bool modificabile);

    QString TestoOriginale;
    QString TestoRisultato;
    bool Modificabile = false;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnChiudi = nullptr;

private:
    QString m_testoMostrato;
};

// risultato = the edited text after "OK", otherwise the text given.
void EseguiVramtEditor(const QString& caption, const QString& testo, bool modificabile, QString& risultato);
