#include "GrigliaScorrevole.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

QGridLayout* GrigliaScorrevole(QWidget* pagina)
{
    auto* esterno = new QVBoxLayout(pagina);
    esterno->setContentsMargins(0, 0, 0, 0);
    auto* scorrimento = new QScrollArea(pagina);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    auto* contenuto = new QWidget(scorrimento);
    auto* griglia = new QGridLayout(contenuto);
    scorrimento->setWidget(contenuto);
    esterno->addWidget(scorrimento);
    return griglia;
}
