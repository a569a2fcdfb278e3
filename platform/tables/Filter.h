#pragma once
// Filter expressions in the form the program writes them, turned into an SQL
// condition with bound values:
//   (COMEDOMANDA=0 OR COMEDOMANDA=NULL) AND VISIBILEINPRATICA
//   NOT TROVATA AND (CONTENUTAIN=0 OR CONTENUTAIN=NULL)
//   TIPO=5 AND (ID LIKE "OS%" OR ID LIKE "OG%") AND NOT SCORPORABILE
//   CODICEVOCE = ?
// Operands: field names (bare, or in [brackets] when they hold other
// characters), numbers, texts in "..." or '...', TRUE, FALSE, NULL and "?"
// (the next value of the list given). Operators: = <> != < > <= >= LIKE,
// IS [NOT] NULL, AND, OR, NOT, parentheses. "= NULL" tests for null, "<> NULL"
// for a value. A Boolean field alone is true when set and true (null is
// false). Texts compare with case; LIKE takes % and _ and also minds case.

#include "FieldDefs.h"
#include "Value.h"

#include <QVariantList>

#include <vector>

namespace tables {

struct FilterSql {
    QString sql;
    std::vector<Value> params;
    QStringList fields; // fields the filter reads
};

bool translateFilter(const QString& expression, const TableDef& def, const QVariantList& placeholders,
                     FilterSql* out, QString* error);

} // namespace tables
