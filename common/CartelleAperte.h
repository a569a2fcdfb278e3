#pragma once
// The working folders of the documents open in this process, which the
// clean-up of the temporary folder must leave alone.

#include <QString>
#include <QStringList>

void RegistraCartellaAperta(const QString& cartella);
void RilasciaCartellaAperta(const QString& cartella);
QStringList CartelleAperte();

// True when the path is an open working folder or contains one.
bool ContieneCartellaAperta(const QString& percorso);
