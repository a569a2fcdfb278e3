#pragma once
// "Creazione da computo metrico": the choice of a bill of quantities and of
// the price-list link table to check it against.

#include <QString>

// Shows the dialog. On return computo is the bill chosen, risposta 6 when a
// file was chosen in this showing (0 otherwise) and, after "OK", collegamenti
// the link table's path (empty for "Nessuno ..."); unchanged after "Annulla".
// True when closed with "OK".
bool EseguiSelectCMLP(QString& computo, QString& collegamenti, int& risposta);
