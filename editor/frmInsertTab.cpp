#include "frmInsertTab.h"

#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "Messaggi.h"
#include "PulsantiDialogo.h"

#include "richtext/TextControl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int IdTabella = 10;

QComboBox* NuovaCombo(QWidget* padre, const char* nome, int massimo)
{
    auto* combo = new QComboBox(padre);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert); // Enter confirms the dialog, it adds no entry
    combo->installEventFilter(padre);
    combo->lineEdit()->installEventFilter(padre);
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
        richtext::TextControlModel& tx = EditorEstesoForm->tx();
        tx.insertTable(righe, colonne, -1, IdTabella);
        // The user types into the new table, not below it.
        tx.setSelStart(tx.cellStart(IdTabella, 1, 1) - 1);
        EditorEstesoForm->Aggiorna();
    }
    accept();
}

bool TfrmInsertTab::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a box confirms, whichever button is the default just then.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OK();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInsertTab::hideEvent(QHideEvent* event)
{
    // The keys go back to the editor (no window manager may do it).
    if (EditorEstesoForm && EditorEstesoForm->isVisible())
        EditorEstesoForm->activateWindow();
    QDialog::hideEvent(event);
}
