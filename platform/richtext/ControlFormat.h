#pragma once
// Format properties that the text control keeps in the QTextDocument beside
// those of RichFormat.h: table ids, fields, cell text distance and fixed pictures.

#include "RichFormat.h"

#include <QTextFormat>

namespace richtext::control {

enum Property : int {
    TableId = QTextFormat::UserProperty + 0x200, // int, on QTextTableFormat
    FieldId,                                     // int, on the field's characters
    CellTextDistance,                            // twips, on QTextTableCellFormat
    ImageFixedX,      // twips from the left margin, on a fixed picture (which takes no room in the text)
    ImageFixedY,      // twips from the top of the text
    ImageFixedWidth,  // twips
    ImageFixedHeight  // twips
};

} // namespace richtext::control
