#pragma once
// "Inserisci Tabella": columns and rows of a new table, inserted at the caret
// of the open extended editor. Not modal; the choices stay for the next time.

#include <QDialog>

class QComboBox;

class TfrmInsertTab : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsertTab(QWidget* parent = nullptr);

    QComboBox* Colonne() const { return m_colonne; }
    QComboBox* Righe() const { return m_righe; }
    // "&OK": inserts the table and closes; a text that is not a whole number of
    // columns 1..12 and rows 1..100 inserts nothing and keeps the dialog open.
    void OK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* m_colonne;
    QComboBox* m_righe;
};
