#pragma once
// The count of a reply's bytes against its cap, for the HTTPS calls and the
// FTP listings alike: the write callbacks ask it before they keep a byte.

#include <QtGlobal>

namespace net::detail {

class BodyCap {
public:
    // -1: no cap.
    explicit BodyCap(qint64 cap = -1)
        : m_cap(cap)
    {
    }

    void setCap(qint64 cap) { m_cap = cap; }
    // A new body starts (the next response of a redirect chain).
    void restart() { m_bytes = 0; }
    // Counts the bytes arriving; false once the body passed its cap, and from then on.
    bool admit(qint64 bytes)
    {
        m_bytes += bytes;
        if (m_cap >= 0 && m_bytes > m_cap)
            m_passed = true;
        return !m_passed;
    }
    bool passed() const { return m_passed; }

private:
    qint64 m_cap = -1;
    qint64 m_bytes = 0;
    bool m_passed = false;
};

} // namespace net::detail
