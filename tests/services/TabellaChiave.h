#pragma once
// The settings record CHIAVE as the tests of the services need it.

#include <QList>
#include <QString>

struct CampoChiave {
    QString nome;
    QString valore;
    int larghezza = 100;
};

// Creates CHIAVE in the folder with one row: each field a string of its width, holding its value.
bool CreaTabellaChiave(const QString& cartella, const QList<CampoChiave>& campi);
