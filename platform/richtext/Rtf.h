#pragma once
// RTF reading and writing.
//
// The writer is canonical: ASCII only, cp1252 characters as \'hh (lower-case
// hex), others as \uN?, no line break or control word inside a run of one
// format, every paragraph ends with \par and the text ends with "\par }".
// write(read(x)) == x for anything it wrote.

#include "RichDocument.h"

#include <QByteArray>
#include <QString>

class QTextCursor;

namespace richtext {

// UnexpectedEof: binary data of a negative length; TooDeep: groups nested too
// deeply; BadControlWord: a control word or its number too long.
enum class RtfError { Ok, UnexpectedEof, HexInvalid, NotRtf, TooLarge, TooDeep, BadControlWord };

// Reads a whole RTF text into the document, replacing body, footer and page
// setup (the body's undo history is cleared and it is left unmodified). The
// document is what stands inside the root group: what follows it is ignored,
// and groups left open at the end of the text are closed there. On any error
// the document is left unchanged and false is returned.
bool readRtf(const QByteArray& rtf, RichDocument& doc, RtfError* error = nullptr);

// Reads an RTF text and inserts its body at the cursor (replacing the
// cursor's selection) as one undo step; the cursor ends after the inserted
// text. Footer and page setup of the text are ignored; tables too wide for
// the cell they go into, or for `page` when given, are narrowed to fit. On
// error nothing changes.
bool insertRtf(const QByteArray& rtf, QTextCursor& cursor, RtfError* error = nullptr, const PageSetup* page = nullptr);

// Writes the whole document.
QByteArray writeRtf(const RichDocument& doc);

// Writes the part of the body between two positions (a selection), with the
// page setup and without the footer.
QByteArray writeRtfRange(const RichDocument& doc, int from, int to);

QString rtfErrorText(RtfError error);

// Text to splice into RTF (values of keywords, answers, titles): \\, { and }
// escaped, cp1252 characters as \\'hh, others as \\uN?, tabs as \\tab and
// each line break (CR LF, CR or LF) as \\par.
QByteArray rtfEscapeText(const QString& text);

} // namespace richtext
