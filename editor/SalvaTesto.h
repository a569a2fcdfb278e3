#pragma once
// Saving the text control's whole text to a file in the format named by the
// file's extension, and starting the external word processor.

#include "richtext/TextControlModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

// The save format chosen by the last three characters of the file name:
// RTF 5, HTM/TML 4, TXT 1, DOC 9, PDF 12, anything else 3 (the word
// processor's own document).
int FormatoSalvataggio(const QString& file);

// The 32-byte header of the word processor's own document.
QByteArray IntestazioneDocumentoQuillet(const richtext::TextControlModel& tx, quint8 byteIntestazione);

// Saves the whole text; the file is replaced only when all of it was written.
// Failures are reported here. With impostaTitolo, an MDI child form gets the
// file name as its caption (not for PDF).
bool SalvaTestoSuFile(const QString& file, quint8 byteIntestazione, QWidget* form, richtext::TextControlModel& tx,
                      bool impostaTitolo);

// The word processor's argument list: the arguments split as a command line
// would be, then the fields file as "/FIELDS:" + file when it exists, or the
// third argument unchanged ("/EF5:..." always unchanged).
QStringList ArgomentiQuillet(const QString& argomenti, const QString& campi);

// Starts the external word processor of the folder with an argument list (no
// shell). Returns a value above 32 on success, 2 when the program is missing,
// 5 when it could not be started.
int AvviaQuillet(const QString& cartella, const QString& argomenti, const QString& campi,
                 const QString& cartellaLavoro);
