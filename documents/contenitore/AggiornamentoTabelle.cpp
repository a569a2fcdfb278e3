/*
 * Upgrades stored tables in place. ConTabella opens a table for a single test or edit.
 * AggiungiCampi and RidimensionaCampi rebuild a layout through readTableDef and restructureTable,
 * and RiscriviTabella stamps version numbers and deletes the backup files. Each upgrade step first
 * checks whether its change is still missing (a field, a width or an old title), so running the
 * steps again on an upgraded folder changes nothing. AggiornaTabelleDocumento runs the document
 * steps in a fixed order, while CHIAVE is upgraded separately. Failures are written into a local
 * string that no step reads.
 */
#include "AggiornamentoTabelle.h"
#include "Esito.h"

#include "Settaggi.h"

#include "tables/Database.h"
#include "tables/Maintenance.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

const QString kDATI = QStringLiteral("DATI");
const QString kINDICE = QStringLiteral("INDICE");
const QString kQUADRO = QStringLiteral("QUADRO");
const QString kDOMANDE = QStringLiteral("DOMANDE");
const QString kCHIAVE = QStringLiteral("CHIAVE");

// Opens the table and hands it to the test; false when it cannot be opened.
bool ConTabella(const QString& cartella, const QString& tabella, const std::function<void(tables::Table&)>& uso)
{
    // When the folder is empty or the table does not exist, the result is false and uso is never
    // called.
    if (cartella.isEmpty() || !tables::tableExists(cartella, tabella))
        return false;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(tabella);
    if (!t.open())
        return false;
    uso(t);
    return true;
}

bool MancaCampo(const QString& cartella, const QString& tabella, const QString& campo)
{
    bool manca = false;
    // A table that cannot be opened counts as already having the field, so no step adds fields to
    // it.
    ConTabella(cartella, tabella, [&](tables::Table& t) { manca = t.findField(campo) == nullptr; });
    return manca;
}

// Sets Boolean fields true in every row; a one-row table that has no row
// gets one when asked.
void ImpostaVero(const QString& cartella, const QString& tabella, const QStringList& campi, bool aggiungiSeVuota)
{
    ConTabella(cartella, tabella, [&](tables::Table& t) {
        const auto imposta = [&] {
            for (const QString& c : campi)
                t.fieldByName(c).setBoolean(true);
            return t.post();
        };
        // An empty table gets one new row only when aggiungiSeVuota is set; otherwise nothing is
        // written.
        if (t.isEmpty()) {
            if (aggiungiSeVuota && t.append())
                imposta();
            return;
        }
        // The loop stops at the first row whose edit or post fails, and later rows keep their old
        // values.
        for (t.first(); !t.eof(); t.next())
            if (!t.edit() || !imposta())
                return;
    });
}

void Rinomina(tables::Table& t, const QString& vecchio, const QString& nuovo)
{
    t.first();
    // locate stops at the first row with the old title, so each call renames at most one row.
    if (t.locate({QStringLiteral("TITOLO")}, {vecchio}) && t.edit()) {
        t.fieldByName(QStringLiteral("TITOLO")).setString(nuovo);
        t.post();
    }
}

} // namespace

bool AggiungiCampi(const QString& cartella, const QString& tabella, const QStringList& campi, const QStringList& tipi,
                   const QStringList& larghezze, bool keepBackups, QString* errore)
{
    Q_UNUSED(keepBackups);
    if (errore)
        errore->clear();
    if (campi.isEmpty())
        return true;
    // Extra types or widths beyond the field list are ignored; too few of either fails before
    // anything is read.
    if (tipi.size() < campi.size() || larghezze.size() < campi.size())
        return Fallito(errore, QStringLiteral("Elenco dei campi da aggiungere non valido"));
    tables::TableDef def;
    if (!tables::readTableDef(cartella, tabella, &def, errore))
        return false;
    for (int i = 0; i < campi.size(); ++i) {
        const tables::FieldType tipo = tables::fieldTypeFromName(tipi[i]);
        bool ok = false;
        const int larghezza = larghezze[i].trimmed().toInt(&ok);
        // A bad type or width rejects the whole call before any restructure, so the table is left
        // unchanged.
        if (tipo == tables::FieldType::Unknown || !ok)
            return Fallito(errore, QStringLiteral("Definizione non valida per il campo %1").arg(campi[i]));
        def.fields << tables::makeField(campi[i], tipo, larghezza);
    }
    return tables::restructureTable(cartella, tabella, def, errore);
}

bool RidimensionaCampi(const QString& cartella, const QString& tabella, const QStringList& campi,
                       const QStringList& larghezze, bool keepBackups, QString* errore)
{
    Q_UNUSED(keepBackups);
    if (errore)
        errore->clear();
    tables::TableDef def;
    if (!tables::readTableDef(cartella, tabella, &def, errore))
        return false;
    bool cambiato = false;
    // The loop runs only as far as the shorter of the two lists.
    for (int i = 0; i < campi.size() && i < larghezze.size(); ++i) {
        const int n = def.fieldIndex(campi[i]);
        bool ok = false;
        const int larghezza = larghezze[i].trimmed().toInt(&ok);
        if (n < 0 || !ok || def.fields[n].size == larghezza)
            continue;
        def.fields[n].size = larghezza;
        // For BCD fields the width is also stored as the number of decimals; for example, "2"
        // gives size 2 and decimals 2.
        if (def.fields[n].type == tables::FieldType::BCD)
            def.fields[n].decimals = larghezza;
        cambiato = true;
    }
    // When nothing changed, the result is true and no restructure takes place.
    return !cambiato || tables::restructureTable(cartella, tabella, def, errore);
}

bool RiscriviTabella(const QString& cartella, const QString& tabella, int versioneMaggiore, int versioneMinore)
{
    tables::TableDef def;
    // The version is stamped only when the restructure succeeded. The backup files are deleted in
    // either case, and their names are matched without regard to case.
    const bool ok = tables::readTableDef(cartella, tabella, &def) && tables::restructureTable(cartella, tabella, def)
                    && tables::setTableVersion(cartella, tabella, versioneMaggiore, versioneMinore);
    const QDir dir(cartella);
    for (const char* ext : {".DBK", ".IBK", ".BBK"}) {
        const QString nome = tabella + QString::fromLatin1(ext);
        for (const QString& file : dir.entryList(QDir::Files))
            if (file.compare(nome, Qt::CaseInsensitive) == 0)
                QFile::remove(dir.filePath(file));
    }
    return ok;
}

void AggiornaTitoliIndice(const QString& cartella)
{
    ConTabella(cartella, kINDICE, [](tables::Table& t) {
        Rinomina(t, QStringLiteral("MODALITA' DI ESECUZIONE DEI LAVORI"),
                 QStringLiteral("MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO"));
        Rinomina(t, QStringLiteral("NORME PER LA MISURAZIONE E LA VALUTAZIONE DEI LAVORI"),
                 QStringLiteral("NORME PER LA MISURAZIONE E VALUTAZIONE DEI LAVORI"));
    });
}

void AggiungiCampiManodopera(const QString& cartella)
{
    QString errore;
    // IMPORTO-LAVORI serves as the marker: when it is present, COSTO-MANODOPERA is not checked.
    if (MancaCampo(cartella, kDATI, QStringLiteral("IMPORTO-LAVORI")))
        AggiungiCampi(cartella, kDATI, {QStringLiteral("IMPORTO-LAVORI"), QStringLiteral("COSTO-MANODOPERA")},
                      {QStringLiteral("ftBCD"), QStringLiteral("ftBCD")}, {QStringLiteral("2"), QStringLiteral("2")}, false,
                      &errore);
    if (MancaCampo(cartella, kINDICE, QStringLiteral("MODIFICATO")))
        AggiungiCampi(cartella, kINDICE, {QStringLiteral("MODIFICATO")}, {QStringLiteral("ftBoolean")},
                      {QStringLiteral("0")}, false, &errore);
}

void AggiungiCampiGara(const QString& cartella)
{
    QString errore;
    // The three QUADRO changes run one after another, each regardless of whether the one before it
    // succeeded.
    if (MancaCampo(cartella, kQUADRO, QStringLiteral("SCORPORABILE"))) {
        AggiungiCampi(cartella, kQUADRO, {QStringLiteral("SCORPORABILE")}, {QStringLiteral("ftBoolean")},
                      {QStringLiteral("0")}, false, &errore);
        RidimensionaCampi(cartella, kQUADRO, {QStringLiteral("ID")}, {QStringLiteral("5")}, false, &errore);
        RiscriviTabella(cartella, kQUADRO, 7, 1);
    }
    if (MancaCampo(cartella, kDATI, QStringLiteral("CHECKDATIMANCANTI"))) {
        const QString bcd = QStringLiteral("ftBCD");
        const QString due = QStringLiteral("2");
        // Widths pair with fields by position: CUP gets 15, CIG 10, and each BCD field 2 decimals.
        const bool aggiunti = AggiungiCampi(
            cartella, kDATI,
            {QStringLiteral("CHECKDATIMANCANTI"), QStringLiteral("CHECKDOMANDE"), QStringLiteral("CUP"),
             QStringLiteral("CIG"), QStringLiteral("IMPORTO-ONERI-SICUREZZA-DIR"), QStringLiteral("IMPORTO-LAVORI-SOGGETTI-RIB"),
             QStringLiteral("IMPORTO-RIBASSO"), QStringLiteral("IMPORTO-RIBASSO-ECO"), QStringLiteral("IMPORTO-NETTO-LAVORI")},
            {QStringLiteral("ftBoolean"), QStringLiteral("ftBoolean"), QStringLiteral("ftString"), QStringLiteral("ftString"),
             bcd, bcd, bcd, bcd, bcd},
            {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("15"), QStringLiteral("10"), due, due, due, due, due},
            false, &errore);
        // Both check fields are set true in every row, with one row added if DATI is empty, and
        // only then is the table rewritten as 7.1.
        if (aggiunti) {
            ImpostaVero(cartella, kDATI, {QStringLiteral("CHECKDATIMANCANTI"), QStringLiteral("CHECKDOMANDE")}, true);
            RiscriviTabella(cartella, kDATI, 7, 1);
        }
    }
    if (tables::tableExists(cartella, kDOMANDE) && MancaCampo(cartella, kDOMANDE, QStringLiteral("VISIBILEINPRATICA"))) {
        if (AggiungiCampi(cartella, kDOMANDE, {QStringLiteral("VISIBILEINPRATICA")}, {QStringLiteral("ftBoolean")},
                          {QStringLiteral("0")}, false, &errore)) {
            // DOMANDE is rewritten before its flag is set, and an empty DOMANDE table gets no row.
            RiscriviTabella(cartella, kDOMANDE, 7, 1);
            ImpostaVero(cartella, kDOMANDE, {QStringLiteral("VISIBILEINPRATICA")}, false);
        }
    }
}

void AggiungiCampoStato(const QString& cartella)
{
    QString errore;
    bool cupStretto = false;
    ConTabella(cartella, kDATI, [&](tables::Table& t) {
        const tables::Field* cup = t.findField(QStringLiteral("CUP"));
        // Only a string CUP of exactly width 10 is widened to 15; any other width is left as it
        // is.
        cupStretto = cup && cup->type() == tables::FieldType::String && cup->size() == 10;
    });
    if (cupStretto)
        RidimensionaCampi(cartella, kDATI, {QStringLiteral("CUP")}, {QStringLiteral("15")}, false, &errore);
    if (MancaCampo(cartella, kINDICE, QStringLiteral("STATO")))
        AggiungiCampi(cartella, kINDICE, {QStringLiteral("STATO")}, {QStringLiteral("ftInteger")}, {QStringLiteral("0")},
                      false, &errore);
}

void AggiungiCampoSuperbonus(const QString& cartella)
{
    QString errore;
    if (MancaCampo(cartella, kDATI, QStringLiteral("SUPERBONUS")))
        AggiungiCampi(cartella, kDATI, {QStringLiteral("SUPERBONUS")}, {QStringLiteral("ftBoolean")},
                      {QStringLiteral("0")}, false, &errore);
}

void AggiornaTabelleDocumento(const QString& cartella)
{
    AggiornaTitoliIndice(cartella);
    AggiungiCampiManodopera(cartella);
    AggiungiCampiGara(cartella);
    AggiungiCampoStato(cartella);
    AggiungiCampoSuperbonus(cartella);
}

void AggiornaTabellaCHIAVE()
{
    AggiornaTabellaCHIAVE(Settaggi::SystemPath);
}

void AggiornaTabellaCHIAVE(const QString& cartella)
{
    QString errore;
    const QString password = QStringLiteral("PASSWORD");
    const QString larghezza = QString::number(kLarghezzaPassword);
    // When USERNAME is missing, all seven fields are added, PASSWORD among them at full width, and
    // the function returns. When USERNAME exists but PASSWORD does not, nothing is added.
    if (MancaCampo(cartella, kCHIAVE, QStringLiteral("USERNAME"))) {
        const QString testo = QStringLiteral("ftString");
        const QString cento = QStringLiteral("100");
        if (AggiungiCampi(cartella, kCHIAVE,
                          {QStringLiteral("USERNAME"), password, QStringLiteral("SITO"), QStringLiteral("INTESTA2"),
                           QStringLiteral("INTESTA3"), QStringLiteral("INTESTA4"), QStringLiteral("INTESTA5")},
                          {testo, testo, testo, testo, testo, testo, testo},
                          {QStringLiteral("40"), larghezza, QStringLiteral("120"), cento, cento, cento, cento}, false,
                          &errore))
            RiscriviTabella(cartella, kCHIAVE, 7, 1);
        return;
    }
    // A table from before the password was kept protected: widen the field.
    bool stretto = false;
    ConTabella(cartella, kCHIAVE, [&](tables::Table& t) {
        const tables::Field* f = t.findField(password);
        // Only a string field narrower than kLarghezzaPassword is widened; a wider one is kept.
        stretto = f && f->type() == tables::FieldType::String && f->size() < kLarghezzaPassword;
    });
    if (stretto)
        RidimensionaCampi(cartella, kCHIAVE, {password}, {larghezza}, false, &errore);
}
