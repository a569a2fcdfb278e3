#pragma once
// The hourglass cursor for the length of a scope; the previous cursor comes
// back when the scope ends, also by an early return.

class CursoreAttesa {
public:
    CursoreAttesa();
    ~CursoreAttesa();
    CursoreAttesa(const CursoreAttesa&) = delete;
    CursoreAttesa& operator=(const CursoreAttesa&) = delete;

private:
    bool m_attivo = false;
};
