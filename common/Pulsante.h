#pragma once
// A named push button that Enter does not press: the dialogs keep Enter for
// moving between their fields or for their one default button.

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

QPushButton* Pulsante(const QString& testo, const QString& nome, QWidget* parent);

// The second press of a double click on the button does nothing. For the
// buttons of a wizard that lead to a page where the same button takes the
// next step: a double click takes one step, never the step of a page the user
// has not seen.
void UnPassoPerClic(QPushButton* pulsante);

// The row that closes a dialog: "OK" (its default button) and "Annulla" on the right.
QHBoxLayout* RigaOkAnnulla(QWidget* finestra, QPushButton*& ok, QPushButton*& annulla);
