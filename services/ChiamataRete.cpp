#include "ChiamataRete.h"

bool ChiamataRete::Interrompi()
{
    if (!m_inCorso)
        return false;
    m_interrotta = true;
    m_interruttore.request();
    return true;
}

ChiamataRete::Turno::Turno(ChiamataRete& chiamata)
    : m_chiamata(chiamata)
{
    m_chiamata.m_interruttore.reset();
    m_chiamata.m_interrotta = false;
    m_chiamata.m_inCorso = true;
}

ChiamataRete::Turno::~Turno()
{
    m_chiamata.m_inCorso = false;
}
