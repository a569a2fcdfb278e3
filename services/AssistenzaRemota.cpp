/*
 * Starts the remote-assistance program once the user consents. AvviaAssistenzaRemota asks the
 * injected consent callback, builds the program's absolute path inside the program folder and
 * checks that it is an executable file. It then hands the path to the injected launcher and
 * reports any failure in a message. EseguiAssistenzaRemota supplies the consent dialog,
 * Settaggi::BinPath and shell::start.
 */
#include "AssistenzaRemota.h"

#include "ConsensoTicketForm.h"
#include "Messaggi.h"
#include "Settaggi.h"
#include "shell/Shell.h"

#include <QDir>
#include <QFileInfo>

bool AvviaAssistenzaRemota(const std::function<bool(bool)>& consenso, const QString& cartellaProgramma,
                           const AvvioProgramma& avvia)
{
    // A missing consent callback counts as a refusal, and so does a false answer; neither shows a
    // message.
    if (!consenso || !consenso(true))
        return false;
    // QFileInfo makes the folder absolute first, so a relative BinPath still yields an absolute
    // program path.
    const QString programma = QDir(QFileInfo(cartellaProgramma).absoluteFilePath()).filePath(kProgrammaAssistenzaRemota);
    const QFileInfo info(programma);
    if (!info.isFile()) {
        MessaggioErrore(QStringLiteral("Il programma di assistenza remota non è installato:\r\n") + programma);
        return false;
    }
    if (!info.isExecutable()) {
        MessaggioErrore(QStringLiteral("Il programma di assistenza remota non può essere avviato:\r\n") + programma);
        return false;
    }
    const int esito = avvia(programma, {}, cartellaProgramma);
    // Any launcher result of 32 or lower counts as a failure to start.
    if (esito <= 32) {
        MessaggioErrore(QStringLiteral("Impossibile avviare il programma di assistenza remota:\r\n") + programma);
        return false;
    }
    return true;
}

void EseguiAssistenzaRemota()
{
    AvviaAssistenzaRemota(EseguiConsensoTicket, Settaggi::BinPath,
                          [](const QString& programma, const QStringList& argomenti, const QString& cartella) {
                              return shell::start(programma, argomenti, cartella);
                          });
}
