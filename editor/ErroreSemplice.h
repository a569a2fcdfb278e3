#pragma once
// The plain error box: only OK, no sound, the text exactly as given.

#include <QString>

void MessaggioErroreSemplice(const QString& testo);
