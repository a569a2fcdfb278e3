#pragma once
// Conventions shared by everything that reads, writes, lays out or edits a
// RichDocument.
//
// Lengths inside QTextDocument formats (indents, spacing, tab positions, line
// heights, column widths, cell padding and borders, image sizes) are points;
// RTF and PageSetup count twips. 1 point = 20 twips.
//
// A page break is a block whose format has PageBreak_AlwaysBefore.
// A picture is an image character (QTextImageFormat, width and height in
// points) whose name is a document resource holding the original PNG or JPEG
// bytes as a QByteArray (see addPictureResource).
// Table borders and padding live on each cell (QTextTableCellFormat border and
// padding properties, in points; solid lines), as do merges (spans), vertical
// alignment and shading; column widths are the table's column width
// constraints. A cell's format is also its first block's character format, so
// the writer takes no highlight from it.

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace richtext {

constexpr double twipsToPoints(int twips) { return twips / 20.0; }
int pointsToTwips(double points);

// Custom format properties.
enum RichProperty {
    // bool, character format: the characters stand for the current page number.
    PageNumberField = QTextFormat::UserProperty + 1,
    // int, block format: sides with a border line, a mask of BorderSide.
    ParagraphBorderSides,
    // double, block format: border line width in points.
    ParagraphBorderWidth,
    // double, block format: distance between the border and the text in points.
    ParagraphBorderSpace,
};

enum BorderSide { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8 };

enum class PictureKind { None, Png, Jpeg };

// The kind of picture the bytes hold, by their signature.
PictureKind pictureKind(const QByteArray& bytes);

// The resource name for PNG or JPEG bytes (the same bytes always get the same
// name); empty for other data.
QString pictureResourceName(const QByteArray& bytes);

// Stores PNG or JPEG bytes as an image resource of the document and returns
// its name; empty (and nothing stored) for other data.
QString addPictureResource(QTextDocument* doc, const QByteArray& bytes);

} // namespace richtext
