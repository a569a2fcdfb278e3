#include "TabellaChiave.h"

#include "tables/Tables.h"

using namespace tables;

bool CreaTabellaChiave(const QString& cartella, const QList<CampoChiave>& campi)
{
    TableDef def;
    for (const CampoChiave& c : campi)
        def.fields << makeField(c.nome, FieldType::String, c.larghezza);
    if (!createTable(cartella, QStringLiteral("CHIAVE"), def))
        return false;
    Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("CHIAVE"));
    if (!t.open())
        return false;
    t.append();
    for (const CampoChiave& c : campi)
        t.fieldByName(c.nome).setString(c.valore);
    return t.post();
}
