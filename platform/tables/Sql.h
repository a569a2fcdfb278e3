#pragma once
// SQL statements on a folder's tables or on "MEMORY". A statement on a
// folder opens only the table files it names after FROM and JOIN; each is
// seen under its table name. Values come only through "?" parameters.
//
//   QString name;
//   tables::runSelectInto(folder,
//       "SELECT PADRE, IDUNICO, TITOLO, IDUNICO IN (?, ?) AS SELEZIONATO "
//       "INTO MEMORY \"TMPMDL_03\" FROM QUALITAMATERIALI",
//       {3, 7}, &name, &error, {{"SELEZIONATO", tables::FieldType::Boolean}});

#include "FieldDefs.h"

#include <QHash>
#include <QList>
#include <QVariantList>

namespace tables {

struct QueryResult {
    QStringList columns;
    QList<QVariantList> rows;
};

// Runs a SELECT and hands back its rows (values as the columns' field
// definitions give them; computed columns as the engine gives them).
bool runQuery(const QString& database, const QString& sql, const QVariantList& params, QueryResult* result,
              QString* error = nullptr);

// Runs "SELECT ... INTO MEMORY "name" ...": the result becomes the
// in-memory table "name" (replacing one of that name that no cursor has
// open). Columns taken from a table keep its field definitions; computed
// columns take the type given in computedTypes (by column name), else one
// that holds their values.
bool runSelectInto(const QString& database, const QString& sql, const QVariantList& params, QString* memoryTable,
                   QString* error = nullptr, const QHash<QString, FieldType>& computedTypes = {});

// The name after INTO MEMORY (the text between the double quotes), or empty.
QString memoryTableName(const QString& sql);

// Table names a statement uses after FROM and JOIN.
QStringList statementTables(const QString& sql);

} // namespace tables
