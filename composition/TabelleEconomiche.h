#pragma once
// The economic tables that keywords of an article stand for, built in the
// composed text after the article was inserted: "$PROSPETTO-IMPORTI$",
// "$DATI-ECONOMICI$" and "$QUADROECONOMICO$". Each works on the first
// occurrence of its keyword in the whole text.

class ComposizioneDocumento;

void InserisciProspettoImporti(ComposizioneDocumento& c);
void InserisciDatiEconomici(ComposizioneDocumento& c);
void InserisciQuadroEconomico(ComposizioneDocumento& c);
