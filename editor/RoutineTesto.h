#pragma once
// Moving rich text in and out of the text control, inserting text, filling and
// formatting table cells, the usual and the stamp-duty page. They work on the control's
// model, so they also run without a window.
//
// Rich text travels as bytes of RTF beginning with "{\rtf"; anything else is
// plain text (UTF-8 when it comes as bytes).

#include "richtext/TextControlModel.h"

#include <QByteArray>
#include <QString>

// True when the text begins with "{\rtf" (exact case).
bool IsRTF(const QByteArray& testo);
bool IsRTF(const QString& testo);

// The control's whole text as RTF; false (and an empty text) when it refuses.
bool LeggiRTF(const richtext::TextControlModel& tx, QByteArray& testo);
QByteArray LeggiRTF(const richtext::TextControlModel& tx);

// Loads RTF replacing everything or at the selection; does nothing (false)
// unless the text begins with "{\rtf".
bool ScriviRTF(richtext::TextControlModel& tx, const QByteArray& testo, bool allaSelezione);

// Puts the caret at the position (-1: where it is) and inserts the plain text;
// returns the position after it.
int InserisciTesto(richtext::TextControlModel& tx, const QString& testo, int posizione);

// Plain text as InserisciTesto; RTF at the current selection, keeping the
// character format in force before it for what is inserted next.
int InserisciTestoFormattato(richtext::TextControlModel& tx, const QByteArray& testo, int posizione);
int InserisciTestoFormattato(richtext::TextControlModel& tx, const QString& testo, int posizione);

// Width (-1 keeps it) and borders of every row of a column. Border mask bits:
// 1, 2, 4, 8 (15 = all four); 0 and -1 leave the borders alone.
bool FormattaColonnaTabella(richtext::TextControlModel& tx, int tabella, int colonna, int larghezza, int bordi,
                            int spessore);

// Writes a cell (plain text or RTF) with its alignment (-1 keeps it) and borders.
void ScriviCellaTabella(richtext::TextControlModel& tx, int tabella, int riga, int colonna, int allineamento,
                        int bordi, int spessore, const QByteArray& testo);
void ScriviCellaTabella(richtext::TextControlModel& tx, int tabella, int riga, int colonna, int allineamento,
                        int bordi, int spessore, const QString& testo);

// The program's usual page: A4 with margins of 1.6 cm left and right, 2 cm
// at the top and 1.8 cm at the bottom.
void ImpostaPaginaA4(richtext::TextControlModel& tx);
// Page layout for stamp-duty paper.
void ImpostaUsoBollo(richtext::TextControlModel& tx);
