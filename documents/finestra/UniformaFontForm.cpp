/*
 * Gives every non-empty TESTO in the INDICE table of a document folder a chosen font name and/or
 * size, row by row, through a text control model. The dialog offers the two choices behind
 * checkboxes, previews them on a sample label and, after a confirmation, runs the update on the
 * whole folder. Risultato tells the caller that the update was run.
 */
#include "UniformaFontForm.h"

#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "RoutineTesto.h"
#include "tables/Table.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// A failure on one row clears ok but the loop goes on, so the other rows are still updated. Only a
// table that cannot be opened returns at once.
bool UniformaFontDocumento(const QString& cartella, const QString& nome, int dimensione, QString* errore)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open(errore))
        return false;
    richtext::TextControlModel tx;
    bool ok = true;
    for (t.first(); !t.eof(); t.next()) {
        const QByteArray testo = t.fieldByName(QStringLiteral("TESTO")).asBytes();
        if (testo.isEmpty())
            continue;
        // Text that ScriviRTF does not accept is put into the emptied control as UTF-8 plain text,
        // so it comes back as RTF after the update.
        if (!ScriviRTF(tx, testo, false)) {
            tx.setText(QString());
            tx.setSelText(QString::fromUtf8(testo));
        }
        tx.setSelStart(0);
        tx.setSelLength(-1);
        // An empty name keeps the font and a size of 0 or less keeps the size, so only the checked
        // choices change.
        if (!nome.isEmpty())
            tx.setFontName(nome);
        if (dimensione > 0)
            tx.setFontSize(dimensione);
        tx.setSelLength(0);
        QByteArray nuovo;
        // The row is skipped, left as it was, when the new RTF cannot be read back or edit is
        // refused.
        if (!LeggiRTF(tx, nuovo) || !t.edit()) {
            ok = false;
            continue;
        }
        t.fieldByName(QStringLiteral("TESTO")).setBytes(nuovo);
        if (!t.post(errore)) {
            // The failed edit is cancelled so the next row starts again from a clean state.
            t.cancel();
            ok = false;
        }
    }
    return ok;
}

// No checkbox is ticked at first, so AggiornaControlli leaves both combos and Applica disabled
// until one is ticked.
TUniformaFontForm::TUniformaFontForm(const QString& cartella, QWidget* parent)
    : QDialog(parent)
    , m_cartella(cartella)
{
    setObjectName(QStringLiteral("UniformaFontForm"));
    setWindowTitle(QStringLiteral("Uniforma i font del documento"));
    auto* griglia = new QGridLayout(this);
    CheckBoxNOME = new QCheckBox(QStringLiteral("Tipo di carattere"), this);
    CheckBoxDIMENSIONE = new QCheckBox(QStringLiteral("Dimensione del carattere"), this);
    ComboNOME = new QComboBox(this);
    ComboNOME->addItems(QFontDatabase::families());
    // Arial is added at the top when not installed, so the default selection always exists.
    if (ComboNOME->findText(QStringLiteral("Arial")) < 0)
        ComboNOME->insertItem(0, QStringLiteral("Arial"));
    ComboNOME->setCurrentText(QStringLiteral("Arial"));
    ComboDIMENSIONE = new QComboBox(this);
    for (int d : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        ComboDIMENSIONE->addItem(QString::number(d));
    ComboDIMENSIONE->setCurrentText(QStringLiteral("10"));
    PanelEsempio = new QLabel(QStringLiteral("Esempio"), this);
    PanelEsempio->setAlignment(Qt::AlignCenter);
    PanelEsempio->setFrameShape(QFrame::StyledPanel);
    PanelEsempio->setMinimumHeight(60);
    ButtonApplica = new QPushButton(QStringLiteral("Applica"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    griglia->addWidget(CheckBoxNOME, 0, 0);
    griglia->addWidget(ComboNOME, 0, 1);
    griglia->addWidget(CheckBoxDIMENSIONE, 1, 0);
    griglia->addWidget(ComboDIMENSIONE, 1, 1);
    griglia->addWidget(PanelEsempio, 2, 0, 1, 2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonApplica);
    pulsanti->addWidget(ButtonChiudi);
    griglia->addLayout(pulsanti, 3, 0, 1, 2);
    connect(CheckBoxNOME, &QCheckBox::toggled, this, &TUniformaFontForm::AggiornaControlli);
    connect(CheckBoxDIMENSIONE, &QCheckBox::toggled, this, &TUniformaFontForm::AggiornaControlli);
    connect(ComboNOME, &QComboBox::currentTextChanged, this, &TUniformaFontForm::AggiornaEsempio);
    connect(ComboDIMENSIONE, &QComboBox::currentTextChanged, this, &TUniformaFontForm::AggiornaEsempio);
    connect(ButtonApplica, &QPushButton::clicked, this, &TUniformaFontForm::Applica);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    AggiornaControlli();
    AggiornaEsempio();
    CollegaEventiControlli(this);
}

void TUniformaFontForm::AggiornaControlli()
{
    ComboNOME->setEnabled(CheckBoxNOME->isChecked());
    ComboDIMENSIONE->setEnabled(CheckBoxDIMENSIONE->isChecked());
    ButtonApplica->setEnabled(CheckBoxNOME->isChecked() || CheckBoxDIMENSIONE->isChecked());
}

// The sample follows both combos even when they are disabled. An empty size text keeps the label's
// own size.
void TUniformaFontForm::AggiornaEsempio()
{
    QFont f = PanelEsempio->font();
    f.setFamily(ComboNOME->currentText());
    if (!ComboDIMENSIONE->currentText().isEmpty())
        f.setPointSize(ComboDIMENSIONE->currentText().toInt());
    PanelEsempio->setFont(f);
}

// The text names only the checked choices. Name Arial and size 12 give "Font: Arial Dimensione:
// 12", and name alone gives "Font: Arial" after trim. With neither checked, or when the
// confirmation is declined, the dialog stays open.
void TUniformaFontForm::Applica()
{
    QString descrizione;
    if (CheckBoxNOME->isChecked())
        descrizione = QStringLiteral("Font: ") + ComboNOME->currentText() + QStringLiteral(" ");
    if (CheckBoxDIMENSIONE->isChecked())
        descrizione += QStringLiteral("Dimensione: ") + ComboDIMENSIONE->currentText();
    if (descrizione.isEmpty()
        || !ConfermaOkAnnulla(descrizione.trimmed() + QStringLiteral("\r\nApportare all'intero documento la modifica "
                                                                     "impostata?"),
                              QStringLiteral("CANCEL")))
        return;
    {
        const CursoreAttesa attesa;
        // Risultato is set before the update, so it stays true even when some rows failed.
        Risultato = true;
        QString errore;
        // An unchecked choice passes an empty name or a size of 0, which UniformaFontDocumento
        // leaves alone.
        if (!UniformaFontDocumento(m_cartella, CheckBoxNOME->isChecked() ? ComboNOME->currentText() : QString(),
                                   CheckBoxDIMENSIONE->isChecked() ? ComboDIMENSIONE->currentText().toInt() : 0,
                                   &errore))
            MessaggioErrore(QStringLiteral("Impossibile aggiornare tutti gli argomenti del documento.")
                            + (errore.isEmpty() ? QString() : QStringLiteral("\r\n") + errore));
    }
    accept();
}

bool EseguiUniformaFont(const QString& cartella)
{
    TUniformaFontForm dialogo(cartella, ui::dialogParent());
    dialogo.exec();
    // False when the dialog is closed with Chiudi, Esc or the close button without applying.
    return dialogo.Risultato;
}
