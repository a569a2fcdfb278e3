#pragma once
// Name checks of the cloud dialog's grid, the extension filter of the
// listings and date texts.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

// One row of the dialog's grid: its name and kind (0 folder, 1-7 document kinds).
struct RigaGriglia {
    QString nome;
    int tipo = 0;
};

enum ModoNome { NomeCartella = 0, NomeFile = 1 };

int VariantInIntero(const QVariant& valore);
// False for an empty name or one holding " * / : < > ? \ |
bool NomeFileValido(const QString& nome);
// Checks a name typed for a new file (NomeFile) or folder (NomeCartella)
// against the grid's rows, asking or warning as the dialog does; true = go on.
bool VerificaNomeGriglia(const QList<RigaGriglia>& righe, const QString& nome, int modo);
// Whether the name's extension is one of cEstensioniFile (case ignored).
bool EstensioneAmmessa(const QString& nome);
// Whether the text is a date in the user's short date format.
bool DataValida(const QString& testo);
// "2024-3-5 09:07:03", or in compact form "202435_090703"; "NULL" for an invalid date.
void DataOraTesto(bool compatto, QString& testo, const QDate& data, const QTime& ora);
