#pragma once
// The network call (or other long work, such as packing files) a window runs:
// one at a time, stopped by the window's "Annulla". While it runs the window keeps off the commands that would start
// another and touches nothing the call uses; it closes once the call ended.

#include "net/Net.h"

class ChiamataRete {
public:
    bool InCorso() const { return m_inCorso; }
    // The switch to put into the call's options.
    const net::Cancel& Interruttore() const { return m_interruttore; }
    // Asks the running call to stop; false when none runs.
    bool Interrompi();
    // The last call was asked to stop.
    bool Interrotta() const { return m_interrotta; }

    // Runs the call (which takes the switch from Interruttore()) as the running one.
    template <typename Funzione>
    auto Esegui(Funzione&& funzione)
    {
        Turno turno(*this);
        return funzione();
    }

    // A call running for the time of the scope.
    class Turno {
    public:
        explicit Turno(ChiamataRete& chiamata);
        ~Turno();
        Turno(const Turno&) = delete;
        Turno& operator=(const Turno&) = delete;

    private:
        ChiamataRete& m_chiamata;
    };

private:
    net::Cancel m_interruttore;
    bool m_inCorso = false;
    bool m_interrotta = false;
};
