#pragma once
// The default templates (DEFAULTMODELLI) as the composition wizard reads
// them, and the wizard's list of execution modes with their preselection.

#include <QList>
#include <QString>

namespace tables {
class Table;
}

struct ModelloDefault {
    bool trovato = false;
    QString titolo;
    QString nomeModello;    // a user template's bare table name, or empty
    QList<int> preselezione; // execution-mode ids, parsed as integers
};

// The row of DEFAULTMODELLI (in cartellaArchivi) with that id; trovato
// false for an id of 0 or less or one the table lacks.
ModelloDefault LeggiModelloDefault(const QString& cartellaArchivi, int id);

// Ids of a "3; 7" list; pieces that are not whole numbers are skipped.
QList<int> IdDaElenco(const QString& elenco);

// A user template's name that names a table of the templates folder and
// nothing else: no separators, no "..", no extension.
bool NomeModelloValido(const QString& nome);

// The in-memory list "TMPMDL_01_MEM": every row of MODALITAESECUZIONE with
// PADRE 1 and SELEZIONATO true exactly for the preselected ids; opened in
// elenco. Without the archive the list is empty.
bool CreaElencoModalita(const QString& cartellaArchivi, const QList<int>& preselezione, tables::Table& elenco,
                        QString* errore);
