#pragma once
// Conventions shared by everything that reads, writes, lays out or edits a
// RichDocument.
//
// RTF and PageSetup count twips. Documents are laid out on the PageLayout
// device (1440 dpi), and the text layout reads the lengths of a format in two
// ways, so every length goes in and out through the functions below:
// - left and right indent and first-line indent are device units: twips
//   (twipsToIndent / indentToTwips);
// - every other length (space before and after, line heights, tab positions,
//   table column widths, cell padding and borders, picture sizes) is scaled by
//   the device dpi over the default dpi of the application: "lengths"
//   (twipsToLength / lengthToTwips);
// - tab positions are also counted from where the first line starts, while
//   RTF counts them from the left margin (twipsToTabPosition /
//   tabPositionToTwips).
// Our own properties (paragraph border width and space) are points.
//
// A page break is a block whose format has PageBreak_AlwaysBefore.
// PageBreak_AlwaysAfter is the layout's own: it is set and cleared on the
// paragraph or table before one that keep-with-next moves to the next page
// (see PageKeeps.h), and is never written.
// A picture is an image character (QTextImageFormat, width and height are
// lengths) whose name is a document resource holding the original PNG or JPEG
// bytes as a QByteArray (see addPictureResource).
// Table borders and padding live on each cell (QTextTableCellFormat border and
// padding properties, lengths; solid lines), as do merges (spans), vertical
// alignment and shading; column widths are the table's column width
// constraints. A cell's format is also its first block's character format, so
// the writer takes no highlight from it.

#include <QByteArray>
#include <QString>
#include <QTextFormat>
#include <QTextOption>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace richtext {

constexpr double twipsToPoints(int twips) { return twips / 20.0; }
int pointsToTwips(double points);

// Left, right and first-line indent.
constexpr double twipsToIndent(int twips) { return twips; }
int indentToTwips(double indent);

// Space before/after, line heights, column widths, cell padding and borders,
// picture width and height.
double twipsToLength(int twips);
int lengthToTwips(double length);

// Where the first line of a block starts, in twips from the left margin.
int firstLineStartTwips(const QTextBlockFormat& f);
// A tab stop at `twips` from the left margin, for a block whose first line
// starts at `lineStart` twips.
double twipsToTabPosition(int twips, int lineStart);
int tabPositionToTwips(double position, int lineStart);
// After the indents of `f` changed from a first line starting at
// `oldLineStart`: moves its tab positions so the stops stay where they were.
void keepTabStops(QTextBlockFormat& f, int oldLineStart);
// A paragraph whose first line starts left of its indent (a hanging indent,
// "1.<tab>text") has a tab stop at the indent, set or not, as word
// processors lay it out: the reader adds it where it is not set, the writer
// leaves it out as implied.
void addHangingIndentStop(QTextBlockFormat& f);
bool isHangingIndentStop(const QTextBlockFormat& f, const QTextOption::Tab& tab);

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
    // Image format of a picture the layout cannot draw (a metafile): the
    // image shown is a placeholder, the original is kept to be written back.
    // QString: resource name of the original bytes.
    PictureOriginal,
    // int: its MetafileKind; int: the number of its control word (\wmetafile8);
    // int, int: its \picw and \pich as they were given.
    PictureOriginalKind,
    PictureOriginalParam,
    PictureOriginalWidth,
    PictureOriginalHeight,
    // QString, on a hidden-text object: the text it stands for.
    HiddenText,
    // Image format of the picture an embedded object shows (a sheet, an
    // equation or a drawing of another program): the object is kept to be
    // written back around the picture. QString: resource name of its data;
    // QString: its class; QString: its own control words as they were read
    // (\objemb\objw2000...).
    ObjectData,
    ObjectClass,
    ObjectWords,
    // bool, block format: the paragraph stays on the page of the one after it (RTF \keepn).
    KeepWithNext,
    // bool, block format: the paragraph's lines stay on one page (RTF \keep).
    KeepTogether,
    // bool, character format: the characters stand for the document's page count.
    PageCountField,
    // int, block format: the paragraph starts this section of the document
    // (from 1; see RichDocument).
    SectionStart,
};

// Hidden text (RTF \v) is one object character (U+FFFC) of this object type
// per run, carrying the run's text in its HiddenText property and the run's
// formatting in the rest of its character format. The layout has no handler
// for it, so it takes no room and draws nothing; the writer writes it back
// as hidden text.
constexpr int HiddenTextObject = QTextFormat::UserObject + 1;

bool isHiddenText(const QTextCharFormat& format);
// `format` made into the format of a hidden-text object standing for `text`.
QTextCharFormat hiddenTextFormat(QTextCharFormat format, const QString& text);
// The document's plain text as toPlainText() gives it, without the object
// characters of hidden text.
QString visiblePlainText(const QTextDocument* doc);

// Pictures kept as they came; values follow those of the reader's own kinds.
enum MetafileKind { MetafileEmf = 4, MetafileWmf, MetafileMac, MetafileDib };

enum BorderSide { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8 };

enum class PictureKind { None, Png, Jpeg };

// The kind of picture the bytes hold, by their signature.
PictureKind pictureKind(const QByteArray& bytes);

// The resource name for PNG or JPEG bytes (the same bytes always get the same
// name); empty for other data.
QString pictureResourceName(const QByteArray& bytes);

// Copies the picture resources (shown and original bytes, an object's data)
// of the pictures in `to` from `from`.
void copyPictures(const QTextDocument* from, QTextDocument* to);

// Stores PNG or JPEG bytes as an image resource of the document and returns
// its name; empty (and nothing stored) for other data.
QString addPictureResource(QTextDocument* doc, const QByteArray& bytes);

} // namespace richtext
