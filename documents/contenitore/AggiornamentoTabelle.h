#pragma once
// Adding and widening fields of stored tables, and the upgrade steps that
// bring a document (and the settings table CHIAVE) written by an older
// release up to the current layout. Each step tests for one field and,
// when it fails, leaves the table as it was without a word.

#include <QString>
#include <QStringList>

// Appends the fields (type names "ftString" ... "ftGraphic"; widths as
// decimal texts, "0" without width, the decimals for "ftBCD") after the
// table's own and restructures it. An empty list does nothing. The error
// text is empty on success; on failure the table is unchanged. Backups are
// never kept, whatever keepBackups says.
bool AggiungiCampi(const QString& cartella, const QString& tabella, const QStringList& campi, const QStringList& tipi,
                   const QStringList& larghezze, bool keepBackups, QString* errore);
// Sets the width of every listed field that exists and differs; names not
// found are skipped; restructures only when something changed.
bool RidimensionaCampi(const QString& cartella, const QString& tabella, const QStringList& campi,
                       const QStringList& larghezze, bool keepBackups, QString* errore);
// Rewrites the closed table with its layout unchanged and stamps the version
// numbers (-1 keeps one), then deletes <tabella>.DBK, .IBK and .BBK in the folder.
bool RiscriviTabella(const QString& cartella, const QString& tabella, int versioneMaggiore, int versioneMinore);

void AggiornaTitoliIndice(const QString& cartella);
void AggiungiCampiManodopera(const QString& cartella);
void AggiungiCampiGara(const QString& cartella);
void AggiungiCampoStato(const QString& cartella);
void AggiungiCampoSuperbonus(const QString& cartella);
// The five steps above, in their order.
void AggiornaTabelleDocumento(const QString& cartella);

// Width of CHIAVE.PASSWORD: the password is stored in its protected
// (encrypted) form, which is longer than the clear one.
inline constexpr int kLarghezzaPassword = 255;

// Upgrade of the settings table CHIAVE in Settaggi::SystemPath (or in the folder given).
void AggiornaTabellaCHIAVE();
void AggiornaTabellaCHIAVE(const QString& cartella);
