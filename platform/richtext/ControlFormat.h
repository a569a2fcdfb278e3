#pragma once
// Format properties that the text control keeps in the QTextDocument beside
// Qt's own: table ids, paragraph frames, fields and fixed pictures.

#include <QTextFormat>

namespace richtext::control {

enum Property : int {
    TableId = QTextFormat::UserProperty + 0x200, // int, on QTextTableFormat
    FrameStyle,                                  // int bits, on QTextBlockFormat
    FrameLineWidth,                              // twips
    FrameDistance,                               // twips
    FieldId,                                     // int, on the field's characters
    CellTextDistance,                            // twips, on QTextTableCellFormat
    ImageFixedX,                                 // twips, on a fixed QTextImageFormat
    ImageFixedY
};

// One logical pixel of Qt's formats is 15 twips (96 per inch).
constexpr double kTwipsPerPixel = 15.0;
inline double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }
inline int pixelsToTwips(double px) { return int(px * kTwipsPerPixel + (px >= 0 ? 0.5 : -0.5)); }

} // namespace richtext::control
