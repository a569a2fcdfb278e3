#pragma once
// A named push button that Enter does not press: the dialogs keep Enter for
// moving between their fields or for their one default button.

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

QPushButton* Pulsante(const QString& testo, const QString& nome, QWidget* parent);

// The row that closes a dialog: "OK" (its default button) and "Annulla" on the right.
QHBoxLayout* RigaOkAnnulla(QWidget* finestra, QPushButton*& ok, QPushButton*& annulla);
