#pragma once
// "Campi liberi": the twenty free texts TESTO1 to TESTO20 of DATI.

#include "tables/Table.h"

#include <QWidget>

class PaginaCampiLiberi : public QWidget {
    Q_OBJECT
public:
    explicit PaginaCampiLiberi(tables::Table& dati, QWidget* parent = nullptr);
};
