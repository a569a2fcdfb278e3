#pragma once
// Verification, repair and compaction of every table of a document file.

#include <QString>
#include <QStringList>

#include <functional>

class QProgressBar;

// Holds the log of one pass; never shown itself.
class TCompattaDocumentoForm {
public:
    QStringList MemoLOG;
    // Called before the first table (0, count) and after each table is taken up (position, count).
    std::function<void(int posizione, int totale)> Avanzamento;

    // Verifies, repairs when needed and compacts each "*.DAT" directly in
    // the folder, logging each step between the start and end lines. A
    // repair logs how many rows the table listed, kept and lost, and is
    // called a success only when none was lost. A table of the program that
    // cannot be opened at all is rebuilt with the program's layout and the
    // rows that can still be read; any other file that is not one of the
    // engine's tables is logged and left as it is.
    void CompattaCartella(const QString& cartella);
};

// Where the log goes at the end: the read-only text viewer by default.
using MostraLogCompattazione = std::function<void(const QString& caption, const QString& testo)>;

// Asks for a document file, unpacks it, runs the pass, packs the folder back
// into the file (the old one becomes backup 1) and shows the log. The
// progress bar (if any) is hidden and the working folder deleted at the end,
// whatever happened.
void EseguiCompattaDocumento(QProgressBar* barra, const MostraLogCompattazione& mostraLog = {});
