#pragma once
// The program's own clipboard of article subtrees (ClipboardArgomenti) and
// the texts given to a new article and a new chapter. The document window and
// the base-template editor both write and read it.
//
//   "COPIAARGOMENTOINDICECAP" CR LF
//   <source: a document's working folder, or a template table's name> CR LF
//   <IDUNICO> CR LF   (one line per row: the start row, then its subtree)

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline const QString kMarcaAppuntiArgomenti = QStringLiteral("COPIAARGOMENTOINDICECAP");

// The clipboard text for the rows of ids (decimal texts) copied from sorgente.
QString TestoAppuntiArgomenti(const QString& sorgente, const QStringList& ids);

struct AppuntiArgomenti {
    QString sorgente;
    QList<int> ids; // lines that are not whole numbers are left out
};
// False when the text does not start with the program's marker.
bool LeggiAppuntiArgomenti(const QString& testo, AppuntiArgomenti& appunti);

// The RTF text of a new article below a chapter: its number and title
// centred in bold, an empty line and the empty paragraph its text starts in.
const QByteArray& TestoNuovoArgomento();
// The RTF text of a new chapter: "CAPITOLO" with its number and its title
// centred in bold, then the empty paragraph its own text starts in.
const QByteArray& TestoNuovoCapitolo();
