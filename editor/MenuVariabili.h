#pragma once
// The "Variabili" menu of the text editors: the article's title and number,
// the general and economic data, the twenty free fields, and the sub-menu
// "Variabili libere" that the caller fills from the document's VARIABILI.

#include <QString>

#include <functional>

class QMenu;

// Fills the menu; a click on an item passes its keyword (also its tool tip)
// to inserisci. Returns the empty "Variabili libere" sub-menu.
QMenu* CreaMenuVariabili(QMenu* variabili, const std::function<void(const QString& chiave)>& inserisci);
