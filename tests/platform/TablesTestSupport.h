#pragma once
// A small tree table used by the table engine tests.

#include "tables/Tables.h"

#include <QString>

namespace tablestest {

// ELENCO: PADRE, ORDINE, IDUNICO (auto), TITOLO text 20, TESTO memo,
// FLAG Boolean, IMPORTO amount, DATA date, FOTO picture; primary index
// PADRE;ORDINE;IDUNICO, CodIndex on IDUNICO, TitoloIndex case-insensitive
// on TITOLO.
tables::TableDef elencoDef();

// Appends a row; returns its IDUNICO.
int addRow(tables::Table& t, int padre, int ordine, const QString& titolo);

} // namespace tablestest
