#pragma once
// The links between the items of a sibling price list (".QNP" in
// ListiniDataPath) and the execution modes of the archive: one links table
// per price list in SystemPath/COLLEGAMENTI2017 (CODICEVOCE, IDUNICO,
// CODICEFASE, DESCRIZIONELAVORAZIONE), and the price list unpacked into a
// working folder while it is shown.

#include "tables/Table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// SystemPath/COLLEGAMENTI2017.
QString CartellaCollegamentiListini();

// The dialog's caption for the sibling product's version ("2011", "2010";
// any other value, empty included, counts as 2005).
QString TitoloCollegaCSA(const QString& versione);

// The names of the "*.QNP" files directly in the folder, less their
// four-character extension, sorted.
QStringList ElencaListini(const QString& cartella);
// The names of the links tables ("*.DAT") directly in the folder, less their
// extension, sorted.
QStringList ElencaTabelleCollegamenti(const QString& cartella);

// A price-list or links-table name that can only mean a file directly in
// its folder and that the table engine accepts.
bool NomeListinoValido(const QString& nome);

// The name of the links table of the price list in the links folder: the
// table of the same name (case ignored); otherwise, of the "*.DAT" files in
// the order of the sorted listing, the last whose upper-cased name contains
// the upper-cased price-list name or is contained in it. Empty when none.
QString TrovaTabellaCollegamenti(const QString& cartella, const QString& listino);

// The width of CODICEVOCE for a price list: its longest CODICETARIFFA after
// trimming blanks, at least 10. The cursor stays where it is.
int LarghezzaCodiceVoce(tables::Table& voci);

// Creates the empty links table `nome` in the folder (its file keeps the
// name's case) with CODICEVOCE of the given width.
bool CreaTabellaCollegamenti(const QString& cartella, const QString& nome, int larghezzaCodice,
                             QString* errore = nullptr);

// Appends, for every mode in the order given and for every code, the link
// code -> mode id with that mode's own title. All or nothing: one failed
// row leaves the table as it was. A code longer than CODICEVOCE is refused
// before anything is written (it would be stored cut short).
bool InserisciCollegamenti(tables::Table& collegamenti, const QStringList& codici,
                           const QList<QPair<int, QString>>& modalita, QString* errore = nullptr);

// A price list unpacked into its own working folder under TempPath, with
// VOCI open on TarIndex. The folder is deleted by chiudi() and when the
// object goes.
class ListinoAperto {
public:
    ListinoAperto() = default;
    ~ListinoAperto() { chiudi(); }
    ListinoAperto(const ListinoAperto&) = delete;
    ListinoAperto& operator=(const ListinoAperto&) = delete;

    // Closes the one open before, then unpacks `file`. On failure nothing
    // stays open or on disk.
    bool apri(const QString& file, QString* errore = nullptr);
    void chiudi();

    bool aperto() const { return voci.isOpen(); }
    const QString& cartella() const { return m_cartella; }

    tables::Table voci;

private:
    QString m_cartella;
};
