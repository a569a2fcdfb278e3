#pragma once
// Remote assistance: after the consent, the remote-assistance program in the
// program folder is started directly (absolute path, no arguments, no shell).

#include <QString>
#include <QStringList>

#include <functional>

inline const QString kProgrammaAssistenzaRemota = QStringLiteral("VovIvu_TeamViewerQS.exe");

using AvvioProgramma = std::function<int(const QString& programma, const QStringList& argomenti, const QString& cartella)>;

// Asks the consent; then starts BinPath/VovIvu_TeamViewerQS.exe. A missing or
// non-executable program is reported in a message. True when it started.
bool AvviaAssistenzaRemota(const std::function<bool(bool assistenzaRemota)>& consenso, const QString& cartellaProgramma,
                           const AvvioProgramma& avvia);
// The same with the consent dialog, the program folder in use and the shell.
void EseguiAssistenzaRemota();
