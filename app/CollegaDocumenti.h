#pragma once
// Connects the main window's new, open and save commands to the document
// roads. Called once before the main window is made.

class FinestraDocumenti;
class TMainForm;

void CollegaComandiDocumento();

// The main window as the document roads see it (made on first use, owned by the window).
FinestraDocumenti& FinestraDocumentiDi(TMainForm& form);
