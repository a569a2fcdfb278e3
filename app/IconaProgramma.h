#pragma once
// The program's own icon: a sheet of the capitolato with the outline of its
// chapters and articles, on the program's blue. Every window of the program
// (the main window, the document windows, the dialogs) shows it.

#include <QIcon>

// The icon, drawn at the sizes desktops ask for (16 to 256 pixels).
QIcon IconaProgramma();

// Sets it as the application's icon, which every window takes.
void ImpostaIconaProgramma();
