/*
 * Reads a bill's unpacked tables into memory: a shared opener checks that the table exists, opens
 * and has every field the reader uses, so the readers can then use those fields without null
 * checks. LeggiVoci copies every VOCI row, LeggiDatiComputo only the first DATI record; the day
 * count between two read dates treats both as UTC clock times.
 */
#include "LetturaComputo.h"

#include "tables/Table.h"

#include <QDate>
#include <QTimeZone>
#include <QStringList>

namespace computo {

namespace {

// Writes the reason through errore on each failure, telling apart a missing table, one that will
// not open and one lacking fields; the last lists every missing field at once, joined by commas.
bool Apri(tables::Table& t, const QString& cartella, const QString& nome, const QStringList& campi, QString* errore)
{
    t.setDatabaseName(cartella);
    t.setTableName(nome);
    if (!t.exists()) {
        *errore = QStringLiteral("Il computo metrico non contiene la tabella %1.").arg(nome);
        return false;
    }
    QString motivo;
    if (!t.open(&motivo)) {
        *errore = QStringLiteral("Impossibile leggere la tabella %1 del computo metrico: %2").arg(nome, motivo);
        return false;
    }
    QStringList mancanti;
    for (const QString& campo : campi)
        if (!t.findField(campo))
            mancanti << campo;
    if (!mancanti.isEmpty()) {
        *errore = QStringLiteral("Nella tabella %1 del computo metrico mancano i campi: %2")
                      .arg(nome, mancanti.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

} // namespace

bool LeggiVoci(const QString& cartella, Voci& voci, QString* errore)
{
    static const QStringList campi = {
        QStringLiteral("IDUNICO"),  QStringLiteral("PADRE"),    QStringLiteral("TIPOVOCE"),
        QStringLiteral("DESCRIZIONEESTESA"), QStringLiteral("TOTALE1"), QStringLiteral("TOTPROV"),
        QStringLiteral("TOTOPER"),  QStringLiteral("CATDPR34"), QStringLiteral("CATDETFIS"),
        QStringLiteral("CODICETARIFFA")};
    tables::Table t;
    if (!Apri(t, cartella, QStringLiteral("VOCI"), campi, errore))
        return false;
    // Field pointers are resolved once in the order of campi, so f[i] matches campi[i]; adding or
    // reordering a name in campi must keep the reads below in step.
    tables::Field* f[10];
    for (int i = 0; i < 10; ++i)
        f[i] = t.findField(campi[i]);
    // The output is cleared, so a second read replaces rather than adds.
    voci.clear();
    voci.reserve(t.recordCount());
    for (t.first(); !t.eof(); t.next()) {
        Voce v;
        v.id = f[0]->asInteger();
        v.padre = f[1]->asInteger();
        v.tipo = f[2]->asInteger();
        v.descrizione = f[3]->asString();
        v.totale = f[4]->asAmount();
        v.forniture = f[5]->asAmount();
        v.manodopera = f[6]->asAmount();
        v.categoria = f[7]->asInteger();
        v.categoriaFiscale = f[8]->asString();
        v.codice = f[9]->asString();
        voci.push_back(std::move(v));
    }
    return true;
}

bool LeggiDatiComputo(const QString& cartella, DatiComputo& dati, QString* errore)
{
    static const QStringList campi = {
        QStringLiteral("DATAINIZIOLAV"),   QStringLiteral("DATAULTIMAZIONE"),  QStringLiteral("PENALEGG"),
        QStringLiteral("TOTALEMISURA"),    QStringLiteral("TOTALECORPO"),      QStringLiteral("TOTALEECONOMIA"),
        QStringLiteral("IMPORTOONERISIC"), QStringLiteral("IMPORTOONERIIND"),  QStringLiteral("IMPORTOMANO"),
        QStringLiteral("IMPORTORIBASSO"),  QStringLiteral("IMPORTORIBASSOLE"), QStringLiteral("IMPORTOSOMME"),
        QStringLiteral("IMPRESA"),         QStringLiteral("PROGETTISTA")};
    tables::Table t;
    if (!Apri(t, cartella, QStringLiteral("DATI"), campi, errore))
        return false;
    // Only the first record counts; any further DATI rows are ignored.
    t.first();
    if (t.eof()) {
        *errore = QStringLiteral("La tabella DATI del computo metrico è vuota.");
        return false;
    }
    const auto importo = [&t](const char* nome) { return t.fieldByName(QLatin1String(nome)).asAmount(); };
    dati.inizioLavori = t.fieldByName(campi[0]).value();
    dati.ultimazione = t.fieldByName(campi[1]).value();
    dati.penale = importo("PENALEGG");
    dati.misura = importo("TOTALEMISURA");
    dati.corpo = importo("TOTALECORPO");
    dati.economia = importo("TOTALEECONOMIA");
    dati.oneriDiretti = importo("IMPORTOONERISIC");
    dati.oneriSicurezza = importo("IMPORTOONERIIND");
    dati.manodopera = importo("IMPORTOMANO");
    dati.ribasso = importo("IMPORTORIBASSO");
    dati.ribassoEconomia = importo("IMPORTORIBASSOLE");
    dati.somme = importo("IMPORTOSOMME");
    dati.impresa = t.fieldByName(campi[12]).asString();
    dati.progettista = t.fieldByName(campi[13]).asString();
    return true;
}

namespace {

// The moment of a date value; invalid for null, invalid and the zero date
// (30/12/1899, the "no date" of the bill's format).
QDateTime Momento(const QVariant& valore)
{
    QDateTime m;
    // A QDateTime keeps its date and clock time but is reread as UTC, dropping its own zone, so no
    // daylight-saving shift enters the day count; any other variant type stays invalid.
    if (valore.typeId() == QMetaType::QDate)
        m = valore.toDate().startOfDay(Qt::UTC);
    else if (valore.typeId() == QMetaType::QDateTime)
        m = QDateTime(valore.toDateTime().date(), valore.toDateTime().time(), Qt::UTC);
    if (!m.isValid() || m.date() == QDate(1899, 12, 30))
        return {};
    return m;
}

} // namespace

std::optional<int> GiorniUltimazione(const QVariant& inizio, const QVariant& ultimazione)
{
    const QDateTime fine = Momento(ultimazione);
    if (!fine.isValid())
        return std::nullopt;
    QDateTime da = Momento(inizio);
    // A missing start counts from the zero date itself, so the result is the completion's whole
    // days since then.
    if (!da.isValid())
        da = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Truncation, not floor: ends 36 hours after the start give 1 day, and 36 hours before it give
    // -1.
    return int(da.msecsTo(fine) / (qint64(24) * 3600 * 1000)); // cut toward zero
}

} // namespace computo
