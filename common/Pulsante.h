#pragma once
// A named push button that Enter does not press: the dialogs keep Enter for
// moving between their fields or for their one default button.

#include <QString>

class QPushButton;
class QWidget;

QPushButton* Pulsante(const QString& testo, const QString& nome, QWidget* parent);
