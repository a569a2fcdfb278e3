#include "Pulsante.h"

#include <QPushButton>

QPushButton* Pulsante(const QString& testo, const QString& nome, QWidget* parent)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}
