#pragma once
// An article's stored text as every check reads it: RTF read into the text
// control, any other text (UTF-8, as the composition takes it) set as it stands.

#include "richtext/TextControlModel.h"

#include <QByteArray>

// Replaces the control's text with the article's; false, with the control
// emptied, for an empty text or RTF that cannot be read.
bool CaricaTestoArticolo(richtext::TextControlModel& tx, const QByteArray& testo);
