/*
 * Keeps the rows of the questionnaire table consistent: each row's ALBERO label is rebuilt from
 * its IDUNICO number and its question whenever it is appended, duplicated or renumbered. New
 * numbers are chosen by scanning for the largest one, and explicit automatic-increment values are
 * allowed only around the step that writes them. Every write goes through Posta, which cancels a
 * failed edit, and the cursor is left on the changed row by locating its number again.
 */
#include "Domande.h"

#include "Esito.h"
#include "tables/Table.h"

#include <QRegularExpression>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kALBERO = QStringLiteral("ALBERO");
const QString kDOMANDA = QStringLiteral("DOMANDA");

// Writes the current row's label for its number; the row is being edited.
void ScriviEtichetta(tables::Table& domande)
{
    tables::Field& albero = domande.fieldByName(kALBERO);
    // Number 7 with "Scavo" gives "DOMANDA.007 Scavo". A positive field width cuts the label to
    // fit, and any other width leaves it whole.
    QString testo = Domande::Etichetta(domande.fieldByName(kIDUNICO).asInteger(),
                                       domande.fieldByName(kDOMANDA).asString());
    const int larghezza = domande.definition().fields.value(domande.definition().fieldIndex(kALBERO)).size;
    if (larghezza > 0)
        testo.truncate(larghezza);
    albero.setString(testo);
}

bool Posta(tables::Table& domande, QString* errore)
{
    // On failure the row is taken out of edit mode, so the next edit or append is not refused
    // because of it.
    if (domande.post(errore))
        return true;
    domande.cancel();
    return false;
}

int NumeroMassimo(tables::Table& domande)
{
    int massimo = 0;
    // Scans every row, so the cursor ends past the last one. An empty table gives 0, and the first
    // new number is then 1.
    for (domande.first(); !domande.eof(); domande.next())
        massimo = std::max(massimo, domande.fieldByName(kIDUNICO).asInteger());
    return massimo;
}

// Runs the step with explicit numbers allowed, then gives the automatic numbering back.
template <typename Passo>
auto NumeroEsplicito(tables::Table& domande, Passo passo)
{
    domande.setExplicitAutoInc(true);
    auto esito = passo();
    domande.setExplicitAutoInc(false);
    return esito;
}

} // namespace

namespace Domande {

QString Codice(int numero)
{
    // Three digits at least: 7 gives "DOMANDA.007", and 1234 stays "DOMANDA.1234".
    return QStringLiteral("DOMANDA.") + QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
}

QString Etichetta(int numero, const QString& domanda)
{
    return Codice(numero) + u' ' + domanda;
}

bool RiscriviEtichette(tables::Table& domande, QString* errore)
{
    bool ok = true;
    domande.disableControls();
    // Stops at the first post that fails. A row whose label is already right is cancelled rather
    // than written again.
    for (domande.first(); ok && !domande.eof(); domande.next()) {
        const QString prima = domande.fieldByName(kALBERO).asString();
        domande.edit();
        ScriviEtichetta(domande);
        if (domande.fieldByName(kALBERO).asString() == prima)
            domande.cancel();
        else
            ok = Posta(domande, errore);
    }
    domande.first();
    domande.enableControls();
    return ok;
}

int Appendi(tables::Table& domande, QString* errore)
{
    const int numero = NumeroMassimo(domande) + 1;
    // After the post the row is found again by its number, so the cursor is on it. A failed post
    // or lookup returns 0.
    const bool ok = NumeroEsplicito(domande, [&] {
        domande.append();
        domande.fieldByName(QStringLiteral("PADRE")).setInteger(0);
        domande.fieldByName(kIDUNICO).setInteger(numero);
        domande.fieldByName(kDOMANDA).setString(QStringLiteral("Nuova Domanda"));
        ScriviEtichetta(domande);
        return Posta(domande, errore);
    });
    return ok && domande.locate({kIDUNICO}, {numero}) ? numero : 0;
}

int Duplica(tables::Table& domande, QString* errore)
{
    if (domande.isEmpty())
        return 0;
    QList<std::pair<int, QVariant>> valori;
    // The current row's values are read before NumeroMassimo moves the cursor through the table.
    // IDUNICO is left out, since it gets the new number.
    for (int i = 0; i < domande.fieldCount(); ++i)
        if (domande.definition().fields.at(i).name != kIDUNICO)
            valori.append({i, domande.field(i).value()});
    // A new number after the largest, as the engine's own numbering gives.
    const int numero = NumeroMassimo(domande) + 1;
    const bool ok = NumeroEsplicito(domande, [&] {
        domande.append();
        for (const auto& [indice, valore] : valori)
            domande.field(indice).setValue(valore);
        domande.fieldByName(kIDUNICO).setInteger(numero);
        ScriviEtichetta(domande);
        return Posta(domande, errore);
    });
    return ok && domande.locate({kIDUNICO}, {numero}) ? numero : 0;
}

bool CambiaNumero(tables::Table& domande, const QString& testo, QString* motivo)
{
    if (domande.isEmpty())
        return false;
    // Accepts an optional "+" and one to nine digits, with spaces around them, so the value always
    // fits an int. "0", "-3" or "abc" all give 0 and are refused.
    static const QRegularExpression intero(QStringLiteral("^\\s*\\+?(\\d{1,9})\\s*$"));
    const auto m = intero.match(testo);
    const int numero = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (numero <= 0)
        return Fallito(motivo, QStringLiteral("Il numero della domanda deve essere un numero intero maggiore di zero."));
    const int attuale = domande.fieldByName(kIDUNICO).asInteger();
    if (numero == attuale)
        return true;
    // The check for a number already in use moves the cursor, so it is put back before the current
    // row is edited.
    const tables::Bookmark segno = domande.bookmark();
    const bool usato = domande.locate({kIDUNICO}, {numero});
    domande.gotoBookmark(segno);
    if (usato)
        return Fallito(motivo, QStringLiteral("Il numero %1 è già di un'altra domanda.").arg(numero));
    return NumeroEsplicito(domande, [&] {
        domande.edit();
        domande.fieldByName(kIDUNICO).setInteger(numero);
        ScriviEtichetta(domande);
        return Posta(domande, motivo) && domande.locate({kIDUNICO}, {numero});
    });
}

} // namespace Domande
