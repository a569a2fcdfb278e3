#pragma once
// Reading the settings from the registry at start-up, and writing back the
// recent-documents list at exit.

// Fills Settaggi from the registry, showing the error boxes for missing keys.
void LeggiSettaggi();
// Writes the recent-documents list back when the registry may be written.
void ScriviSettaggiUscita();
