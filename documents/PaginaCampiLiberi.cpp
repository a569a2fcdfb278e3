#include "PaginaCampiLiberi.h"

#include "ui/DbEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

PaginaCampiLiberi::PaginaCampiLiberi(tables::Table& dati, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cxTabSheetCAMPILIBERI"));
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    auto* scorrimento = new QScrollArea(this);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    auto* contenuto = new QWidget(scorrimento);
    auto* griglia = new QGridLayout(contenuto);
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
    scorrimento->setWidget(contenuto);
    esterno->addWidget(scorrimento);
}
