#pragma once
// The readable source of an article tree (a base template or a user
// template): headings, paragraphs and included files, turned into the rows
// of a table in the INDICE layout with each text as RTF.
//
//   @radice CAPITOLATO                 title of the root (IDUNICO 1, PADRE -1)
//   text lines before the first heading are the root's text
//   = CHAPTER TITLE                    a chapter (PADRE 1)
//   == Article title                   an article of the chapter above
//   === Sub-article                    and so on, one "=" per level
//   = QUALITA' DEI MATERIALI {208}     a fixed IDUNICO
//   @saltopagina                       the node above starts on a new page
//   @include comuni/garanzie.albero    the lines of another file (named from the
//                                      folder of this one), here
//   // comment
//
// Paragraphs are separated by blank lines; the lines of one paragraph are
// joined with a blank. A line starting with "- " starts a paragraph of its
// own (a list item); a line starting with "# " is a centred bold heading of
// one line (as on a title page). Ids without a fixed value are given in reading order
// from 2, skipping the fixed ones; ORDINE counts the siblings from 1. Every
// chapter's text starts with "CAPITOLO <number>" and its title, every
// article's with the heading the program gives a new article ("Art.
// <number>" and its title), from the keywords of the node being composed.

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

struct NodoAlbero {
    int id = 0;
    int padre = -1;
    int ordine = 1;
    int livello = 0; // 0 the root, 1 chapters
    QString titolo;
    QStringList paragrafi;
    bool saltoPagina = false;
};

// Reads the tree from `file` (a path below `base`, as are the files it
// includes). False with the file, the line and the reason.
bool LeggiAlbero(const QDir& base, const QString& file, QList<NodoAlbero>& nodi, QString* errore = nullptr);

// The RTF of paragraphs, as the program stores it (empty for none).
QByteArray RtfParagrafi(const QStringList& paragrafi);

// The RTF of an article: the text the program gives a new article (its
// number and title, filled in by the composition), then the paragraphs.
QByteArray RtfArticolo(const QStringList& paragrafi);

// The RTF of a chapter: the text the program gives a new chapter
// ("CAPITOLO" with its number, and its title), then the paragraphs.
QByteArray RtfCapitolo(const QStringList& paragrafi);

// The stored text of a node: the root's paragraphs as written, a chapter's
// after the chapter heading, an article's (any node below a chapter) after
// the article heading.
QByteArray TestoArticolo(const NodoAlbero& nodo);
