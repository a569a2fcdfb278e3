/*
 * Builds an OK/cancel button box, with object names by which the buttons can be found.
 */
#include "PulsantiDialogo.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* PulsantiOkAnnulla(QDialog* dialogo, const QString& ok, const QString& annulla,
                                    const std::function<void()>& conferma)
{
    auto* pulsanti = new QDialogButtonBox(dialogo);
    QPushButton* conferme = pulsanti->addButton(ok, QDialogButtonBox::AcceptRole);
    conferme->setObjectName(QStringLiteral("btnOK"));
    conferme->setDefault(true);
    pulsanti->addButton(annulla, QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnAnnulla"));
    // Confirming only runs conferma; the dialog closes on confirm only when conferma calls accept,
    // as the dialogs' OK methods do.
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, dialogo, conferma);
    QObject::connect(pulsanti, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return pulsanti;
}
