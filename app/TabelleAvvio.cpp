// The start-up's reading of the shared tables DEFAULTMODELLI and AUTOUPDATE.

#include "MenuModelli.h"
#include "PianoAggiornamento.h"

#include "tables/Table.h"

namespace {

const QString kAutoUpdate = QStringLiteral("AUTOUPDATE");

bool ApriPrimaRiga(tables::Table& t, const QString& cartella, QString* errore)
{
    t.setDatabaseName(cartella);
    t.setTableName(kAutoUpdate);
    if (!t.open(errore))
        return false;
    t.first();
    if (t.eof()) {
        if (errore)
            *errore = QStringLiteral("Tabella AUTOUPDATE vuota");
        return false;
    }
    return true;
}

} // namespace

bool LeggiDefaultModelli(const QString& cartella, QList<RigaModello>& righe, QString* errore)
{
    righe.clear();
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DEFAULTMODELLI"));
    if (!t.open(errore))
        return false;
    for (t.first(); !t.eof(); t.next()) {
        RigaModello r;
        r.titolo = t.fieldByName(QStringLiteral("TITOLO")).asString();
        r.idUnico = t.fieldByName(QStringLiteral("IDUNICO")).asLargeInt();
        r.nascosto = t.fieldByName(QStringLiteral("NASCOSTO")).asBoolean();
        r.operePrivate = t.fieldByName(QStringLiteral("OPEREPRIVATE")).asBoolean();
        righe.append(r);
    }
    return true;
}

bool ArchivioAutoUpdate::Leggi(QDate& ultimo, int& frequenza, QString* errore)
{
    tables::Table t;
    if (!ApriPrimaRiga(t, m_cartella, errore))
        return false;
    ultimo = t.fieldByName(QStringLiteral("LASTUPDATE")).asDate();
    frequenza = t.fieldByName(QStringLiteral("FREQUENZA")).asInteger();
    return true;
}

bool ArchivioAutoUpdate::Scrivi(const QDate& ultimo, int frequenza, QString* errore)
{
    tables::Table t;
    if (!ApriPrimaRiga(t, m_cartella, errore) || !t.edit())
        return false;
    t.fieldByName(QStringLiteral("LASTUPDATE")).setDate(ultimo);
    t.fieldByName(QStringLiteral("FREQUENZA")).setInteger(frequenza);
    return t.post(errore);
}
