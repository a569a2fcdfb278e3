/*
 * Builds the ELENCO tree-table definition shared by the table engine tests, and appends rows to
 * such a table through a Table cursor.
 */
#include "TablesTestSupport.h"

using namespace tables;

namespace tablestest {

TableDef elencoDef()
{
    TableDef def;
    def.fields << makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << makeField(QStringLiteral("ORDINE"), FieldType::Integer)
               << makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << makeField(QStringLiteral("TITOLO"), FieldType::String, 20)
               << makeField(QStringLiteral("TESTO"), FieldType::FmtMemo)
               << makeField(QStringLiteral("FLAG"), FieldType::Boolean)
               << makeField(QStringLiteral("IMPORTO"), FieldType::BCD, 2)
               << makeField(QStringLiteral("DATA"), FieldType::Date)
               << makeField(QStringLiteral("FOTO"), FieldType::Graphic);
    // The unnamed primary index runs over PADRE, then ORDINE, then IDUNICO. A cursor on it
    // therefore lists each parent's children by ORDINE, with IDUNICO breaking ties.
    def.indexes << makeIndex(QString(), QStringLiteral("PADRE;ORDINE;IDUNICO"), IndexPrimary | IndexUnique)
                << makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), IndexUnique)
                << makeIndex(QStringLiteral("TitoloIndex"), QStringLiteral("TITOLO"), IndexCaseInsensitive);
    return def;
}

int addRow(Table& t, int padre, int ordine, const QString& titolo)
{
    // Only PADRE, ORDINE and TITOLO are set. The other fields keep whatever the engine gives a new
    // row, and IDUNICO is filled by its AutoInc type.
    t.append();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(padre);
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(ordine);
    t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    // A failed post gives -1. Reading IDUNICO after a successful post relies on the cursor staying
    // on the new row, with its assigned value.
    if (!t.post())
        return -1;
    return t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
}

} // namespace tablestest
