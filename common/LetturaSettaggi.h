#pragma once
// Reading the settings from the registry at start-up, and writing back the
// recent-documents list at exit.

class TListaRecenti;

// Fills Settaggi from the registry, showing the error boxes for missing keys;
// with a list, fills it too.
void LeggiSettaggi(TListaRecenti* recenti = nullptr);
// Writes the recent-documents list back when the registry may be written.
// True when it was written.
bool ScriviSettaggiUscita(const TListaRecenti& recenti);
