#pragma once
// Opening a table of a folder (or of "MEMORY") on an index in one call.

#include "tables/Table.h"

inline bool ApriTabella(tables::Table& t, const QString& database, const QString& nome, const QString& indice = {},
                        QString* errore = nullptr)
{
    t.setDatabaseName(database);
    t.setTableName(nome);
    t.setIndexName(indice);
    return t.open(errore);
}
