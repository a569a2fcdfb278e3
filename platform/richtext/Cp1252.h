#pragma once
// The Windows Latin-1 code page (cp1252) that RTF bytes and escapes use.

#include <QChar>

namespace richtext {

// The character of a cp1252 byte (unassigned bytes map to the same code point).
QChar cp1252ToUnicode(unsigned char byte);

// The cp1252 byte of a character, or -1 when it has none (ASCII included).
int unicodeToCp1252(char16_t ch);

} // namespace richtext
