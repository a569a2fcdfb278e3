// The shared handlers of fields and rows: amounts, totals, percentages,
// row order and row deletion.
#include "MethodsGenerali.h"

#include "Messaggi.h"
#include "RoutineTabelle.h"
#include "ui/DbGrid.h"
#include "ui/FieldBinding.h"

#include <QSet>

namespace {

// The five input amounts that CollegaEventiCampi hooks and ScollegaImportiDati unhooks. The list
// is built on the first call and shared after that.
const QString kLavoriMisura = QStringLiteral("IMPORTO-LAVORI-MISURA");
const QString kLavoriCorpo = QStringLiteral("IMPORTO-LAVORI-CORPO");
const QString kLavoriEconomia = QStringLiteral("IMPORTO-LAVORI-ECONOMIA");
const QString kOneriSicurezza = QStringLiteral("IMPORTO-ONERI-SICUREZZA");
const QString kSommaAmministrazione = QStringLiteral("SOMMA-AMMINISTRAZIONE");
const QString kLavori = QStringLiteral("IMPORTO-LAVORI");
const QString kLordoLavori = QStringLiteral("IMPORTO-LORDO-LAVORI");

const QStringList& importiDati()
{
    static const QStringList campi = {kLavoriMisura, kLavoriCorpo, kLavoriEconomia, kOneriSicurezza,
                                      kSommaAmministrazione};
    return campi;
}

// Tables whose five amount handlers are detached while a recomputation runs.
QSet<const tables::Table*>& tabelleSospese()
{
    // This set is static, so the guard holds per table across every form. A table stays in it from
    // its insert in ImportiDatiChange until the Riattacca destructor runs.
    static QSet<const tables::Table*> sospese;
    return sospese;
}

// A missing field counts as 0, so a DATI table that lacks one of the amounts still totals the
// others.
Importo importo(tables::Table& t, const QString& campo)
{
    tables::Field* f = t.findField(campo);
    return f ? f->asAmount() : 0;
}

bool inModifica(const tables::Table& t)
{
    return t.state() == tables::DataSetState::Edit || t.state() == tables::DataSetState::Insert;
}

// a * 100 / b in hundredths, rounded half away from zero.
Importo percentuale(Importo a, Importo b)
{
    // Multiplying by 10000 gives hundredths of a percent, and __int128 keeps that product from
    // overflowing. For a = 12345 and b = 50000, 123450000 / 50000 = 2469, which is 24.69%. The
    // caller must keep b nonzero.
    const __int128 numeratore = __int128(a) * 10000;
    __int128 quoziente = numeratore / b;
    const __int128 resto = numeratore % b;
    const __int128 doppio = (resto < 0 ? -resto : resto) * 2;
    // The remainder is doubled and compared with |b|, and the quotient moves one step away from
    // zero. For a = 2 and b = 3: 20000 / 3 = 6666 remainder 2, and 4 >= 3 gives 6667. For a = 1
    // and b = 3: the remainder 1 doubles to 2, which is less than 3, so the result stays 3333.
    if (doppio >= (b < 0 ? -__int128(b) : __int128(b)))
        quoziente += (numeratore < 0) == (b < 0) ? 1 : -1;
    return Importo(quoziente);
}

} // namespace

QString TestoImporto(Importo centesimi)
{
    return centesimi == 0 ? QString() : FormattaImporto(centesimi);
}

QString GetTextImporto(const tables::Field& campo, bool display)
{
    if (!display)
        return ui::fieldEditText(campo);
    // Display text goes through TestoImporto, so a null field, read by asAmount, shows empty just
    // like 0.
    return TestoImporto(campo.asAmount());
}

void ImportiDatiChange(tables::Table& dati, tables::Field& campo)
{
    // Setting the totals and posting can make field handlers fire again for the same table. Those
    // nested calls return here at once.
    if (tabelleSospese().contains(&dati))
        return;
    tabelleSospese().insert(&dati);
    // The destructor removes the table from the guard set on every exit. This includes the early
    // return when edit fails, so later changes are not blocked forever.
    struct Riattacca {
        tables::Table* t;
        ~Riattacca() { tabelleSospese().remove(t); }
    } riattacca{&dati};

    if (!dati.edit())
        return;
    const QString nome = campo.name().toUpper();
    // The name is upper-cased before the comparison, so a field name in any case matches the
    // constants.
    const bool lavori = nome == kLavoriMisura || nome == kLavoriCorpo || nome == kLavoriEconomia;
    // For the oneri or somma fields the stored IMPORTO-LAVORI is reused as it is. For example,
    // misura 1000 + corpo 500 + economia 0 gives lavori 1500; with oneri 100 and somma 50, lordo
    // becomes 1650.
    if (lavori)
        if (tables::Field* f = dati.findField(kLavori))
            f->setAmount(importo(dati, kLavoriMisura) + importo(dati, kLavoriCorpo) + importo(dati, kLavoriEconomia));
    if (tables::Field* f = dati.findField(kLordoLavori))
        f->setAmount(importo(dati, kLavori) + importo(dati, kOneriSicurezza) + importo(dati, kSommaAmministrazione));
    QString errore;
    // When the post fails, cancel discards both the user's change and the recomputed totals, and
    // the error is shown.
    if (!dati.post(&errore)) {
        dati.cancel();
        MessaggioErrore(errore);
    }
}

void ImportoQuadroChange(tables::Table& quadro, tables::Table* dati)
{
    if (!dati || !dati->isOpen() || !quadro.findField(QStringLiteral("PERC")))
        return;
    Importo base = 0;
    // A TIPO outside 1..6 leaves the base at 0, so PERC is set to 0.
    switch (quadro.fieldByName(QStringLiteral("TIPO")).asInteger()) {
    case 1: base = importo(*dati, kLavoriMisura); break;
    case 2: base = importo(*dati, kLavoriCorpo); break;
    case 3: base = importo(*dati, kLavoriEconomia); break;
    case 4:
    case 5:
    case 6: base = importo(*dati, kLavori); break;
    default: break;
    }
    // Edit is entered only when the row is not already being edited. If edit fails, PERC is left
    // untouched.
    if (!inModifica(quadro) && !quadro.edit())
        return;
    const Importo valore = importo(quadro, QStringLiteral("IMPORTO"));
    // For example, IMPORTO 12345 against a base of 50000 stores 2469 (24.69).
    quadro.fieldByName(QStringLiteral("PERC")).setAmount(base == 0 ? 0 : percentuale(valore, base));
}

void CollegaEventiCampi(tables::Table& dati, tables::Table* quadro)
{
    const auto testo = [](const tables::Field& f) { return GetTextImporto(f, true); };
    // The loop covers both tables; quadro may be null and is skipped.
    for (tables::Table* t : {&dati, quadro}) {
        if (!t || !t->isOpen())
            continue;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->field(i).type() == tables::FieldType::BCD)
                t->field(i).onGetText = testo;
    }
    if (dati.isOpen())
        for (const QString& nome : importiDati())
            if (tables::Field* f = dati.findField(nome))
                f->onChange = [&dati](tables::Field& campo) { ImportiDatiChange(dati, campo); };
    if (quadro && quadro->isOpen())
        if (tables::Field* f = quadro->findField(QStringLiteral("IMPORTO")))
            f->onChange = [quadro, &dati](tables::Field&) { ImportoQuadroChange(*quadro, &dati); };
}

void ScollegaImportiDati(tables::Table& dati)
{
    if (dati.isOpen())
        for (const QString& nome : importiDati())
            if (tables::Field* f = dati.findField(nome))
                f->onChange = nullptr;
}

void ScollegaImportoQuadro(tables::Table& quadro)
{
    if (quadro.isOpen())
        if (tables::Field* f = quadro.findField(QStringLiteral("IMPORTO")))
            f->onChange = nullptr;
}

bool CopiaCampoIntero(tables::Table& tabella, const QString& sorgente, const QString& destinazione)
{
    // A pending edit must post first. If that post fails, or edit cannot start, the function
    // returns false and nothing is changed.
    if (!PostaTabella(tabella) || !tabella.edit())
        return false;
    tables::Field* da = tabella.findField(sorgente);
    tables::Field* a = tabella.findField(destinazione);
    // A missing field or a value that will not set cancels the edit, so no half-written row
    // remains.
    if (!da || !a || !a->setInteger(da->asInteger())) {
        tabella.cancel();
        return false;
    }
    return tabella.post();
}

bool EliminaRigheGriglia(tables::Table& tabella, ui::DbGrid& griglia, const QString& messaggioUna,
                         const QString& messaggioPiu)
{
    if (!tabella.isOpen() || tabella.isEmpty())
        return false;
    // With zero or one selected row, the one-row message is used.
    const QString& messaggio = griglia.selectedRows().size() < 2 ? messaggioUna : messaggioPiu;
    // If the user declines, the function returns false and nothing is deleted.
    if (!messaggio.isEmpty() && !ConfermaOkAnnulla(messaggio, QStringLiteral("CANCEL")))
        return false;
    griglia.deleteSelectedRows();
    return true;
}
