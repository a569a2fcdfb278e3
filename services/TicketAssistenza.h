#pragma once
// What a support ticket carries: its text, the customer block, the ZIP of the
// attached files and its size limit, and the mail offered when sending fails.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr qint64 kDimensioneMassimaTicket = 16777216; // 16 MB, this size still goes
inline const QString kVersioneProdottoTicket = QStringLiteral("Orvilo Tarvesi v. 11.01");

// TempPath + "/TICKET_" + "yyyy.MM.dd_HH.mm.ss" + ".ZIP".
QString NomeArchivioTicket(const QString& cartellaTemp, const QDateTime& quando);
// Deletes the "TICKET*.ZIP" files and the "TICKET" folder left in the folder.
void PulisciTicket(const QString& cartellaTemp);

enum class EsitoArchivioTicket {
    Creato,       // the archive holds the files that could go
    Vuoto,        // no file could go: no archive was made
    TroppoGrande, // the archive passed kDimensioneMassimaTicket
    Annullato,    // `avanzamento` stopped the packing
    NonCreato,    // the archive could not be written (errore says why)
};

// Packs the files straight into the archive, each under its own name (a
// second file of the same name is left out, as is a file in use or gone).
// The packing stops as soon as the archive passes the ticket's limit, and
// whenever `avanzamento`, which hears the archive's size as it grows, says
// so. Only a created archive is left on disk.
EsitoArchivioTicket CreaArchivioTicket(const QStringList& file, const QString& archivio,
                                       const std::function<bool(qint64 scritti)>& avanzamento = {},
                                       QString* errore = nullptr);

// The refusal of an archive over the limit.
QString MessaggioDimensioneTicket();

// Address, city, phone and e-mail of CHIAVE in the folder, after the code.
QString BloccoCliente(const QString& cartellaChiave, const QString& codiceCliente);

// The product, the problem, the system report, the customer block and the
// contact e-mail, separated by blank lines (CR LF).
QString TestoTicket(const QString& problema, const QString& report, const QString& bloccoCliente,
                    const QString& emailContatto);

// "mailto:" + address with subject and body percent-encoded.
QString IndirizzoMailAssistenza(const QString& emailAssistenza, const QString& codiceCliente, const QString& report);
