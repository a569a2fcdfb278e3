// Character and paragraph properties of the text control.
#include "TextControlModel.h"

#include "RichFormat.h"

#include <QTextBlock>

#include <algorithm>

namespace richtext {


namespace {

QColor fromBgr(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }
int toBgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

int alignmentCode(Qt::Alignment a)
{
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    if (a & Qt::AlignJustify) return 3;
    return 0;
}

QTextOption::TabType tabTypeOf(int code)
{
    switch (code) {
    case 2: case 5: return QTextOption::RightTab;
    case 3: return QTextOption::CenterTab;
    case 4: return QTextOption::DelimiterTab;
    default: return QTextOption::LeftTab;
    }
}

int tabCodeOf(QTextOption::TabType t)
{
    switch (t) {
    case QTextOption::RightTab: return 2;
    case QTextOption::CenterTab: return 3;
    case QTextOption::DelimiterTab: return 4;
    default: return 1;
    }
}

} // namespace

TextControlModel::Range TextControlModel::formatRange() const
{
    if (!m_formatSelection)
        return {0, textLength()};
    return {selStart(), selStart() + selLength()};
}

template<class F> int TextControlModel::charTri(F test) const
{
    const Range r = formatRange();
    if (r.from == r.to)
        return test(inputFormat()) ? 1 : 0;
    bool on = false, off = false;
    QTextDocument* doc = current();
    for (QTextBlock b = doc->findBlock(r.from); b.isValid() && b.position() < r.to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.position() + fr.length() <= r.from || fr.position() >= r.to)
                continue;
            (test(fr.charFormat()) ? on : off) = true;
            if (on && off)
                return 2;
        }
    return on ? 1 : 0;
}

void TextControlModel::mergeChar(const QTextCharFormat& f)
{
    const Range r = formatRange();
    if (r.from == r.to) {
        QTextCharFormat p = inputFormat();
        p.merge(f);
        m_pending = p;
        m_pendingAt = m_cur->position();
        return;
    }
    QTextCursor c(current());
    c.setPosition(r.from);
    c.setPosition(r.to, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

void TextControlModel::mergeBlock(const QTextBlockFormat& f)
{
    const Range r = formatRange();
    QTextCursor c(current());
    c.setPosition(r.from);
    c.setPosition(r.to, QTextCursor::KeepAnchor);
    c.mergeBlockFormat(f);
}

QString TextControlModel::fontName() const
{
    const QString first = inputFormat().fontFamilies().toStringList().value(0);
    const QString name = first.isEmpty() ? current()->defaultFont().family() : first;
    const int same = charTri([&](const QTextCharFormat& f) {
        const QString n = f.fontFamilies().toStringList().value(0);
        return (n.isEmpty() ? current()->defaultFont().family() : n) == name;
    });
    return same == 2 ? QString() : name;
}

void TextControlModel::setFontName(const QString& name)
{
    if (name.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeChar(f);
}

int TextControlModel::fontSize() const
{
    auto sizeOf = [&](const QTextCharFormat& f) {
        const double pt = f.fontPointSize();
        return pt > 0 ? int(pt + 0.5) : int(current()->defaultFont().pointSizeF() + 0.5);
    };
    const int size = sizeOf(inputFormat());
    return charTri([&](const QTextCharFormat& f) { return sizeOf(f) == size; }) == 2 ? 0 : size;
}

void TextControlModel::setFontSize(int points)
{
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeChar(f);
}

int TextControlModel::fontBold() const
{
    return charTri([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; });
}

void TextControlModel::setFontBold(int value)
{
    QTextCharFormat f;
    f.setFontWeight(value == 1 ? QFont::Bold : QFont::Normal);
    mergeChar(f);
}

int TextControlModel::fontItalic() const
{
    return charTri([](const QTextCharFormat& f) { return f.fontItalic(); });
}

void TextControlModel::setFontItalic(int value)
{
    QTextCharFormat f;
    f.setFontItalic(value == 1);
    mergeChar(f);
}

int TextControlModel::fontUnderline() const
{
    return charTri([](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void TextControlModel::setFontUnderline(int value)
{
    QTextCharFormat f;
    f.setFontUnderline(value == 1);
    mergeChar(f);
}

int TextControlModel::foreColor() const
{
    auto colorOf = [](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::ForegroundBrush) ? toBgr(f.foreground().color()) : 0;
    };
    const int color = colorOf(inputFormat());
    return charTri([&](const QTextCharFormat& f) { return colorOf(f) == color; }) == 2 ? -1 : color;
}

void TextControlModel::setForeColor(int bgr)
{
    QTextCharFormat f;
    f.setForeground(fromBgr(bgr));
    mergeChar(f);
}

int TextControlModel::textBkColor() const
{
    auto colorOf = [](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush
            ? toBgr(f.background().color())
            : -1;
    };
    const int color = colorOf(inputFormat());
    return charTri([&](const QTextCharFormat& f) { return colorOf(f) == color; }) == 2 ? -1 : color;
}

void TextControlModel::setTextBkColor(int bgr)
{
    QTextCharFormat f;
    if (bgr < 0)
        f.setBackground(Qt::NoBrush);
    else
        f.setBackground(fromBgr(bgr));
    mergeChar(f);
}

int TextControlModel::alignment() const
{
    const Range r = formatRange();
    QTextDocument* doc = current();
    QTextBlock b = doc->findBlock(r.from);
    const int first = alignmentCode(b.blockFormat().alignment());
    for (b = b.next(); b.isValid() && b.position() < r.to; b = b.next())
        if (alignmentCode(b.blockFormat().alignment()) != first)
            return -1;
    return first;
}

void TextControlModel::setAlignment(int value)
{
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute,
                                           Qt::AlignHCenter, Qt::AlignJustify};
    if (value < 0 || value > 3)
        return;
    QTextBlockFormat f;
    f.setAlignment(kAlign[value]);
    mergeBlock(f);
}

int TextControlModel::lineSpacingT() const
{
    const QTextBlockFormat f = current()->findBlock(formatRange().from).blockFormat();
    if (f.lineHeightType() != QTextBlockFormat::FixedHeight)
        return 0;
    return lengthToTwips(f.lineHeight());
}

void TextControlModel::setLineSpacingT(int twips)
{
    QTextBlockFormat f;
    if (twips > 0)
        f.setLineHeight(twipsToLength(twips), QTextBlockFormat::FixedHeight);
    else
        f.setLineHeight(0, QTextBlockFormat::SingleHeight);
    mergeBlock(f);
}

int TextControlModel::tabPos() const
{
    const QTextBlockFormat f = current()->findBlock(formatRange().from).blockFormat();
    const auto tabs = f.tabPositions();
    const int i = m_tabCurrent - 1;
    return i >= 0 && i < tabs.size() ? tabPositionToTwips(tabs.at(i).position, firstLineStartTwips(f)) : 0;
}

int TextControlModel::tabType() const
{
    const auto tabs = current()->findBlock(formatRange().from).blockFormat().tabPositions();
    const int i = m_tabCurrent - 1;
    return i >= 0 && i < tabs.size() ? tabCodeOf(tabs.at(i).type) : 0;
}

namespace {

template<class F> void forBlocks(QTextDocument* doc, int from, int to, F change)
{
    QTextCursor c(doc);
    c.beginEditBlock();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
}

} // namespace

void TextControlModel::setTabPos(int twips)
{
    const int i = m_tabCurrent - 1;
    if (i < 0 || i >= 14)
        return;
    const Range r = formatRange();
    forBlocks(current(), r.from, r.to, [&](QTextBlockFormat& f) {
        auto tabs = f.tabPositions();
        const double position = twipsToTabPosition(twips, firstLineStartTwips(f));
        if (twips <= 0) {
            if (i < tabs.size())
                tabs.removeAt(i);
        } else if (i < tabs.size()) {
            tabs[i].position = position;
        } else {
            tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
        }
        std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        f.setTabPositions(tabs);
    });
}

void TextControlModel::setTabType(int type)
{
    const int i = m_tabCurrent - 1;
    const Range r = formatRange();
    forBlocks(current(), r.from, r.to, [&](QTextBlockFormat& f) {
        auto tabs = f.tabPositions();
        if (i < 0 || i >= tabs.size())
            return;
        tabs[i].type = tabTypeOf(type);
        tabs[i].delimiter = type == 4 ? QChar(QLatin1Char(',')) : QChar();
        f.setTabPositions(tabs);
    });
}

namespace {

// Frame style bits of the control and the border sides they stand for.
constexpr struct {
    int style;
    int side;
} kFrameSides[] = {{1, BorderLeft}, {2, BorderRight}, {4, BorderTop}, {8, BorderBottom}};
constexpr int kFrameBox = 16;

} // namespace

int TextControlModel::frameStyle() const
{
    const int sides = current()->findBlock(formatRange().from).blockFormat().intProperty(ParagraphBorderSides);
    int style = 0;
    for (const auto& fs : kFrameSides)
        if (sides & fs.side)
            style |= fs.style;
    return style;
}

void TextControlModel::setFrameStyle(int style)
{
    int sides = 0;
    for (const auto& fs : kFrameSides)
        if ((style & fs.style) || (style & kFrameBox))
            sides |= fs.side;
    QTextBlockFormat f;
    f.setProperty(ParagraphBorderSides, sides);
    mergeBlock(f);
}

int TextControlModel::frameLineWidth() const
{
    return pointsToTwips(current()->findBlock(formatRange().from).blockFormat().doubleProperty(ParagraphBorderWidth));
}

void TextControlModel::setFrameLineWidth(int twips)
{
    QTextBlockFormat f;
    f.setProperty(ParagraphBorderWidth, twipsToPoints(twips));
    mergeBlock(f);
}

int TextControlModel::frameDistance() const
{
    return pointsToTwips(current()->findBlock(formatRange().from).blockFormat().doubleProperty(ParagraphBorderSpace));
}

void TextControlModel::setFrameDistance(int twips)
{
    QTextBlockFormat f;
    f.setProperty(ParagraphBorderSpace, twipsToPoints(twips));
    mergeBlock(f);
}

} // namespace richtext
