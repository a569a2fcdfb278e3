#include "Curl.h"

#include "Obiettivi.h"

#include <QProcess>

#include <algorithm>

namespace bench {

namespace {

double PiuBasso(double finora, double nuovo)
{
    return finora < 0 ? nuovo : std::min(finora, nuovo);
}

} // namespace

bool Curl::esegui(const QStringList& argomenti)
{
    QProcess curl;
    bool finito = false;
    const double ms = Millisecondi([&] {
        curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-w"),
                                                       QStringLiteral("\\n%{time_total}")} + argomenti);
        finito = curl.waitForFinished(-1);
    });
    if (!finito || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        return false;
    // The last line of what it wrote: its own time, in seconds.
    bool numero = false;
    const double secondi = curl.readAllStandardOutput().trimmed().split('\n').last().toDouble(&numero);
    if (!numero)
        return false;
    m_processo = PiuBasso(m_processo, ms);
    m_trasferimento = PiuBasso(m_trasferimento, secondi * 1000);
    return true;
}

} // namespace bench
