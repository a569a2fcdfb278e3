#include "LetturaSettaggi.h"

// Placeholder until the registry lands.
void LeggiSettaggi() {}
void ScriviSettaggiUscita() {}
