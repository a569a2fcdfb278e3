// Turning the group state into Qt formats, and finished pictures into runs.
#include "RtfParser.h"

#include "RichFormat.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QTextOption>

#include <algorithm>

namespace richtext::rtf {

namespace {

// Pictures larger than this are left out: decoding them would take more
// memory than a text deserves (64 M pixels, 256 MB as 32-bit colour).
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
constexpr int kMaxPictureSide = 32768;
// Twips per pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

} // namespace

const QTextCharFormat& Parser::charFormat()
{
    const GroupState& state = m_stack.back();
    const Tables* tables = state.tables.get();
    if (m_cachedTables == tables && m_cachedVersion == m_tablesVersion && m_cachedChar == state.chr)
        return m_cachedFormat;
    const CharState& c = state.chr;
    QTextCharFormat f;
    const int font = c.font >= 0 ? c.font : tables->defaultFont;
    const auto it = tables->fonts.constFind(font);
    if (it != tables->fonts.constEnd())
        f.setFontFamilies(QStringList{it.value()});
    f.setFontPointSize(c.size / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.vertical == 1 || (c.vertical == 0 && c.raise > 0))
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical == 2 || (c.vertical == 0 && c.raise < 0))
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.foreground > 0 && c.foreground < tables->colors.size() && tables->colors[c.foreground].isValid())
        f.setForeground(tables->colors[c.foreground]);
    if (c.background > 0 && c.background < tables->colors.size() && tables->colors[c.background].isValid())
        f.setBackground(tables->colors[c.background]);
    markPageField(f, c.pageField);
    m_cachedChar = c;
    m_cachedTables = tables;
    m_cachedVersion = m_tablesVersion;
    m_cachedFormat = f;
    return m_cachedFormat;
}

QTextCharFormat Parser::textFormat()
{
    if (!m_glyphsOwnCode)
        return charFormat();
    QTextCharFormat f = charFormat();
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        const Tables& tables = *it->tables;
        const int font = it->chr.font >= 0 ? it->chr.font : tables.defaultFont;
        const QString name = tables.fonts.value(font);
        if (!name.isEmpty() && !symbolFontCodePage(name) && !isSymbolCodePage(tables.codePages.value(font))) {
            f.setFontFamilies(QStringList{name});
            return f;
        }
    }
    f.clearProperty(QTextFormat::FontFamilies);
    f.clearProperty(QTextFormat::FontFamily);
    return f;
}

QTextBlockFormat Parser::blockFormat() const
{
    const ParaState& p = m_stack.back().para;
    if (m_cachedPara && *m_cachedPara == p)
        return m_cachedBlock;
    QTextBlockFormat f;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    f.setAlignment(kAlign[p.align]);
    if (p.leftIndent)
        f.setLeftMargin(twipsToIndent(p.leftIndent));
    if (p.rightIndent)
        f.setRightMargin(twipsToIndent(p.rightIndent));
    if (p.firstIndent)
        f.setTextIndent(twipsToIndent(p.firstIndent));
    if (p.spaceBefore)
        f.setTopMargin(twipsToLength(p.spaceBefore));
    if (p.spaceAfter)
        f.setBottomMargin(twipsToLength(p.spaceAfter));
    if (p.lineSpacing < 0)
        f.setLineHeight(twipsToLength(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    else if (p.lineSpacing > 0 && p.lineMultiple)
        f.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.lineSpacing > 0)
        f.setLineHeight(twipsToLength(p.lineSpacing), QTextBlockFormat::MinimumHeight);
    if (!p.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : p.tabs) {
            QTextOption::Tab tab;
            tab.position = twipsToTabPosition(t.position, p.leftIndent + p.firstIndent);
            switch (t.kind) {
            case TabKind::Left: tab.type = QTextOption::LeftTab; break;
            case TabKind::Right: tab.type = QTextOption::RightTab; break;
            case TabKind::Center: tab.type = QTextOption::CenterTab; break;
            case TabKind::Decimal:
                tab.type = QTextOption::DelimiterTab;
                tab.delimiter = QLatin1Char(',');
                break;
            }
            tabs.append(tab);
        }
        // The layout takes the first stop past the text in the order given.
        std::stable_sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        f.setTabPositions(tabs);
    }
    addHangingIndentStop(f);
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.keepNext)
        f.setProperty(KeepWithNext, true);
    if (p.keepLines)
        f.setProperty(KeepTogether, true);
    if (p.borderSides) {
        f.setProperty(ParagraphBorderSides, p.borderSides);
        f.setProperty(ParagraphBorderWidth, twipsToPoints(p.borderWidth));
        f.setProperty(ParagraphBorderSpace, twipsToPoints(p.borderSpace));
    }
    m_cachedPara = p;
    m_cachedBlock = f;
    return f;
}

void Parser::pictureEnd()
{
    Picture pict = std::move(m_picture);
    m_picture = Picture();
    if (pictureKind(pict.data) == PictureKind::None || (pict.kind != 1 && pict.kind != 2)) {
        if (!otherPicture(pict))
            return;
    }
    const PictureKind kind = pictureKind(pict.data);
    QBuffer buffer(&pict.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind == PictureKind::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
        || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return;
    int w = pict.goalWidth > 0 ? pict.goalWidth : (pict.width > 0 ? pict.width : size.width()) * kTwipsPerPixel;
    int h = pict.goalHeight > 0 ? pict.goalHeight : (pict.height > 0 ? pict.height : size.height()) * kTwipsPerPixel;
    w = qBound(1, int(qint64(w) * pict.scaleX / 100), kMaxTwips);
    h = qBound(1, int(qint64(h) * pict.scaleY / 100), kMaxTwips);
    QTextImageFormat f;
    f.setName(pictureResourceName(pict.data));
    f.setWidth(twipsToLength(w));
    f.setHeight(twipsToLength(h));
    placePicture(f, pict.data);
}

} // namespace richtext::rtf
