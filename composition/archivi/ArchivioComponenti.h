#pragma once
// The item operations of the component archives (MODALITAESECUZIONE,
// NORMEMISURAZIONE, QUALITAMATERIALI in SystemPath/2018) on an open cursor
// of the archive. Execution modes are kept in ORDINE order (OrdineIndex:
// PADRE, ORDINE, IDUNICO); a new or copied mode takes ORDINE := its IDUNICO,
// so it comes last. Each routine leaves the cursor on the row it made or moved.

#include <QString>

namespace tables {
class Table;
}

namespace ArchivioComponenti {

inline const QString kOrdineIndex = QStringLiteral("OrdineIndex");

// True for the archive whose items carry ORDINE and the links.
bool HaOrdine(const tables::Table& archivio);

// Appends "NUOVO COMPONENTE" with PADRE 0; false with the engine's reason.
bool Appendi(tables::Table& archivio, QString* errore = nullptr);
// Deletes the current row; false on an empty archive.
bool Elimina(tables::Table& archivio, QString* errore = nullptr);
// Inserts a copy of the current row (every field but IDUNICO) titled
// "COPIA DI " + its title; false on an empty archive.
bool Duplica(tables::Table& archivio, QString* errore = nullptr);
// Swaps ORDINE with the previous (su) or next row in OrdineIndex order.
// False, changing nothing, at the first (su) or last row.
bool Sposta(tables::Table& archivio, bool su, QString* errore = nullptr);

} // namespace ArchivioComponenti
