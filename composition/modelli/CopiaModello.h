#pragma once
// The base template's tables copied into a new document's working folder.

#include <QString>

// Copies DATI, QUADRO and VARIABILI, and the article tree chosen by the
// flags as INDICE: "INDICESUPERBONUS" for private works, else "CONTRATTO" +
// tipo for a contract scheme, else "INDICE" + tipo (tipo "MISURA", "CORPO"
// or "CORPOMISURA"). Only the ".DAT" files exist (one table, one file); an
// existing target is never overwritten and a missing source is passed over.
void CopiaModello(const QString& cartellaModello, const QString& cartellaDocumento, const QString& tipo,
                  bool schemaContratto, bool operePrivate);

// "MISURA" for modes 1 and 4, "CORPO" for 2 and 5, "CORPOMISURA" for 3 and 6.
QString TipoModello(int modo);
