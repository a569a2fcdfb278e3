// Paragraph properties, character runs and text escapes.
#include "RtfWriter.h"

#include "Cp1252.h"
#include "PageField.h"
#include "RichFormat.h"
#include "RtfState.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace richtext::rtf {

namespace {

// Appends a control word immediately followed by its decimal value, with no delimiter: ("\\fs",
// 24) gives "\fs24". The backslash of the next control word, or a space the caller adds, ends the
// number.
void number(QByteArray& out, const char* word, int value)
{
    out += word;
    out += QByteArray::number(value);
}

} // namespace

void appendEscaped(QByteArray& out, const QString& text)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x7F) {
            out += char(c);
        } else {
            const int b = unicodeToCp1252(c);
            if (b >= 0) {
                // Two lowercase hex digits, high nibble first. This relies on unicodeToCp1252
                // returning either a negative value or a single byte.
                static const char kHex[] = "0123456789abcdef";
                out += "\\'";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            } else {
                number(out, "\\u", int(int16_t(c)));
                out += '?';
            }
        }
    }
}

// depth is the table nesting level, 0 outside any table. \intbl marks every level, while \itap is
// written only from level 2 up. A top-level block at which sectionStartAt holds gets no \pagebb,
// even when its format asks for a break before it.
void Writer::paragraphProperties(const QTextBlock& b, int depth)
{
    const QTextBlockFormat f = b.blockFormat();
    if (depth >= 1)
        m_out += "\\intbl";
    if (depth >= 2)
        number(m_out, "\\itap", depth);
    if ((f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && !(depth == 0 && sectionStartAt(b)))
        m_out += "\\pagebb";
    if (f.boolProperty(KeepTogether))
        m_out += "\\keep";
    if (f.boolProperty(KeepWithNext))
        m_out += "\\keepn";
    // Only the horizontal bits are considered, with justify checked first, then centre, then
    // right. Left alignment writes nothing.
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignJustify)
        m_out += "\\qj";
    else if (align & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (align & Qt::AlignRight)
        m_out += "\\qr";
    // Zero values are left out, so a block with no margins or spacing adds no words here.
    auto write = [&](const char* word, int twips) {
        if (twips != 0)
            number(m_out, word, twips);
    };
    // Indent steps (the editor's "increase indent") count as left indent.
    const int left = indentToTwips(f.leftMargin()) + lengthToTwips(f.indent() * m_doc->indentWidth());
    write("\\li", left);
    write("\\ri", indentToTwips(f.rightMargin()));
    write("\\fi", indentToTwips(f.textIndent()));
    write("\\sb", lengthToTwips(f.topMargin()));
    write("\\sa", lengthToTwips(f.bottomMargin()));
    // Fixed heights are written as a negative \sl and minimum heights as a positive one, both with
    // \slmult0. A proportional percentage becomes 240ths: 150 gives \sl360\slmult1. Any other
    // height type writes nothing.
    switch (f.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        number(m_out, "\\sl", -lengthToTwips(f.lineHeight()));
        m_out += "\\slmult0";
        break;
    case QTextBlockFormat::MinimumHeight:
        number(m_out, "\\sl", lengthToTwips(f.lineHeight()));
        m_out += "\\slmult0";
        break;
    case QTextBlockFormat::ProportionalHeight:
        number(m_out, "\\sl", qRound(f.lineHeight() * 240.0 / 100.0));
        m_out += "\\slmult1";
        break;
    default:
        break;
    }
    // The low four bits of the property select the sides. Every selected side gets a single line
    // (\brdrs) with the same width, and the same spacing when that spacing is positive.
    const int sides = f.intProperty(ParagraphBorderSides);
    if (sides & 15) {
        const int width = pointsToTwips(f.doubleProperty(ParagraphBorderWidth));
        const int space = pointsToTwips(f.doubleProperty(ParagraphBorderSpace));
        static const struct { int side; const char* word; } kSides[] = {
            {BorderTop, "\\brdrt"}, {BorderLeft, "\\brdrl"}, {BorderBottom, "\\brdrb"}, {BorderRight, "\\brdrr"}};
        for (const auto& s : kSides) {
            if (!(sides & s.side))
                continue;
            m_out += s.word;
            m_out += "\\brdrs";
            number(m_out, "\\brdrw", width);
            if (space > 0)
                number(m_out, "\\brsp", space);
        }
    }
    // Where the first line starts, margin plus first-line indent. Each stop's position is
    // converted to twips together with it.
    const int lineStart = left + indentToTwips(f.textIndent());
    // In order of position, as the reader keeps them.
    QList<QTextOption::Tab> tabs = f.tabPositions();
    // The stable sort keeps stops at equal positions in their stored order. Hanging-indent stops
    // are not written, and left stops get no alignment word before \tx.
    std::stable_sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    for (const QTextOption::Tab& tab : tabs) {
        if (isHangingIndentStop(f, tab))
            continue;
        if (tab.type == QTextOption::RightTab)
            m_out += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            m_out += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            m_out += "\\tqdec";
        number(m_out, "\\tx", tabPositionToTwips(tab.position, lineStart));
    }
}

// Begins with \plain, so every run resets all character properties instead of inheriting them from
// the run before. The result ends without a space; callers add one before the text.
QByteArray Writer::charProperties(const QTextCharFormat& f)
{
    QByteArray out = "\\plain";
    // The first usable name of: the format's families, its family, the document's font.
    QString family = cleanFontName(f.fontFamilies().toStringList().value(0));
    if (family.isEmpty())
        family = cleanFontName(f.stringProperty(QTextFormat::FontFamily));
    if (family.isEmpty())
        family = cleanFontName(m_doc->defaultFont().family());
    if (family.isEmpty())
        family = QStringLiteral("Arial");
    number(out, "\\f", fontIndex(family));
    // \fs counts half-points: 10.5 pt gives \fs21. A size of zero or less falls back to the
    // document's font, then to 12.
    double size = f.fontPointSize();
    if (size <= 0)
        size = m_doc->defaultFont().pointSizeF();
    if (size <= 0)
        size = 12;
    number(out, "\\fs", qRound(size * 2));
    // Any weight from DemiBold up is written as bold.
    if (f.fontWeight() >= QFont::DemiBold)
        out += "\\b";
    if (f.fontItalic())
        out += "\\i";
    if (f.fontUnderline())
        out += "\\ul";
    if (f.fontStrikeOut())
        out += "\\strike";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    // Colours are written only when the brush property is set and is not NoBrush, so an unset
    // colour leaves the reader's default in force.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        number(out, "\\cf", colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        number(out, "\\highlight", colorIndex(f.background().color()));
    return out;
}

// A block of length 1 or less holds only its paragraph separator, so just the mark's properties
// are written. Otherwise the fragments are walked in order. Pictures and hidden text are emitted
// once per character of their fragment. Page fields and super/subscript runs go into groups of
// their own without touching current. Ordinary runs repeat their properties only when these
// change.
void Writer::runs(const QTextBlock& b, bool cellStart)
{
    if (b.length() <= 1) {
        QTextCharFormat mark = b.charFormat();
        // The first block of a cell shares its format with the cell: the cell's shading is no highlight.
        if (cellStart)
            mark.clearProperty(QTextFormat::BackgroundBrush);
        // A paragraph mark in \super is lost by readers that hold superscript
        // text back for a footnote mark, and with it the paragraph break.
        mark.clearProperty(QTextFormat::TextVerticalAlignment);
        m_out += charProperties(mark);
        return;
    }
    // Empty at first, so the first ordinary run always writes its properties.
    QByteArray current; // properties of the run being written
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        const QString s = fragment.text();
        if (f.isImageFormat()) {
            // One picture per character: each image takes one character of the fragment.
            for (int i = 0; i < s.size(); ++i)
                picture(f);
            continue;
        }
        if (isHiddenText(f)) {
            // current is passed along, so consecutive hidden characters with the same format write
            // their properties only once.
            for (int i = 0; i < s.size(); ++i)
                hiddenText(f, current);
            continue;
        }
        const QByteArray props = charProperties(f);
        // A null instruction means the fragment is not a page field. For a page field, the
        // fragment's own text is written as the field's result.
        if (const char* instruction = pageFieldInstruction(pageFieldKind(f))) {
            m_out += "{\\field{\\*\\fldinst ";
            m_out += instruction;
            m_out += "}{\\fldrslt";
            m_out += props;
            m_out += ' ';
            text(s);
            m_out += "}}";
            continue;
        }
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript
            || f.verticalAlignment() == QTextCharFormat::AlignSubScript) {
            // A group of its own: some readers hold superscript text back
            // (it may be a footnote mark) until \nosupersub or the group's
            // end, and lose it, with the rest of the paragraph, on \plain.
            // After the group the run before it is in force again.
            m_out += '{';
            m_out += props;
            m_out += ' ';
            text(s);
            m_out += '}';
            continue;
        }
        // The whole property string is compared byte for byte, so runs that differ in any property
        // get a fresh \plain sequence.
        if (props != current) {
            m_out += props;
            m_out += ' ';
            current = props;
        }
        text(s);
    }
}

// Hidden text as \v runs: "\plain...\v text"; the next visible run starts
// with its own \plain, which ends it.
void Writer::hiddenText(const QTextCharFormat& f, QByteArray& current)
{
    // The copy drops the object type and the hidden-text property so that charProperties sees only
    // the visible formatting, to which \v is then appended.
    QTextCharFormat shown = f;
    shown.clearProperty(QTextFormat::ObjectType);
    shown.clearProperty(HiddenText);
    const QByteArray props = charProperties(shown) + "\\v";
    if (props != current) {
        m_out += props;
        m_out += ' ';
        current = props;
    }
    // The written text is the string stored in the HiddenText property, not the fragment's own
    // character.
    text(f.stringProperty(HiddenText));
}

void Writer::text(const QString& s)
{
    // Everything written as text goes through appendEscaped, which takes care of RTF's special
    // characters and of characters outside ASCII.
    appendEscaped(m_out, s);
}

} // namespace richtext::rtf
