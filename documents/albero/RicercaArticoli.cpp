/*
 * Runs the search over article texts. ChiediRicerca fills an OpzioniRicerca from a modal dialog,
 * TestoCorrisponde tests one RTF text against those options, and TrovaRiga moves the table cursor
 * row by row, testing each row's TESTO field. TrovaRigaORicomincia wraps TrovaRiga and, after the
 * user confirms, starts again from the first or last row. The options and the table cursor are the
 * only state these functions share; a successful search leaves the cursor on the matching row.
 */
#include "RicercaArticoli.h"

#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "TestoArticolo.h"
#include "tables/Table.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

bool ChiediRicerca(QWidget* parent, OpzioniRicerca& opzioni)
{
    // The dialog lives on the stack and every widget is its child, so all of them are destroyed on
    // return, whichever way the dialog closed.
    QDialog dialogo(parent);
    dialogo.setObjectName(QStringLiteral("FindDialog1"));
    dialogo.setWindowTitle(QStringLiteral("Trova"));
    auto* layout = new QVBoxLayout(&dialogo);
    auto* testo = new QLineEdit(opzioni.testo, &dialogo);
    auto* maiuscole = new QCheckBox(QStringLiteral("Maiuscole/minuscole"), &dialogo);
    auto* intere = new QCheckBox(QStringLiteral("Solo parole intere"), &dialogo);
    auto* su = new QRadioButton(QStringLiteral("Su"), &dialogo);
    auto* giu = new QRadioButton(QStringLiteral("Giù"), &dialogo);
    maiuscole->setChecked(opzioni.maiuscole);
    intere->setChecked(opzioni.paroleIntere);
    (opzioni.giu ? giu : su)->setChecked(true);
    auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    pulsanti->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Trova successivo"));
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(pulsanti, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    for (QWidget* w : std::initializer_list<QWidget*>{testo, maiuscole, intere, su, giu, pulsanti})
        layout->addWidget(w);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // The options change only on acceptance, so Cancel leaves the caller's previous search intact.
    // The values follow the struct's field order: testo, giu, maiuscole, paroleIntere.
    opzioni = {testo->text(), giu->isChecked(), maiuscole->isChecked(), intere->isChecked()};
    return true;
}

bool TestoCorrisponde(const QByteArray& testo, const OpzioniRicerca& opzioni)
{
    // An empty search text never matches, which stops contains("") from matching every article.
    if (opzioni.testo.isEmpty() || testo.isEmpty())
        return false;
    const QString semplice = TestoSemplice(testo);
    if (!opzioni.paroleIntere)
        return semplice.contains(opzioni.testo, opzioni.maiuscole ? Qt::CaseSensitive : Qt::CaseInsensitive);
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (!opzioni.maiuscole)
        o |= QRegularExpression::CaseInsensitiveOption;
    // Lookarounds are used instead of \b so that a text that begins or ends with punctuation still
    // matches, and escape() makes the text literal. For example, "casa" is found in "la casa." but
    // not in "casale". With Unicode properties, accented letters count as word characters.
    const QRegularExpression parola(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(opzioni.testo)
                                        + QStringLiteral("(?!\\w)"),
                                    o);
    return parola.match(semplice).hasMatch();
}

bool TrovaRiga(tables::Table& articoli, const OpzioniRicerca& opzioni, bool dallaCorrente)
{
    if (opzioni.testo.isEmpty() || articoli.isEmpty())
        return false;
    const auto passo = [&] { opzioni.giu ? articoli.next() : articoli.prior(); };
    // When the search does not start from the current row, it first steps off that row, so a
    // repeated search does not find the same match again.
    if (!dallaCorrente)
        passo();
    // Searching down stops at eof and searching up stops at bof; on a match the function returns
    // with the cursor still on that row.
    for (; !(opzioni.giu ? articoli.eof() : articoli.bof()); passo())
        if (TestoCorrisponde(articoli.fieldByName(QStringLiteral("TESTO")).asBytes(), opzioni))
            return true;
    return false;
}

bool TrovaRigaORicomincia(tables::Table& articoli, const OpzioniRicerca& opzioni, bool conPrimaRiga)
{
    // The wait cursor is held by pointer so it can be dropped while the question is shown and then
    // restored.
    auto attesa = std::make_unique<CursoreAttesa>();
    const ControlliSospesi sospesi(articoli);
    // The first pass always skips the current row. After a restart, dallaCorrente takes the value
    // of conPrimaRiga, so when conPrimaRiga is false the first row is stepped over; searching
    // down, the search then resumes from the second row.
    for (bool dallaCorrente = false;; dallaCorrente = conPrimaRiga) {
        if (TrovaRiga(articoli, opzioni, dallaCorrente))
            return true;
        attesa.reset();
        if (!ConfermaOkAnnulla(QStringLiteral("Il testo non è stato trovato. Ricominciare la ricerca?"),
                               QStringLiteral("CANCEL")))
            return false;
        attesa = std::make_unique<CursoreAttesa>();
        opzioni.giu ? articoli.first() : articoli.last();
    }
}
