#pragma once
// "Dati dell'opera": the general data of DATI, each label's hint being the
// keyword the composition replaces by the field, and the two buttons that
// take the data from elsewhere (run by the document window).

#include "tables/Table.h"

#include <QWidget>

class QPushButton;

class PaginaDatiOpera : public QWidget {
    Q_OBJECT
public:
    explicit PaginaDatiOpera(tables::Table& dati, QWidget* parent = nullptr);

    QPushButton* cxButtonPRELEVACM = nullptr;  // "Preleva da computo metrico"
    QPushButton* cxButtonPRELEVACAP = nullptr; // "Preleva da altro capitolato"

signals:
    void PrelevaDaComputo();
    void PrelevaDaCapitolato();
};
