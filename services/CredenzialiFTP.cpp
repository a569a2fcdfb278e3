#include "CredenzialiFTP.h"

#include "PasswordProtetta.h"
#include "tables/Table.h"

#include <functional>

namespace {

const QString kSITO = QStringLiteral("SITO");
const QString kUSERNAME = QStringLiteral("USERNAME");
const QString kPASSWORD = QStringLiteral("PASSWORD");

bool Fallisci(QString* errore, const QString& testo)
{
    if (errore)
        *errore = testo;
    return false;
}

bool ApriChiave(tables::Table& chiave, const QString& cartella, QString* errore)
{
    chiave.setDatabaseName(cartella);
    chiave.setTableName(QStringLiteral("CHIAVE"));
    QString motivo;
    if (!chiave.open(&motivo))
        return Fallisci(errore, motivo);
    if (chiave.isEmpty())
        return Fallisci(errore, QStringLiteral("La tabella CHIAVE è vuota"));
    chiave.first();
    return true;
}

bool Scrivi(tables::Table& chiave, const std::function<void()>& imposta, QString* errore)
{
    if (!chiave.edit())
        return Fallisci(errore, chiave.lastError());
    imposta();
    QString motivo;
    if (!chiave.post(&motivo)) {
        chiave.cancel();
        return Fallisci(errore, motivo);
    }
    return true;
}

} // namespace

bool LeggiCredenzialiFTP(const QString& cartella, CredenzialiFTP* credenziali, QString* errore,
                         const QString& fileChiave)
{
    *credenziali = {};
    tables::Table chiave;
    if (!ApriChiave(chiave, cartella, errore))
        return false;
    credenziali->Sito = chiave.fieldByName(kSITO).asString().trimmed();
    credenziali->NomeUtente = chiave.fieldByName(kUSERNAME).asString().trimmed();
    const QString memorizzata = chiave.fieldByName(kPASSWORD).asString();
    if (LeggiPassword(memorizzata, &credenziali->Password, fileChiave) == FormaPassword::Chiara) {
        // A clear value never stays on disk once read.
        QString protetta;
        if (ProteggiPassword(credenziali->Password, &protetta, errore, fileChiave))
            Scrivi(chiave, [&] { chiave.fieldByName(kPASSWORD).setString(protetta); }, errore);
    }
    return true;
}

bool MemorizzaCredenzialiFTP(const QString& cartella, const CredenzialiFTP& credenziali, bool memorizza,
                             QString* errore, const QString& fileChiave)
{
    QString protetta;
    if (memorizza && !ProteggiPassword(credenziali.Password, &protetta, errore, fileChiave))
        return false;
    tables::Table chiave;
    if (!ApriChiave(chiave, cartella, errore))
        return false;
    return Scrivi(
        chiave,
        [&] {
            if (memorizza) {
                chiave.fieldByName(kSITO).setString(credenziali.Sito);
                chiave.fieldByName(kUSERNAME).setString(credenziali.NomeUtente);
            }
            chiave.fieldByName(kPASSWORD).setString(protetta);
        },
        errore);
}
