#pragma once
// Turns the readable sources of the shipped data into tables.

#include "SorgenteTabella.h"

#include <QString>
#include <QStringList>

// Creates the table in `cartella` (which must not hold it yet) and appends
// the rows, taking the explicit values of auto-increment fields.
bool CreaTabellaDaSorgente(const SorgenteTabella& sorgente, const QString& cartella, QString* errore = nullptr);

// Builds every table whose source (NAME.json) lies in `sorgenti` or its
// sub-folders into the same sub-folder of `destinazione`. Each table is made
// aside and then takes the place of the old one, so nothing else in the
// destination is touched and a failed build leaves the old tables. `fatte`
// receives the relative paths of the tables built.
bool CostruisciDatiSistema(const QString& sorgenti, const QString& destinazione, QStringList* fatte = nullptr,
                           QString* errore = nullptr);
