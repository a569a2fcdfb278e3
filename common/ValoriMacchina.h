#pragma once
// Values an administrator may set under one key of HKEY_LOCAL_MACHINE, each
// read over a default the program supplies: a missing key, a missing value
// or a blank one keeps the default; what is read is trimmed.

#include "registry/Registry.h"

#include <QString>

class ValoriMacchina {
public:
    explicit ValoriMacchina(const QString& chiave);

    // The value `nome`, trimmed; empty when it or the key is missing.
    QString Testo(const QString& nome) const;
    // Replaces valore with Testo(nome) unless that is empty.
    void Leggi(const QString& nome, QString& valore) const;

private:
    registry::Registry m_registro;
    bool m_aperta;
};
