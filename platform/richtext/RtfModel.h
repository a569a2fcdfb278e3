#pragma once
// What the RTF reader makes of a text before anything touches a document:
// paragraphs of formatted runs and tables, for the body and the page texts.

#include "RichDocument.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextFormat>

#include <memory>
#include <vector>

namespace richtext::rtf {

struct Run {
    QTextCharFormat format; // a QTextImageFormat for a picture
    QString text;
};

struct Paragraph {
    QTextBlockFormat format;
    QTextCharFormat markFormat; // the format at the paragraph mark
    QList<Run> runs;
    bool terminated = false;    // ended by \par (or \cell)
};

// Twips; -1 = not given.
enum CellMerge { MergeFirst = 1, Merged = 2, MergeDownFirst = 4, MergedDown = 8 };

struct CellDef {
    int right = 0;
    int merge = 0;  // CellMerge flags
    int valign = 0; // 0 top, 1 centre, 2 bottom
    QColor background;
    int border[4] = {-1, -1, -1, -1};  // left, top, right, bottom
    int padding[4] = {-1, -1, -1, -1}; // left, top, right, bottom
};

struct RowDef {
    QList<CellDef> cells;
    int gap = 0;  // \trgaph: half the space between cells
    int left = 0; // \trleft
    int padding[4] = {-1, -1, -1, -1};
};

struct Table;

// A paragraph, or a table when `table` is set.
struct Item {
    Paragraph paragraph;
    std::shared_ptr<Table> table;
};

struct Cell {
    QList<Item> items;
};

struct Row {
    RowDef def;
    QList<Cell> cells;
};

struct Table {
    QList<Row> rows;
    bool pageBreakBefore = false; // the table starts a page
};

// A section after the first: its own page texts and whether its first page
// has its own.
struct Section {
    QList<Item> pageTexts[kPageTexts]; // by PageText
    bool titlePage = false;
};

struct Model {
    QList<Item> body;
    QList<Item> pageTexts[kPageTexts]; // by PageText, of the first section
    // The later sections, numbered from 1: section n starts at the body's
    // paragraph whose SectionStart property is n.
    std::vector<Section> sections;
    PageSetup page;
    // Picture resources named by the image formats of the runs.
    QMap<QString, QByteArray> pictures;
};

} // namespace richtext::rtf
