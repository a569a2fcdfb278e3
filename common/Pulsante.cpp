#include "Pulsante.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* Pulsante(const QString& testo, const QString& nome, QWidget* parent)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* RigaOkAnnulla(QWidget* finestra, QPushButton*& ok, QPushButton*& annulla)
{
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), finestra);
    annulla = new QPushButton(QStringLiteral("Annulla"), finestra);
    ok->setDefault(true);
    riga->addWidget(ok);
    riga->addWidget(annulla);
    return riga;
}
