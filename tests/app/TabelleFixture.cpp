#include "TabelleFixture.h"

#include "tables/Tables.h"

using namespace tables;

namespace apptest {

bool CreaDefaultModelli(const QString& cartella, const QList<RigaModello>& righe)
{
    TableDef def;
    def.fields << makeField(QStringLiteral("IDUNICO"), FieldType::Integer)
               << makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << makeField(QStringLiteral("TITOLO"), FieldType::String, 100)
               << makeField(QStringLiteral("NOMEMODELLO"), FieldType::String, 40)
               << makeField(QStringLiteral("MODALITAESECUZIONE"), FieldType::Memo)
               << makeField(QStringLiteral("NASCOSTO"), FieldType::Boolean)
               << makeField(QStringLiteral("OPEREPRIVATE"), FieldType::Boolean);
    def.indexes << makeIndex(QString(), QStringLiteral("IDUNICO"), IndexPrimary | IndexUnique)
                << makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), IndexUnique);
    if (!createTable(cartella, QStringLiteral("DEFAULTMODELLI"), def))
        return false;
    Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DEFAULTMODELLI"));
    if (!t.open())
        return false;
    for (const RigaModello& r : righe) {
        t.append();
        t.fieldByName(QStringLiteral("IDUNICO")).setInteger(r.idUnico);
        t.fieldByName(QStringLiteral("PADRE")).setInteger(1);
        t.fieldByName(QStringLiteral("TITOLO")).setString(r.titolo);
        t.fieldByName(QStringLiteral("NASCOSTO")).setBoolean(r.nascosto);
        t.fieldByName(QStringLiteral("OPEREPRIVATE")).setBoolean(r.operePrivate);
        if (!t.post())
            return false;
    }
    return true;
}

bool CreaAutoUpdate(const QString& cartella, const QDate& ultimo, int frequenza)
{
    TableDef def;
    def.fields << makeField(QStringLiteral("LASTUPDATE"), FieldType::Date)
               << makeField(QStringLiteral("FREQUENZA"), FieldType::Integer);
    if (!createTable(cartella, QStringLiteral("AUTOUPDATE"), def))
        return false;
    Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("AUTOUPDATE"));
    if (!t.open())
        return false;
    t.append();
    if (ultimo.isValid())
        t.fieldByName(QStringLiteral("LASTUPDATE")).setDate(ultimo);
    t.fieldByName(QStringLiteral("FREQUENZA")).setInteger(frequenza);
    return t.post();
}

bool LeggiAutoUpdate(const QString& cartella, QDate& ultimo, int& frequenza)
{
    Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("AUTOUPDATE"));
    if (!t.open())
        return false;
    t.first();
    ultimo = t.fieldByName(QStringLiteral("LASTUPDATE")).asDate();
    frequenza = t.fieldByName(QStringLiteral("FREQUENZA")).asInteger();
    return true;
}

} // namespace apptest
