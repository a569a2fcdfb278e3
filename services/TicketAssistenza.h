#pragma once
// What a support ticket carries: its text, the customer block, the ZIP of the
// attached files and its size limit, and the mail offered when sending fails.

#include <QDateTime>
#include <QString>
#include <QStringList>

inline constexpr qint64 kDimensioneMassimaTicket = 16777216; // 16 MB, this size still goes
inline const QString kVersioneProdottoTicket = QStringLiteral("Orvilo Tarvesi v. 11.01");

// TempPath + "/TICKET_" + "yyyy.MM.dd_HH.mm.ss" + ".ZIP".
QString NomeArchivioTicket(const QString& cartellaTemp, const QDateTime& quando);
// Deletes the "TICKET*.ZIP" files and the "TICKET" folder left in the folder.
void PulisciTicket(const QString& cartellaTemp);

// Gathers the files in TempPath/TICKET (each under its own name, a second
// file of the same name left out, as is a file in use or gone) and packs that
// folder into the archive; the folder is deleted again. `inclusi` lists the
// files that went in.
bool CreaArchivioTicket(const QString& cartellaTemp, const QStringList& file, const QString& archivio,
                        QStringList* inclusi = nullptr, QString* errore = nullptr);

// The refusal of an archive over the limit, the size in MB with one decimal.
QString MessaggioDimensioneTicket(qint64 dimensione);

// Address, city, phone and e-mail of CHIAVE in the folder, after the code.
QString BloccoCliente(const QString& cartellaChiave, const QString& codiceCliente);

// The product, the problem, the system report, the customer block and the
// contact e-mail, separated by blank lines (CR LF).
QString TestoTicket(const QString& problema, const QString& report, const QString& bloccoCliente,
                    const QString& emailContatto);

// "mailto:" + address with subject and body percent-encoded.
QString IndirizzoMailAssistenza(const QString& emailAssistenza, const QString& codiceCliente, const QString& report);
