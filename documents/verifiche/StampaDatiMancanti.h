#pragma once
// The report "Verifica argomenti": the articles whose texts still hold
// missing-data markers, one entry per title, written as a PDF in TempPath.

#include <QList>
#include <QString>

struct VoceDatiMancanti {
    QString titolo;
    int tipo = 0;  // 1: the article holds plain markers; 0: only described ones
    QString dati;  // "- description" lines, CR LF between them
};

// Reads the folder's INDICE into the in-memory table "TEMP" and returns its
// rows in the order of its index (by title). The table is gone afterwards.
QList<VoceDatiMancanti> RaccogliDatiMancanti(const QString& cartella, QString* errore = nullptr);

// Pulls the markers out of one article's plain text, as the report counts them:
// plain ("#DATI-MANCANTI# ") sets *semplici, described ones
// ("#DATI-MANCANTI#{...}") are returned once each, in order.
QStringList DescrizioniDatiMancanti(QString testo, bool* semplici);

// Lays the entries out on A4 pages and writes the PDF; the file is replaced
// only when everything was written.
bool ScriviReportDatiMancanti(const QList<VoceDatiMancanti>& voci, const QString& file, QString* errore = nullptr);

// The whole report: gathers, writes "Verifica argomenti.PDF" (or the first
// free numbered name) in TempPath and opens it. Returns the file, empty on a failure.
QString EseguiStampaDatiMancanti(const QString& cartella);
