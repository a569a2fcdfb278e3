#pragma once
// The question check: the answered question markers of every article are
// written into its text for good, and the questions answered are hidden, as
// are those no marker left in the texts reaches any more.

#include "tables/Table.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The question-marker expansion: the text with the answered markers replaced,
// hiding the questions whose answers it used; the questions table is open on
// its primary key.
using EspansioneDomande = std::function<QByteArray(tables::Table& domande, const QByteArray& testo)>;

// Expands every article of the folder whose stored text holds "|DOMANDA.".
// avanzamento(fatte, totale) after each article. False with the reason on a failure.
bool VerificaDomande(const QString& cartella, const EspansioneDomande& espandi,
                     const std::function<void(int, int)>& avanzamento = {}, QString* errore = nullptr);

// The check in its progress form "Verifica |DOMANDA.XXX|"; a failure is shown to the user.
void EseguiVerificaDomande(const QString& cartella, const EspansioneDomande& espandi);
