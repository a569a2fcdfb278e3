#pragma once
// The library's own message boxes. Tests replace the boxes with a scripted
// answer through ImpostaRispostaMessaggi.

#include <QString>

#include <functional>

enum class TipoMessaggio { Informazione, Avviso, ConfermaSiNo, AvvisoSiNo };

struct MessaggioLibreria {
    TipoMessaggio tipo;
    QString testo;
    QString pulsantePredefinito; // "YES" or "NO" for the two questions
};

// Answers a box in place of the user: true for Yes. An empty function puts
// the real boxes back.
using RispostaMessaggi = std::function<bool(const MessaggioLibreria&)>;
void ImpostaRispostaMessaggi(RispostaMessaggi risposta);

// A "." is added to a text that does not end with ".", "?" or "!".
QString TestoConPunto(const QString& testo);

bool ConfermaSiNo(const QString& testo, const QString& pulsantePredefinito);
void MessaggioInformazione(const QString& testo);
bool AvvisoSiNo(const QString& testo, const QString& pulsantePredefinito);
void MessaggioAvviso(const QString& testo);
