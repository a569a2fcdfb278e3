/*
 * Opens one key of HKEY_LOCAL_MACHINE when built and reads trimmed string values from it, so that
 * Leggi keeps the caller's default for missing or blank values.
 */
#include "ValoriMacchina.h"

ValoriMacchina::ValoriMacchina(const QString& chiave)
    : m_registro(registry::Hive::LocalMachine, false)
    , m_aperta(m_registro.OpenKey(chiave, false))
{
}

QString ValoriMacchina::Testo(const QString& nome) const
{
    return m_aperta ? m_registro.ReadString(nome).trimmed() : QString();
}

void ValoriMacchina::Leggi(const QString& nome, QString& valore) const
{
    const QString letto = Testo(nome);
    if (!letto.isEmpty())
        valore = letto;
}
