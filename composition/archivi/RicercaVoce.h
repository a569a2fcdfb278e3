#pragma once
// The incremental search " Ricerca voce:" of the archive dialogs: an
// upper-case field with an ellipsis button that looks for its text anywhere
// in the TITOLO of the searched table, in any case.
//  - typing: the first matching row from the top becomes current (nothing is
//    said when none matches); an empty text goes to the first row;
//  - the button: the next match after the current row, else the first from
//    the top, else "Nessuna corrispondenza trovata"; an empty text goes to the
//    first row.

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace tables {
class Table;
}

// The searches themselves, on any table with a TITOLO. True when a row was made current.
bool TrovaPrimaVoce(tables::Table& tabella, const QString& testo);
bool TrovaVoceSuccessiva(tables::Table& tabella, const QString& testo);

class TRicercaVoce : public QWidget {
    Q_OBJECT
public:
    explicit TRicercaVoce(QWidget* parent = nullptr);

    // The searched table; may change while the widget lives.
    void setTabella(tables::Table* tabella) { m_tabella = tabella; }
    // Run before every search, typed or by the button (which takes no
    // focus): the dialog writes what was typed into the current row. False
    // keeps that row current: no search is made.
    std::function<bool()> primaDelCambio;
    // Run around a search started by typing (the archive editor detaches its
    // after-scroll handler meanwhile and loads the item's text once after).
    std::function<void()> primaDellaRicerca;
    std::function<void()> dopoLaRicerca;
    // After every search that moved the table (views follow the current row).
    std::function<void()> spostata;

    QLineEdit* Testo = nullptr;      // cxButtonEditRICERCA
    QToolButton* Pulsante = nullptr; // its ellipsis button

    void PropertiesChange();      // the text changed
    void PropertiesButtonClick(); // the ellipsis button

private:
    tables::Table* m_tabella = nullptr;
};
