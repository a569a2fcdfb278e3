/*
 * Builds the dialog that edits the TITOLO text and the SALTOPAGINA flag of the current row of a
 * table. The title is written into a pending edit as it is typed and posted only by OK, while each
 * toggle of the page break is posted at once. Annulla, also reached through reject, drops the
 * pending title edit.
 */
#include "ProprietaForm.h"

#include "MethodsGenerali.h"
#include "Pulsante.h"
#include "RoutineTabelle.h"
#include "tables/Table.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TProprietaForm::TProprietaForm(tables::Table& tabella, QWidget* parent)
    : QDialog(parent)
    , m_tabella(tabella)
{
    setObjectName(QStringLiteral("ProprietaForm"));
    setWindowTitle(QStringLiteral("Modifica proprietà"));
    auto* colonna = new QVBoxLayout(this);
    auto* gruppo = new QGroupBox(QStringLiteral(" Titolo dell'argomento: "), this);
    auto* colonnaGruppo = new QVBoxLayout(gruppo);
    MemoTITOLO = new QPlainTextEdit(gruppo);
    MemoTITOLO->setPlainText(tabella.fieldByName(QStringLiteral("TITOLO")).asString());
    colonnaGruppo->addWidget(MemoTITOLO);
    colonna->addWidget(gruppo);
    CheckBoxSALTOPAGINA = new QCheckBox(QStringLiteral("Effettuare un salto pagina prima di questo argomento"), this);
    CheckBoxSALTOPAGINA->setChecked(tabella.fieldByName(QStringLiteral("SALTOPAGINA")).asBoolean());
    colonna->addWidget(CheckBoxSALTOPAGINA);
    colonna->addLayout(RigaOkAnnulla(this, ButtonOK, ButtonAnnulla));
    // The title is held as an edit until "OK"; the page break posts at once.
    connect(MemoTITOLO, &QPlainTextEdit::textChanged, this, [this] {
        // Edit is entered only from Browse, so every keystroke after the first reuses the same
        // pending edit.
        if (m_tabella.state() == tables::DataSetState::Browse)
            m_tabella.edit();
        m_tabella.fieldByName(QStringLiteral("TITOLO")).setString(MemoTITOLO->toPlainText());
    });
    // Toggling a pending title cancels it, posts only SALTOPAGINA, then reopens the edit and
    // copies the memo text back. The title therefore still waits for OK or Annulla.
    connect(CheckBoxSALTOPAGINA, &QCheckBox::toggled, this, [this](bool acceso) {
        // A pending title edit is kept apart from the page break.
        const bool titoloInSospeso = m_tabella.state() != tables::DataSetState::Browse;
        if (titoloInSospeso)
            m_tabella.cancel();
        m_tabella.edit();
        m_tabella.fieldByName(QStringLiteral("SALTOPAGINA")).setBoolean(acceso);
        m_tabella.post();
        if (titoloInSospeso && m_tabella.edit())
            m_tabella.fieldByName(QStringLiteral("TITOLO")).setString(MemoTITOLO->toPlainText());
    });
    connect(ButtonOK, &QPushButton::clicked, this, &TProprietaForm::OK);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TProprietaForm::Annulla);
    CollegaEventiControlli(this);
}

// PostaTabella writes the pending title edit, if any, before the dialog closes as accepted.
void TProprietaForm::OK()
{
    Risultato = true;
    PostaTabella(m_tabella);
    done(QDialog::Accepted);
}

// A page break toggled while the dialog was open has already been posted, so cancelling here
// undoes only the title.
void TProprietaForm::Annulla()
{
    if (m_tabella.state() == tables::DataSetState::Edit || m_tabella.state() == tables::DataSetState::Insert)
        m_tabella.cancel();
    Risultato = false;
    done(QDialog::Rejected);
}

bool EseguiProprieta(tables::Table& tabella)
{
    // A closed table, or one with no rows (eof and bof together), returns false without showing
    // the dialog.
    if (!tabella.isOpen() || (tabella.eof() && tabella.bof()))
        return false;
    TProprietaForm dialogo(tabella, ui::dialogParent());
    dialogo.exec();
    return dialogo.Risultato;
}
