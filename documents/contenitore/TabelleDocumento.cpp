/*
 * Builds the layouts of a document's four tables and creates them with their default rows. Each
 * Definizione function returns a TableDef, and DefinizioneTabellaDocumento picks one by table
 * name. Each creator first makes the empty table through CreaTabella, then, only if that
 * succeeded, hands ScriviRighe a writer lambda that appends the default rows. CreaTabelleDocumento
 * chains the four creators with &&, so a failure leaves the later tables unmade.
 */
#include "TabelleDocumento.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>

#include <array>

using tables::FieldType;
using tables::makeField;
using tables::makeIndex;

namespace {

// Key field shared by VARIABILI, INDICE and QUADRO, both as a field and as the last part of their
// primary indexes.
const QString kIDUNICO = QStringLiteral("IDUNICO");

// One default row of QUADRO: tipo and ordine fill the first two parts of the primary key
// TIPO;ORDINE;IDUNICO, and the autoincrement IDUNICO completes it.
struct RigaQuadro {
    int tipo;
    int ordine;
    const char* id; // nullptr = empty
    const char* descrizione;
};

// Ordine runs 1 to 22 for tipo 1 and restarts at 1 for tipo 3, so no two rows share (tipo,
// ordine). The ID label is not ordine: ordine 5 to 7 carry none, so from ordine 8 on ID is ordine
// minus 3 (ordine 22 -> "19").
constexpr std::array<RigaQuadro, 24> kRigheQuadro{{
    {1, 1, "1", "DEMOLIZIONI"},
    {1, 2, "2", "MOVIMENTO DI MATERIE"},
    {1, 3, "3", "OPERE E STRUTTURE IN FONDAZIONE"},
    {1, 4, "4", "OPERE E STRUTTURE IN ELEVAZIONE"},
    {1, 5, nullptr, "MURATURE PORTANTI"},
    {1, 6, nullptr, "CALCESTRUZZI E FERRO"},
    {1, 7, nullptr, "TAMPONATURE E TRAMEZZI"},
    {1, 8, "5", "SOLAI, CONTROSOFFITTI ECC."},
    {1, 9, "6", "PAVIMENTI E RIVESTIMENTI ORIZZONTALI"},
    {1, 10, "7", "INTONACI E RIVESTIMENTI VERTICALI INTERNI ED ESTERNI"},
    {1, 11, "8", "ISOLAMENTI ED IMPERMEABILIZZAZIONE"},
    {1, 12, "9", "INFISSI INTERNI"},
    {1, 13, "10", "INFISSI ESTERNI"},
    {1, 14, "11", "LAVORI DI PITTURAZIONE E RIFINITURE"},
    {1, 15, "12", "IMPIANTO IDRICO-SANITARIO"},
    {1, 16, "13", "IMPIANTO ELETTRICO"},
    {1, 17, "14", "IMPIANTO TERMICO/CONDIZIONAMENTO"},
    {1, 18, "15", "IMPIANTO DI DEPURAZIONE"},
    {1, 19, "16", "SISTEMAZIONI VARIE"},
    {1, 20, "17", "COMPENSI A CORPO"},
    {1, 21, "18", "FORNITURE"},
    {1, 22, "19", "ATTREZZATURE PROVVISIONALI"},
    {3, 1, nullptr, "PER FORNITURE"},
    {3, 2, nullptr, "PER MANODOPERA"},
}};

// Opens the new table and runs the writer, all rows in one transaction;
// the table is closed after.
bool ScriviRighe(const QString& database, const QString& nome, QString* error,
                 const std::function<bool(tables::Table&, QString*)>& scrivi)
{
    tables::Table t;
    t.setDatabaseName(database);
    t.setTableName(nome);
    if (!t.open(error))
        return false;
    // When no transaction can be started the rows are still written, each post standing alone, and
    // neither commit nor rollback runs.
    const bool transazione = t.startTransaction();
    const bool ok = scrivi(t, error);
    // A failed commit turns a successful writer into false. When the writer failed, the rollback
    // runs but its result is ignored, because the outcome is already false. Example: ok true,
    // commit false -> false; ok false, rollback false -> false.
    if (transazione && !(ok ? t.commit() : t.rollback()) && ok)
        return false;
    return ok;
}

// Makes the table empty. Writing rows is left to ScriviRighe, which opens it anew.
bool CreaTabella(const QString& database, const QString& nome, const tables::TableDef& def, QString* error)
{
    return tables::createTable(database, nome, def, error);
}

} // namespace

// DATI holds the work's general data; CreaTabellaDATI gives it its single empty row. Amounts are
// BCD fields made by importo, long texts are Memo.
tables::TableDef DefinizioneDATI()
{
    tables::TableDef def;
    const auto importo = [](const char* nome) { return makeField(QString::fromLatin1(nome), FieldType::BCD, 2); };
    const auto memo = [](const char* nome) { return makeField(QString::fromLatin1(nome), FieldType::Memo); };
    def.fields << makeField(QStringLiteral("COMUNE"), FieldType::String, 100)
               << makeField(QStringLiteral("PROVINCIA"), FieldType::String, 80) << memo("OGGETTO")
               << memo("COMMITTENTE") << memo("NOTE") << makeField(QStringLiteral("DATA-INIZIO-LAVORI"), FieldType::Date)
               << importo("PENALE-GIORNALIERA")
               << makeField(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE"), FieldType::Integer)
               << importo("IMPORTO-LORDO-LAVORI") << importo("IMPORTO-LAVORI-MISURA") << importo("IMPORTO-LAVORI-CORPO")
               << importo("IMPORTO-LAVORI-ECONOMIA") << importo("IMPORTO-ONERI-SICUREZZA")
               << importo("SOMMA-AMMINISTRAZIONE") << memo("ELENCO-TAVOLE-PROGETTO") << memo("ELENCO-OPERE");
    // Twenty String fields, TESTO1 to TESTO20, each given size 100, placed between ELENCO-OPERE
    // and IMPORTO-LAVORI.
    for (int i = 1; i <= 20; ++i)
        def.fields << makeField(QStringLiteral("TESTO%1").arg(i), FieldType::String, 100);
    def.fields << importo("IMPORTO-LAVORI") << importo("COSTO-MANODOPERA")
               << makeField(QStringLiteral("CHECKDATIMANCANTI"), FieldType::Boolean)
               << makeField(QStringLiteral("CHECKDOMANDE"), FieldType::Boolean)
               << makeField(QStringLiteral("CIG"), FieldType::String, 15)
               << makeField(QStringLiteral("CUP"), FieldType::String, 15) << importo("IMPORTO-ONERI-SICUREZZA-DIR")
               << importo("IMPORTO-LAVORI-SOGGETTI-RIB") << importo("IMPORTO-RIBASSO") << importo("IMPORTO-RIBASSO-ECO")
               << importo("IMPORTO-NETTO-LAVORI") << makeField(QStringLiteral("SUPERBONUS"), FieldType::Boolean);
    return def;
}

// Name and value pairs. Since IDUNICO is an autoincrement inside the primary key NOME;IDUNICO, the
// same NOME may appear in more than one row.
tables::TableDef DefinizioneVARIABILI()
{
    tables::TableDef def;
    def.fields << makeField(QStringLiteral("NOME"), FieldType::String, 25) << makeField(kIDUNICO, FieldType::AutoInc)
               << makeField(QStringLiteral("VALORE"), FieldType::String, 100);
    def.indexes << makeIndex(QString(), QStringLiteral("NOME;IDUNICO"), tables::IndexPrimary | tables::IndexUnique);
    return def;
}

// With tipo 1, IDUNICO is a plain Integer that the writer must fill, and only DATIMANCANTI is
// added. Otherwise IDUNICO is an autoincrement and the text, image and page fields follow. STATO
// ends both variants.
tables::TableDef DefinizioneINDICE(int tipo)
{
    tables::TableDef def;
    def.fields << makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << makeField(QStringLiteral("ORDINE"), FieldType::Integer)
               << makeField(kIDUNICO, tipo == 1 ? FieldType::Integer : FieldType::AutoInc)
               << makeField(QStringLiteral("TITOLO"), FieldType::String, 200)
               << makeField(QStringLiteral("TESTO"), FieldType::FmtMemo);
    if (tipo == 1) {
        def.fields << makeField(QStringLiteral("DATIMANCANTI"), FieldType::Boolean);
    } else {
        def.fields << makeField(QStringLiteral("NOTE"), FieldType::FmtMemo)
                   << makeField(QStringLiteral("IMMAGINE"), FieldType::Graphic)
                   << makeField(QStringLiteral("SALTOPAGINA"), FieldType::Boolean)
                   << makeField(QStringLiteral("PAGINA"), FieldType::Integer)
                   << makeField(QStringLiteral("NUMEROARTICOLO"), FieldType::String, 15);
    }
    def.fields << makeField(QStringLiteral("STATO"), FieldType::Integer);
    // The unnamed primary index orders the rows under each PADRE by ORDINE. CodIndex makes IDUNICO
    // unique on its own, so a row can be found by its key alone.
    def.indexes << makeIndex(QString(), QStringLiteral("PADRE;ORDINE;IDUNICO"), tables::IndexPrimary | tables::IndexUnique)
                << makeIndex(QStringLiteral("CodIndex"), kIDUNICO, tables::IndexUnique);
    return def;
}

// QUADRO: the categories and items of the economic summary, each with an amount, a percentage and
// the SCORPORABILE flag.
tables::TableDef DefinizioneQUADRO()
{
    tables::TableDef def;
    def.fields << makeField(QStringLiteral("TIPO"), FieldType::Integer)
               << makeField(QStringLiteral("ORDINE"), FieldType::Integer) << makeField(kIDUNICO, FieldType::AutoInc)
               << makeField(QStringLiteral("ID"), FieldType::String, 5)
               << makeField(QStringLiteral("DESCRIZIONE"), FieldType::Memo)
               << makeField(QStringLiteral("IMPORTO"), FieldType::BCD, 2)
               << makeField(QStringLiteral("PERC"), FieldType::BCD, 2)
               << makeField(QStringLiteral("SCORPORABILE"), FieldType::Boolean);
    // Rows are grouped by TIPO and ordered by ORDINE inside each group.
    def.indexes << makeIndex(QString(), QStringLiteral("TIPO;ORDINE;IDUNICO"), tables::IndexPrimary | tables::IndexUnique);
    return def;
}

// Fills *def and returns true for a known table. For an unknown name it returns false and does not
// touch *def.
bool DefinizioneTabellaDocumento(const QString& nome, const QString& cartellaSistema, tables::TableDef* def)
{
    if (nome == QLatin1String("INDICE")) {
        *def = DefinizioneINDICE(0);
        // MODIFICATO is added only here, after STATO. CreaTabellaINDICE never writes it, so a
        // freshly made INDICE lacks this field.
        def->fields << makeField(QStringLiteral("MODIFICATO"), FieldType::Boolean);
    } else if (nome == QLatin1String("DATI")) {
        *def = DefinizioneDATI();
    } else if (nome == QLatin1String("QUADRO")) {
        *def = DefinizioneQUADRO();
    } else if (nome == QLatin1String("VARIABILI")) {
        *def = DefinizioneVARIABILI();
    } else if (nome == QLatin1String("DOMANDE") && !cartellaSistema.isEmpty()) {
        // The master questionnaire lives in the "2018" subfolder of the system folder.
        const QString master = QDir(cartellaSistema).filePath(QStringLiteral("2018"));
        // False when the master has no DOMANDE table or its definition cannot be read.
        return tables::tableExists(master, nome) && tables::readTableDef(master, nome, def);
    } else {
        return false;
    }
    return true;
}

// The one empty row is appended and posted, so the data pages always find a record to edit.
bool CreaTabellaDATI(const QString& database, QString* error)
{
    const QString nome = QStringLiteral("DATI");
    // && runs ScriviRighe only when the table was made.
    return CreaTabella(database, nome, DefinizioneDATI(), error)
           && ScriviRighe(database, nome, error, [](tables::Table& t, QString* e) { return t.append() && t.post(e); });
}

// VARIABILI starts with no rows.
bool CreaTabellaVARIABILI(const QString& database, QString* error)
{
    return CreaTabella(database, QStringLiteral("VARIABILI"), DefinizioneVARIABILI(), error);
}

bool CreaTabellaINDICE(const QString& database, int tipo, QString* error)
{
    const QString nome = QStringLiteral("INDICE");
    if (!CreaTabella(database, nome, DefinizioneINDICE(tipo), error))
        return false;
    // The scratch variant is left empty.
    if (tipo == 1)
        return true;
    // The root row takes PADRE -1 and ORDINE 1, and its IDUNICO comes from the autoincrement. Only
    // the post's result decides the outcome; append's is ignored.
    return ScriviRighe(database, nome, error, [](tables::Table& t, QString* e) {
        t.append();
        t.fieldByName(QStringLiteral("PADRE")).setInteger(-1);
        t.fieldByName(QStringLiteral("ORDINE")).setInteger(1);
        t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("CAPITOLATO"));
        return t.post(e);
    });
}

bool CreaTabellaQUADRO(const QString& database, int tipoContratto, QString* error)
{
    const QString nome = QStringLiteral("QUADRO");
    if (!CreaTabella(database, nome, DefinizioneQUADRO(), error))
        return false;
    // A lump-sum contract starts with no categories.
    if (tipoContratto == 2)
        return true;
    return ScriviRighe(database, nome, error, [](tables::Table& t, QString* e) {
        for (const RigaQuadro& r : kRigheQuadro) {
            t.append();
            t.fieldByName(QStringLiteral("TIPO")).setInteger(r.tipo);
            t.fieldByName(QStringLiteral("ORDINE")).setInteger(r.ordine);
            if (r.id)
                t.fieldByName(QStringLiteral("ID")).setString(QString::fromLatin1(r.id));
            t.fieldByName(QStringLiteral("DESCRIZIONE")).setString(QString::fromLatin1(r.descrizione));
            // The first failed post stops the loop. ScriviRighe then rolls back the rows already
            // posted, when a transaction was started.
            if (!t.post(e))
                return false;
        }
        return true;
    });
}

// The INDICE and QUADRO creators are passed 0, giving the document variant of INDICE and the 24
// default categories.
bool CreaTabelleDocumento(const QString& folder, QString* error)
{
    return CreaTabellaDATI(folder, error) && CreaTabellaVARIABILI(folder, error) && CreaTabellaINDICE(folder, 0, error)
           && CreaTabellaQUADRO(folder, 0, error);
}
