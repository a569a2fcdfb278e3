#pragma once
// Puts back, when it goes, the folders, price-list settings and word
// processor that a test pointed elsewhere. A fixture holds it as a member, so
// that the settings come back however the test ends.

#include "Settaggi.h"

#include <QString>

class SettaggiSalvati {
public:
    SettaggiSalvati() = default;
    ~SettaggiSalvati()
    {
        Settaggi::SystemPath = m_sistema;
        Settaggi::ModelliPath = m_modelli;
        Settaggi::TempPath = m_temp;
        Settaggi::ListiniDataPath = m_listini;
        Settaggi::ListiniVersione = m_versione;
        Settaggi::TipoWP = m_tipo;
    }
    SettaggiSalvati(const SettaggiSalvati&) = delete;
    SettaggiSalvati& operator=(const SettaggiSalvati&) = delete;

private:
    QString m_sistema = Settaggi::SystemPath;
    QString m_modelli = Settaggi::ModelliPath;
    QString m_temp = Settaggi::TempPath;
    QString m_listini = Settaggi::ListiniDataPath;
    QString m_versione = Settaggi::ListiniVersione;
    int m_tipo = Settaggi::TipoWP;
};
