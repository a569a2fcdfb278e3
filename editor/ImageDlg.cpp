/*
 * Builds the picture properties dialog and exchanges its values with the text control of the open
 * extended editor, reading them when shown and writing them on OK before a repaint. The four
 * distance edits are used only when text flows around the picture (objectTextflow not 0);
 * otherwise their group is disabled and the control's distances are neither shown nor changed.
 * Each check box maps to mode 1 when checked and 0 when not.
 */
#include "ImageDlg.h"

#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "PulsantiDialogo.h"
#include "RoutineImmagini.h"

#include "richtext/TextControlModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TImageDlg::TImageDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImageDlg"));
    setWindowTitle(QStringLiteral("Proprietà Immagine"));
    auto* layout = new QVBoxLayout(this);
    auto* opzioni = new QGroupBox(QStringLiteral("Opzioni"), this);
    auto* colonna = new QVBoxLayout(opzioni);
    m_rapida = new QCheckBox(QStringLiteral("&Visualizzazione rapida"), opzioni);
    m_salva = new QCheckBox(QStringLiteral("Sal&va nel documento"), opzioni);
    colonna->addWidget(m_rapida);
    colonna->addWidget(m_salva);
    layout->addWidget(opzioni);
    m_bordi = new QGroupBox(QStringLiteral("Bordi"), this);
    auto* campi = new QFormLayout(m_bordi);
    for (auto& d : m_distanze)
        d = new QLineEdit(m_bordi);
    // Shown top, bottom, left, right; numbered as the control numbers them.
    campi->addRow(QStringLiteral("&Alto:"), m_distanze[1]);
    campi->addRow(QStringLiteral("&Basso:"), m_distanze[3]);
    campi->addRow(QStringLiteral("&Sinistro:"), m_distanze[0]);
    campi->addRow(QStringLiteral("&Destro:"), m_distanze[2]);
    layout->addWidget(m_bordi);
    layout->addWidget(PulsantiOkAnnulla(this, QStringLiteral("OK"), QStringLiteral("Annulla"), [this] { OK(); }));
}

void TImageDlg::showEvent(QShowEvent* event)
{
    LeggiDalControllo();
    QDialog::showEvent(event);
}

void TImageDlg::LeggiDalControllo()
{
    // With no editor open the fields keep whatever they last held.
    if (!EditorEstesoForm)
        return;
    const auto& tx = EditorEstesoForm->tx();
    const bool scorre = tx.objectTextflow != 0;
    if (scorre)
        for (int lato = 1; lato <= 4; ++lato)
            Distanza(lato)->setText(Twips2DlgString(tx.objectDistance[lato]));
    // The group's state reaches its labels and edits.
    m_bordi->setEnabled(scorre);
    m_rapida->setChecked(tx.imageDisplayMode == 1);
    m_salva->setChecked(tx.imageSaveMode == 1);
}

void TImageDlg::OK()
{
    if (EditorEstesoForm) {
        auto& tx = EditorEstesoForm->tx();
        // The control's flow is tested again, so distances are written only under the same
        // condition under which they were read.
        if (tx.objectTextflow != 0)
            for (int lato = 1; lato <= 4; ++lato)
                tx.objectDistance[lato] = DlgString2Twips(Distanza(lato)->text());
        tx.imageDisplayMode = m_rapida->isChecked() ? 1 : 0;
        tx.imageSaveMode = m_salva->isChecked() ? 1 : 0;
        EditorEstesoForm->Aggiorna();
    }
    accept();
}
