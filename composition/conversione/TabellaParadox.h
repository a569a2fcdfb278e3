#pragma once
// An older Paradox table (".DB") read whole through pxlib; memos come from
// MemoParadox.

#include "ValoreParadox.h"

#include <QList>
#include <QString>

struct CampoParadox {
    QString nome;
    int tipo = 0;      // pxlib's field type
    int lunghezza = 0; // bytes in the record
};

struct TabellaParadox {
    QList<CampoParadox> campi;
    QList<QList<ValoreParadox>> righe; // in the table's order
};

// The ".DB" of the table in the folder, found without regard to case; empty
// when there is none.
QString FileTabellaParadox(const QString& cartella, const QString& nome);

// Reads every row; false, with the reason, when the file cannot be opened or
// a record or memo cannot be read.
bool LeggiTabellaParadox(const QString& fileDb, TabellaParadox& tabella, QString* errore = nullptr);
