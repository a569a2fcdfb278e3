#include "frmInsertTab.h"

#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "Messaggi.h"
#include "PulsantiDialogo.h"

#include "richtext/TextControl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace {

constexpr int IdTabella = 10;

QComboBox* NuovaCombo(QWidget* padre, const char* nome, int massimo)
{
    auto* combo = new QComboBox(padre);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setEditable(true);
    for (int n = 1; n <= massimo; ++n)
        combo->addItem(QString::number(n));
    combo->setCurrentText(QStringLiteral("2"));
    return combo;
}

// The whole number of the text when it lies within 1..massimo, else 0.
int Numero(const QComboBox* combo, int massimo)
{
    bool ok = false;
    const int n = combo->currentText().trimmed().toInt(&ok);
    return ok && n >= 1 && n <= massimo ? n : 0;
}

} // namespace

TfrmInsertTab::TfrmInsertTab(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInsertTab"));
    setWindowTitle(QStringLiteral("Inserisci Tabella"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* layout = new QFormLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_colonne = NuovaCombo(this, "cbColonne", 12);
    m_righe = NuovaCombo(this, "cbRighe", 100);
    layout->addRow(QStringLiteral("&Colonne"), m_colonne);
    layout->addRow(QStringLiteral("&Righe"), m_righe);
    layout->addRow(PulsantiOkAnnulla(this, QStringLiteral("&OK"), QStringLiteral("&Annulla"), [this] { OK(); }));
}

void TfrmInsertTab::OK()
{
    const int colonne = Numero(m_colonne, 12);
    const int righe = Numero(m_righe, 100);
    if (!colonne || !righe) {
        MessaggioSegnalazione(QStringLiteral("Indicare da 1 a 12 colonne e da 1 a 100 righe"));
        return;
    }
    if (EditorEstesoForm) {
        EditorEstesoForm->tx().insertTable(righe, colonne, -1, IdTabella);
        EditorEstesoForm->Aggiorna();
    }
    accept();
}

void TfrmInsertTab::hideEvent(QHideEvent* event)
{
    // The keys go back to the editor (no window manager may do it).
    if (EditorEstesoForm && EditorEstesoForm->isVisible())
        EditorEstesoForm->activateWindow();
    QDialog::hideEvent(event);
}
