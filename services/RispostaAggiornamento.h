#pragma once
// The update service's reply and the comparison of versions.
//
// The reply is text whose lines are separated by "<br>": the edition year
// after a five-character prefix, the offered version after a nine-character
// prefix (a leading letter such as the "v" of "v11.02" is dropped), and the
// installer's address.

#include <QString>

struct RispostaAggiornamento {
    QString Anno;        // edition year of the offered version
    QString Versione;    // digits and dots only
    QString UrlDownload; // https address of the installer
};

// False (with the reason) when the reply has fewer than three lines, a
// version that is not made of numbers separated by dots, or an installer
// address that is not https.
bool LeggiRispostaAggiornamento(const QByteArray& risposta, RispostaAggiornamento* esito, QString* errore);

// Compares two versions number by number ("9.0" < "11.01", "11.1" == "11.01",
// "11.01" < "11.01.1"): negative, zero or positive.
int ConfrontaVersioni(const QString& a, const QString& b);

// The installer's file name for a version: "setup" and its digits ("11.02" gives "setup1102").
QString NomeFileSetup(const QString& versione);
