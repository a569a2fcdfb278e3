#pragma once
// The extended editor: one rich text edited in a window of its own, with
// menus, button bar, ruler and status bar, handed back when the window closes.
//
//   QByteArray risultato;
//   EseguiEditorEsteso(titolo, rtf, cartellaDocumento, false, risultato);
//   if (risultato != NonSalvare)
//       ScriviRTF(tx, risultato, false);
//
// The caller passes its whole text as RTF (SelLength := 0, then RTFSelText).

#include <QByteArray>
#include <QString>

#include <functional>

class TEditorEstesoForm;

// Returned when there is nothing to store: the text did not change, the user
// chose not to save, or the editor could not be shown.
inline const QByteArray NonSalvare = QByteArrayLiteral("{NONSALVARE}");

// Shows the editor modally over the RTF and puts the edited RTF, or
// NonSalvare, into risultato. cartella is the open document's folder, whose
// VARIABILI table fills the free-variables menu; empty when there is none.
void EseguiEditorEsteso(const QString& titolo, const QByteArray& rtf, const QString& cartella, bool solaLettura,
                        QByteArray& risultato);

// The editor that is open, nullptr when none is. The editor's dialogs act on its text control.
inline TEditorEstesoForm* EditorEstesoForm = nullptr;

// Width of the desktop in pixels; tests replace it.
inline std::function<int()> LarghezzaDesktop;
