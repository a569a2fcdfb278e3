#pragma once
// How long the update check, the FTP space and the support service wait: for
// a connection (an FTP login included) and, once the exchange has begun, for
// the next byte. Each can be changed under the registry key
// "\SOFTWARE\Tessivar\OrviloTarvesi\Rete" of HKEY_LOCAL_MACHINE, in seconds
// from 1 to 3600; a missing or other value keeps the default of 30.

#include "net/Net.h"

#include <QString>

namespace ValoriRete {
inline const QString Chiave = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\Rete");
inline const QString AttesaConnessione = QStringLiteral("AttesaConnessione");
inline const QString AttesaDati = QStringLiteral("AttesaDati");
} // namespace ValoriRete

net::Limits LeggiLimitiRete();
