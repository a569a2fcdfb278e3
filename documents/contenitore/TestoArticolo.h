#pragma once
// An article's stored text as every check reads it: RTF read into the text
// control, any other text (UTF-8, as the composition takes it) set as it stands.

#include "richtext/TextControlModel.h"

#include <QByteArray>

// Replaces the control's text with the article's; false, with the control
// emptied, for an empty text or RTF that cannot be read.
bool CaricaTestoArticolo(richtext::TextControlModel& tx, const QByteArray& testo);

// The article's plain text, read without laying it out (a check that runs
// over every article of a large document asks only for its characters);
// empty for RTF that cannot be read.
QString TestoSemplice(const QByteArray& testo);
