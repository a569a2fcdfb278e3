#pragma once
// Amounts written out in Italian words, as they appear in contract texts.

#include "Importo.h"

#include <QString>

// "milleduecentotrentaquattro virgola cinquanta centesimi" for 1.234,50.
// Empty for zero, negative amounts and amounts of a thousand billions or more.
QString ImportoInLettere(Importo centesimi);

// A number from 1 to 999 in words; empty outside that range.
QString CentinaiaInLettere(int n);
