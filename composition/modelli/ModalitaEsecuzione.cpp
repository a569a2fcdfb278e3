/*
 * Collects, for every ticked execution mode, its listed material qualities, the mode itself and
 * its measurement rule, together with the archive items marked SEMPRE. These go into the in-memory
 * table APPOGGIO, whose rows are then appended to the document tree. APPOGGIO's key
 * TIPO;ORDINE;CODICE both removes duplicates and fixes the writing order: materials, then modes,
 * then rules. Appoggio::apri must run before any other member, and its destructor drops the table
 * when AggiungiModalitaEsecuzione returns. A missing archive stays closed and contributes nothing.
 */
#include "ModalitaEsecuzione.h"

#include "ComponiDaModello.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kAPPOGGIO = QStringLiteral("APPOGGIO");
const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kTITOLO = QStringLiteral("TITOLO");
const QString kDESCRIZIONE = QStringLiteral("DESCRIZIONE");

// Added to 207 in scrivi, these give the parent chapters 208, 209 and 210. As the key's first
// field they also group the rows by kind.
enum TipoVoce { Materiale = 1, Modalita = 2, Norma = 3 };

tables::TableDef DefinizioneAPPOGGIO()
{
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("TIPO"), FieldType::Integer)
               << tables::makeField(QStringLiteral("ORDINE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("CODICE"), FieldType::Integer)
               << tables::makeField(kTITOLO, FieldType::FmtMemo) << tables::makeField(kDESCRIZIONE, FieldType::FmtMemo);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("TIPO;ORDINE;CODICE"),
                                     tables::IndexPrimary | tables::IndexUnique);
    return def;
}

class Appoggio {
public:
    bool apri(QString* errore)
    {
        // An APPOGGIO left in memory is emptied rather than recreated, so each run starts with no
        // rows.
        if (tables::tableExists(tables::kMemoryDatabase, kAPPOGGIO)) {
            if (!tables::emptyTable(tables::kMemoryDatabase, kAPPOGGIO, errore))
                return false;
        } else if (!tables::createTable(tables::kMemoryDatabase, kAPPOGGIO, DefinizioneAPPOGGIO(), errore)) {
            return false;
        }
        m_tabella.setDatabaseName(tables::kMemoryDatabase);
        m_tabella.setTableName(kAPPOGGIO);
        return m_tabella.open(errore);
    }
    ~Appoggio()
    {
        m_tabella.close();
        tables::deleteTable(tables::kMemoryDatabase, kAPPOGGIO);
    }
    // A row whose key is already there is not added again.
    void aggiungi(TipoVoce tipo, int ordine, int codice, tables::Table& voce)
    {
        // A material named by two ticked modes, or listed and also marked SEMPRE, has the same key
        // (1, id, id) and is written once.
        if (m_tabella.findKey({int(tipo), ordine, codice}))
            return;
        m_tabella.append();
        m_tabella.fieldByName(QStringLiteral("TIPO")).setInteger(tipo);
        m_tabella.fieldByName(QStringLiteral("ORDINE")).setInteger(ordine);
        m_tabella.fieldByName(QStringLiteral("CODICE")).setInteger(codice);
        m_tabella.fieldByName(kTITOLO).setValue(voce.fieldByName(kTITOLO).value());
        m_tabella.fieldByName(kDESCRIZIONE).setValue(voce.fieldByName(kDESCRIZIONE).value());
        m_tabella.post();
    }
    // Every item of the archive marked SEMPRE.
    void aggiungiSempre(TipoVoce tipo, tables::Table& archivio)
    {
        if (!archivio.isOpen())
            return;
        for (archivio.first(); !archivio.eof(); archivio.next())
            if (archivio.fieldByName(QStringLiteral("SEMPRE")).asBoolean()) {
                const int id = archivio.fieldByName(kIDUNICO).asInteger();
                aggiungi(tipo, id, id, archivio);
            }
    }
    // Every row, in index order, under chapter 207 + TIPO.
    bool scrivi(tables::Table& indice, QString* errore)
    {
        for (m_tabella.first(); !m_tabella.eof(); m_tabella.next()) {
            indice.append();
            // The parent chapter comes from the kind: a Norma row (TIPO 3) goes under 210.
            indice.fieldByName(QStringLiteral("PADRE")).setInteger(207 + m_tabella.fieldByName(QStringLiteral("TIPO")).asInteger());
            indice.fieldByName(kTITOLO).setString(m_tabella.fieldByName(kTITOLO).asString());
            indice.fieldByName(QStringLiteral("TESTO")).setValue(m_tabella.fieldByName(kDESCRIZIONE).value());
            if (!indice.post(errore))
                return false;
            // ORDINE is set to the row's own IDUNICO, which is read after the first post; that is
            // why each row is posted twice.
            indice.edit();
            indice.fieldByName(QStringLiteral("ORDINE")).setInteger(indice.fieldByName(kIDUNICO).asInteger());
            if (!indice.post(errore))
                return false;
        }
        return true;
    }

private:
    tables::Table m_tabella;
};

// An archive of the folder on CodIndex; closed when it is missing.
void ApriArchivio(tables::Table& t, const QString& cartella, const QString& nome)
{
    t.setDatabaseName(cartella);
    t.setTableName(nome);
    t.setIndexName(QStringLiteral("CodIndex"));
    if (tables::tableExists(cartella, nome))
        t.open();
}

bool Trova(tables::Table& archivio, int id)
{
    // A closed archive finds nothing, so the ids of a missing archive are skipped.
    return archivio.isOpen() && archivio.findKey({id});
}

} // namespace

int NumeroDaTesto(const QString& testo)
{
    // Worked case: "12,5 kg" keeps "12,5", and the separator at index 2 cuts it to "12", giving
    // 12. "abc" keeps nothing, toInt fails, and the result is 0.
    QString cifre;
    for (const QChar c : testo)
        if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char(',')
            || c == QLatin1Char('.'))
            cifre += c;
    const qsizetype decimali = cifre.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    bool ok = false;
    const int n = cifre.left(decimali < 0 ? cifre.size() : decimali).toInt(&ok);
    return ok ? n : 0;
}

bool AggiungiModalitaEsecuzione(StatoCostruzione& s, tables::Table& indice, QString* errore)
{
    // With no mode list from the wizard there is nothing to add, and the call succeeds.
    if (!s.modalita)
        return true;
    Appoggio appoggio;
    if (!appoggio.apri(errore))
        return false;
    tables::Table materiali;
    tables::Table norme;
    ApriArchivio(materiali, s.cartellaArchivi, QStringLiteral("QUALITAMATERIALI"));
    ApriArchivio(norme, s.cartellaArchivi, QStringLiteral("NORMEMISURAZIONE"));
    tables::Table elenco;
    // A separate cursor on the wizard's mode table, so the wizard's own cursor is not moved.
    elenco.setDatabaseName(s.modalita->databaseName());
    elenco.setTableName(s.modalita->tableName());
    if (!elenco.open(errore))
        return false;
    for (elenco.first(); !elenco.eof(); elenco.next()) {
        if (!elenco.fieldByName(QStringLiteral("SELEZIONATO")).asBoolean())
            continue;
        const QStringList pezzi =
            elenco.fieldByName(QStringLiteral("QUALITAMATERIALI")).asString().split(QStringLiteral("; "));
        for (const QString& pezzo : pezzi) {
            const int id = NumeroDaTesto(pezzo);
            if (id >= 1 && Trova(materiali, id))
                appoggio.aggiungi(Materiale, id, id, materiali);
        }
        // This sits inside the loop, so SEMPRE items are added only when at least one mode is
        // ticked. Later passes find their keys already present and add nothing.
        appoggio.aggiungiSempre(Materiale, materiali);
        // Modes are keyed by their ORDINE, so they are written in that order, with IDUNICO
        // breaking ties.
        appoggio.aggiungi(Modalita, elenco.fieldByName(QStringLiteral("ORDINE")).asInteger(),
                          elenco.fieldByName(kIDUNICO).asInteger(), elenco);
        appoggio.aggiungiSempre(Norma, norme);
        const int norma = elenco.fieldByName(QStringLiteral("NORMAMISURAZIONE")).asInteger();
        // A NORMAMISURAZIONE of 0, or one not found in the archive, adds no rule.
        if (Trova(norme, norma))
            appoggio.aggiungi(Norma, norma, norma, norme);
    }
    return appoggio.scrivi(indice, errore);
}
