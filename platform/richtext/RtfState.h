#pragma once
// The reader's group state: copied on every '{', dropped on its '}'.

#include "PageField.h"
#include "RichDocument.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace richtext::rtf {

struct CharState {
    int font = -1;  // font number, -1 = the default font
    int size = 24;  // half points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 0 normal, 1 superscript, 2 subscript
    int raise = 0;    // \up (> 0) or \dn (< 0): shown as superscript or subscript
    int foreground = 0; // colour table index, 0 = automatic
    int background = 0;
    PageFieldKind pageField = PageFieldKind::None; // the characters are a page field's
    bool hidden = false; // \v: not shown
    bool deleted = false; // \deleted: a tracked deletion, left out of the text
    bool operator==(const CharState&) const = default;
};

enum class TabKind { Left, Right, Center, Decimal };

struct TabStop {
    int position = 0; // twips
    TabKind kind = TabKind::Left;
    bool operator==(const TabStop&) const = default;
};

struct ParaState {
    int align = 0; // 0 left, 1 right, 2 centre, 3 justified
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \sl: > 0 at least, < 0 exactly, 0 single
    bool lineMultiple = false;
    QList<TabStop> tabs;
    TabKind nextTab = TabKind::Left;
    bool pageBreakBefore = false;
    bool keepNext = false;  // \keepn
    bool keepLines = false; // \keep
    int borderSides = 0;
    int borderWidth = 0;
    int borderSpace = 0;
    bool inTable = false;
    int nesting = 0; // \itap
    int list = 0;    // \ls: the list override the paragraph belongs to
    int listLevel = 0;
    int oldList = 0; // \pn: the numbering of older word processors (ListNumbering::oldList)
    bool operator==(const ParaState&) const = default;
};

// A font name as both reader and writer keep it: no control characters, no
// ';' (it ends a name in the font table), no surrounding blanks.
inline QString cleanFontName(const QString& name)
{
    QString clean;
    for (QChar c : name) {
        if (c.unicode() >= 0x20 && c != QLatin1Char(';'))
            clean.append(c);
    }
    return clean.trimmed();
}

// Font and colour tables; a nested {\rtf ...} fragment gets its own.
struct Tables {
    QMap<int, QString> fonts;
    QList<QColor> colors; // invalid = automatic
    int defaultFont = -1;
    // Code pages of fonts given one by \fcharset or \cpg (see RtfCodePage.h).
    QMap<int, int> codePages;
};

enum class Dest { Text, Skip, FontTable, ColorTable, Picture, FieldGroup, FieldInst, NestProps, Footnote, ShapeProperty, ListTable, LevelText,
                  Object, ObjectClass, ObjectData, OldList, OldListText };
// Where text goes: the body or one of the page texts, in the order of PageText.
enum class Flow { Body, Header, Footer, HeaderLeft, FooterLeft, HeaderFirst, FooterFirst };
constexpr int kFlows = 1 + kPageTexts;
constexpr Flow flowOf(PageText text) { return Flow(int(text) + 1); }
constexpr PageText pageTextOf(Flow flow) { return PageText(int(flow) - 1); }

// What a \brdrw or \brsp applies to.
enum class BorderTarget { None, Paragraph, CellLeft, CellTop, CellRight, CellBottom, Row };

struct GroupState {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    Flow flow = Flow::Body;
    int uc = 1;                 // bytes of fallback after \uN
    bool opensDest = false;     // this group started its destination
    bool star = false;          // \* seen at the start of this group
    BorderTarget border = BorderTarget::None;
    int field = -1;             // index of the field this group belongs to
    bool objectResult = false;  // in the result of an embedded object
    bool ansiOnly = false;      // in \upr: its ANSI text, which its \ud repeats in Unicode
    std::shared_ptr<Tables> tables;
};

} // namespace richtext::rtf
