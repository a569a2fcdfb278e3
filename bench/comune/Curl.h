#pragma once
// The curl program as the anchor of a transfer, timed two ways: the whole
// process, its start-up and exit included (at a few megabytes they weigh as
// much as the transfer), and the transfer alone, by curl's own clock
// (-w %{time_total}: from resolving the address to the last byte).

#include <QStringList>

namespace bench {

class Curl {
public:
    // One run of curl -s -f with the arguments, which send the body to a file
    // (-o); false when it failed.
    bool esegui(const QStringList& argomenti);
    // The best of the runs that worked, in milliseconds; -1 before one did.
    double processo() const { return m_processo; }
    double trasferimento() const { return m_trasferimento; }

private:
    double m_processo = -1;
    double m_trasferimento = -1;
};

} // namespace bench
