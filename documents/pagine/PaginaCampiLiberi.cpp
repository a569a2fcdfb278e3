#include "PaginaCampiLiberi.h"

#include "GrigliaScorrevole.h"
#include "ui/DbEdit.h"

#include <QGridLayout>
#include <QLabel>

PaginaCampiLiberi::PaginaCampiLiberi(tables::Table& dati, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cxTabSheetCAMPILIBERI"));
    QGridLayout* griglia = GrigliaScorrevole(this);
    QWidget* contenuto = griglia->parentWidget();
    for (int n = 1; n <= 20; ++n) {
        const QString campo = QStringLiteral("TESTO%1").arg(n);
        auto* etichetta = new QLabel(QStringLiteral(" Campo libero n. %1:").arg(n), contenuto);
        etichetta->setToolTip(QStringLiteral("$") + campo + QStringLiteral("$"));
        auto* edit = new ui::DbEdit(contenuto);
        edit->setObjectName(QStringLiteral("DBEdit") + campo);
        edit->setField(&dati, campo);
        etichetta->setBuddy(edit);
        griglia->addWidget(etichetta, n - 1, 0);
        griglia->addWidget(edit, n - 1, 1);
    }
    griglia->setRowStretch(20, 1);
    griglia->setColumnStretch(1, 1);
}
