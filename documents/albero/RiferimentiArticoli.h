#pragma once
// Article texts as plain text, and the check of the "$Articolo(...)$"
// references between articles.

#include "TestoArticolo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The titles referenced by "$Articolo(" in a plain text, in the order found,
// repeats included: the characters after it up to the next ")" (an empty
// reference when no ")" follows).
QStringList RiferimentiArticolo(const QString& testo);

// Writes TempPath/CAPITOLIELIMINATI.TXT listing every reference of the
// document's articles (folder `cartella`) that names no article title; true
// when it listed any. References to the three archive chapters never count.
bool VerificaRiferimenti(const QString& cartella, QString* errore = nullptr);

// The report's path.
QString FileCapitoliEliminati();
