#pragma once
// One table of the shipped data as its readable source describes it: a JSON
// file (NAME.json) with the fields, the indexes and the rows, the rows either
// inline or in a CSV file beside it.
//
//   {
//     "descrizione": "...",                       (free text, not stored)
//     "campi":  [{"nome": "SIGLA", "tipo": "ftString", "dimensione": 5}, ...],
//     "indici": [{"nome": "", "campi": "IDUNICO", "opzioni": ["primario", "univoco"]},
//                {"nome": "ImportoIndex", "campi": "IMPORTO", "opzioni": ["discendente"]}],
//     "righe":  [{"SIGLA": "OG1", "TESTO": {"file": "testi/og1.rtf"}}, ...]
//            or {"csv": "NAME.csv"}
//   }
//
// Types are the program's names ("ftString" ... "ftGraphic"); "dimensione" is
// the width of a text or the decimals of an amount. Index options: "primario",
// "univoco", "discendente", "ignoramaiuscole". Values: text, whole numbers,
// true/false, amounts as decimal text with a point ("1234.56"), dates as
// "yyyy-MM-dd", null or absent for empty. {"file": path} takes a long text,
// rich text (".rtf") or binary field from a file beside the source; a rich
// text may also be a list of plain paragraphs, written as RTF by the tool. In a CSV
// the first line names the fields, an empty cell is null, and a header
// "CAMPO@file" makes that column's cells file paths. "articoli": ["DESCRIZIONE"]
// names rich-text fields that hold article texts: written as paragraphs, they
// open with the heading the program gives a new article.

#include "tables/FieldDefs.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QVariant>

struct SorgenteTabella {
    QString nome; // table name: the source's base name
    tables::TableDef definizione;
    // One entry per row: the value of each field given, typed for the
    // field (amounts as qint64 hundredths); a null QVariant is empty.
    QList<QList<std::pair<int, QVariant>>> righe;
};

// Reads and checks a source. False with the file and the reason.
bool LeggiSorgenteTabella(const QString& fileJson, SorgenteTabella& sorgente, QString* errore = nullptr);

// A file that a source names, read only from inside the sources' folder
// (`base`): an absolute name or one leading out of it is refused.
bool LeggiFileInterno(const QDir& base, const QString& nome, QByteArray& dati, QString* errore = nullptr);

// The value a source cell gives for a field: `testo` as written in a CSV or
// as a JSON string. Exposed for tests.
bool ConvertiValore(const tables::FieldDef& campo, const QString& testo, QVariant& valore, QString* errore = nullptr);
