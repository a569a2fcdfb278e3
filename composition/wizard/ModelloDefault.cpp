#include "ModelloDefault.h"

#include "RoutineTabelle.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QRegularExpression>

namespace {

const QString kElenco = QStringLiteral("TMPMDL_01_MEM");
const QString kArchivio = QStringLiteral("MODALITAESECUZIONE");

tables::TableDef DefinizioneElenco(const QString& cartellaArchivi)
{
    tables::TableDef def;
    if (tables::tableExists(cartellaArchivi, kArchivio))
        tables::readTableDef(cartellaArchivi, kArchivio, &def);
    def.indexes.clear();
    for (tables::FieldDef& f : def.fields)
        if (f.type == tables::FieldType::AutoInc)
            f.type = tables::FieldType::Integer;
    const auto manca = [&](const QString& nome) {
        for (const tables::FieldDef& f : def.fields)
            if (f.name.compare(nome, Qt::CaseInsensitive) == 0)
                return false;
        return true;
    };
    for (const auto& [nome, tipo] : {std::pair{QStringLiteral("IDUNICO"), tables::FieldType::Integer},
                                     {QStringLiteral("PADRE"), tables::FieldType::Integer},
                                     {QStringLiteral("ORDINE"), tables::FieldType::Integer},
                                     {QStringLiteral("SELEZIONATO"), tables::FieldType::Boolean}})
        if (manca(nome))
            def.fields << tables::makeField(nome, tipo);
    if (manca(QStringLiteral("TITOLO")))
        def.fields << tables::makeField(QStringLiteral("TITOLO"), tables::FieldType::String, 200);
    return def;
}

} // namespace

QList<int> IdDaElenco(const QString& elenco)
{
    QList<int> ids;
    for (const QString& pezzo : elenco.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = pezzo.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

bool NomeModelloValido(const QString& nome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_ -]+$"));
    return valido.match(nome).hasMatch();
}

ModelloDefault LeggiModelloDefault(const QString& cartellaArchivi, int id)
{
    ModelloDefault m;
    if (id <= 0)
        return m;
    tables::Table t;
    t.setDatabaseName(cartellaArchivi);
    t.setTableName(QStringLiteral("DEFAULTMODELLI"));
    t.setIndexName(QStringLiteral("CodIndex"));
    if (!tables::tableExists(cartellaArchivi, t.tableName()) || !t.open() || !t.findKey({id}))
        return m;
    m.trovato = true;
    m.titolo = t.fieldByName(QStringLiteral("TITOLO")).asString();
    m.nomeModello = t.fieldByName(QStringLiteral("NOMEMODELLO")).asString().trimmed();
    m.preselezione = IdDaElenco(t.fieldByName(QStringLiteral("MODALITAESECUZIONE")).asString());
    return m;
}

bool CreaElencoModalita(const QString& cartellaArchivi, const QList<int>& preselezione, tables::Table& elenco,
                        QString* errore)
{
    elenco.close();
    if (!EliminaTabellaMemoria(kElenco)) {
        if (errore)
            *errore = QStringLiteral("Elenco delle lavorazioni ancora aperto");
        return false;
    }
    if (!tables::createTable(tables::kMemoryDatabase, kElenco, DefinizioneElenco(cartellaArchivi), errore))
        return false;
    elenco.setDatabaseName(tables::kMemoryDatabase);
    elenco.setTableName(kElenco);
    elenco.setIndexName(QString());
    if (!elenco.open(errore))
        return false;
    if (!tables::tableExists(cartellaArchivi, kArchivio))
        return true;
    tables::Table archivio;
    archivio.setDatabaseName(cartellaArchivi);
    archivio.setTableName(kArchivio);
    if (!archivio.open(errore))
        return false;
    for (archivio.first(); !archivio.eof(); archivio.next()) {
        CopiaRecord(archivio, elenco, true, false);
        elenco.fieldByName(QStringLiteral("IDUNICO")).setValue(archivio.fieldByName(QStringLiteral("IDUNICO")).value());
        elenco.fieldByName(QStringLiteral("PADRE")).setInteger(1);
        elenco.fieldByName(QStringLiteral("SELEZIONATO"))
            .setBoolean(preselezione.contains(archivio.fieldByName(QStringLiteral("IDUNICO")).asInteger()));
        if (!elenco.post(errore))
            return false;
    }
    elenco.first();
    return true;
}
