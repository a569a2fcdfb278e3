#include "RichHtml.h"

#include "RichFormat.h"
#include "TableFit.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace richtext {

namespace {

// Points with at most two decimals: 0.5pt, 56.7pt, 75pt.
QByteArray pt(double twips)
{
    QByteArray n = QByteArray::number(twips / 20.0, 'f', 2);
    while (n.endsWith('0'))
        n.chop(1);
    if (n.endsWith('.'))
        n.chop(1);
    return n + "pt";
}

// Pixels at 96 per inch, for the width attributes that some readers of HTML
// (the office suite's import) take instead of the style.
QByteArray px(int twips) { return QByteArray::number(qRound(twips / 15.0)); }

QByteArray colorText(const QColor& c) { return c.name(QColor::HexRgb).toLatin1(); }

QByteArray escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case 0x2028: out += QLatin1String("<br>"); break;
        default:
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
                out += c;
        }
    }
    return out.toUtf8();
}

class HtmlWriter {
public:
    explicit HtmlWriter(const RichDocument& doc) : m_doc(doc) {}
    QByteArray write();

private:
    void frame(const QTextFrame* frame);
    void table(const QTextTable* table);
    void block(const QTextBlock& block);
    QByteArray charStyle(const QTextCharFormat& f) const;
    void picture(const QTextImageFormat& f);

    const RichDocument& m_doc;
    QByteArray m_out;
};

QByteArray HtmlWriter::write()
{
    const PageSetup& ps = m_doc.page;
    const QTextDocument* body = m_doc.body();
    m_out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
            + escaped(body->metaInformation(QTextDocument::DocumentTitle)) + "</title>\n<style>\n";
    m_out += "@page { size: " + pt(ps.paperWidth) + ' ' + pt(ps.paperHeight) + "; margin: " + pt(ps.marginTop) + ' '
             + pt(ps.marginRight) + ' ' + pt(ps.marginBottom) + ' ' + pt(ps.marginLeft) + "; }\n";
    // Text without a font of its own is in the document's, as on our pages;
    // tables are named too, for readers that do not pass the body's font on.
    const QFont font = body->defaultFont();
    const QByteArray family = "font-family: '" + escaped(font.family()).replace('\'', "") + "'; font-size: "
                              + QByteArray::number(font.pointSizeF() > 0 ? font.pointSizeF() : 12, 'g', 4) + "pt;";
    m_out += "body { margin: 0pt; max-width: " + pt(ps.paperWidth - ps.marginLeft - ps.marginRight) + "; " + family
             + " }\n";
    m_out += "p { margin: 0pt; white-space: pre-wrap; tab-size: 4; }\n";
    m_out += "table { border-collapse: collapse; table-layout: fixed; margin: 0pt; " + family + " }\n";
    m_out += "td { vertical-align: top; overflow-wrap: break-word; }\n";
    m_out += "</style>\n</head>\n<body>\n";
    frame(m_doc.body()->rootFrame());
    m_out += "</body>\n</html>\n";
    return m_out;
}

void HtmlWriter::frame(const QTextFrame* f)
{
    for (QTextFrame::iterator it = f->begin(); !it.atEnd(); ++it) {
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame()))
            table(t);
        else if (it.currentFrame())
            frame(it.currentFrame());
        else
            block(it.currentBlock());
    }
}

void HtmlWriter::table(const QTextTable* t)
{
    const PageSetup& ps = m_doc.page;
    const QList<int> widths = widthsInRoom(t, ps.paperWidth - ps.marginLeft - ps.marginRight);
    int total = 0;
    for (int w : widths)
        total += w;
    // The empty paragraph after the table is written as such: no margin for it here.
    m_out += "<table width=\"" + px(total) + "\" cellspacing=\"0\" cellpadding=\"0\" style=\"width: " + pt(total)
             + ";\">\n<colgroup>";
    for (int w : widths)
        m_out += "<col width=\"" + px(w) + "\" style=\"width: " + pt(w) + ";\">";
    m_out += "</colgroup>\n";
    for (int r = 0; r < t->rows(); ++r) {
        m_out += "<tr>\n";
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            m_out += "<td";
            if (cell.columnSpan() > 1)
                m_out += " colspan=\"" + QByteArray::number(cell.columnSpan()) + '"';
            if (cell.rowSpan() > 1)
                m_out += " rowspan=\"" + QByteArray::number(cell.rowSpan()) + '"';
            int width = 0;
            for (int k = c; k < c + cell.columnSpan() && k < widths.size(); ++k)
                width += widths[k];
            m_out += " width=\"" + px(width) + '"';
            QByteArray style = "width: " + pt(width) + "; ";
            struct Side {
                const char* name;
                QTextFormat::Property width, style, padding;
            };
            static const Side kSides[] = {
                {"top", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopPadding},
                {"right", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightPadding},
                {"bottom", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomPadding},
                {"left", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftPadding},
            };
            for (const Side& s : kSides) {
                const bool drawn = f.hasProperty(s.width) && f.intProperty(s.style) != QTextFrameFormat::BorderStyle_None
                                   && f.doubleProperty(s.width) > 0;
                style += QByteArray("border-") + s.name + ": ";
                style += drawn ? pt(std::max(1, lengthToTwips(f.doubleProperty(s.width)))) + " solid #000000; " : "none; ";
                style += QByteArray("padding-") + s.name + ": " + pt(lengthToTwips(f.doubleProperty(s.padding))) + "; ";
            }
            if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
                style += "vertical-align: middle; ";
            else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
                style += "vertical-align: bottom; ";
            if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                style += "background-color: " + colorText(f.background().color()) + "; ";
            m_out += " style=\"" + style.trimmed() + "\">";
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (const auto* inner = qobject_cast<const QTextTable*>(it.currentFrame()))
                    table(inner);
                else if (!it.currentFrame())
                    block(it.currentBlock());
            }
            m_out += "</td>\n";
        }
        m_out += "</tr>\n";
    }
    m_out += "</table>\n";
}

QByteArray HtmlWriter::charStyle(const QTextCharFormat& f) const
{
    QByteArray style;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        style += "font-family: '" + escaped(families.first()).replace('\'', "") + "'; ";
    if (f.fontPointSize() > 0)
        style += "font-size: " + QByteArray::number(f.fontPointSize(), 'g', 4) + "pt; ";
    if (f.fontWeight() >= QFont::Bold)
        style += "font-weight: bold; ";
    if (f.fontItalic())
        style += "font-style: italic; ";
    if (f.fontUnderline() || f.fontStrikeOut())
        style += QByteArray("text-decoration:") + (f.fontUnderline() ? " underline" : "")
                 + (f.fontStrikeOut() ? " line-through" : "") + "; ";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        style += "vertical-align: super; font-size: smaller; ";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        style += "vertical-align: sub; font-size: smaller; ";
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        style += "color: " + colorText(f.foreground().color()) + "; ";
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        style += "background-color: " + colorText(f.background().color()) + "; ";
    return style.trimmed();
}

void HtmlWriter::picture(const QTextImageFormat& f)
{
    const QByteArray bytes = m_doc.body()->resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray();
    const PictureKind kind = pictureKind(bytes);
    if (kind == PictureKind::None)
        return;
    m_out += QByteArray("<img alt=\"\" src=\"data:") + (kind == PictureKind::Png ? "image/png" : "image/jpeg") + ";base64,"
             + bytes.toBase64() + "\" style=\"width: " + pt(lengthToTwips(f.width())) + "; height: "
             + pt(lengthToTwips(f.height())) + ";\">";
}

void HtmlWriter::block(const QTextBlock& b)
{
    const QTextBlockFormat f = b.blockFormat();
    QByteArray style;
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignJustify)
        style += "text-align: justify; ";
    else if (align & Qt::AlignHCenter)
        style += "text-align: center; ";
    else if (align & Qt::AlignRight)
        style += "text-align: right; ";
    const int left = indentToTwips(f.leftMargin()) + lengthToTwips(f.indent() * m_doc.body()->indentWidth());
    if (left)
        style += "margin-left: " + pt(left) + "; ";
    if (f.rightMargin())
        style += "margin-right: " + pt(indentToTwips(f.rightMargin())) + "; ";
    if (f.textIndent())
        style += "text-indent: " + pt(indentToTwips(f.textIndent())) + "; ";
    if (f.topMargin())
        style += "margin-top: " + pt(lengthToTwips(f.topMargin())) + "; ";
    if (f.bottomMargin())
        style += "margin-bottom: " + pt(lengthToTwips(f.bottomMargin())) + "; ";
    if (f.lineHeightType() == QTextBlockFormat::FixedHeight || f.lineHeightType() == QTextBlockFormat::MinimumHeight)
        style += "line-height: " + pt(lengthToTwips(f.lineHeight())) + "; ";
    else if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        style += "line-height: " + QByteArray::number(f.lineHeight() / 100.0, 'g', 3) + "; ";
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        style += "page-break-before: always; break-before: page; ";
    const int sides = f.intProperty(ParagraphBorderSides);
    if (sides & 15) {
        const QByteArray line = pt(std::max(10, pointsToTwips(f.doubleProperty(ParagraphBorderWidth)))) + " solid #000000; ";
        if (sides & BorderTop) style += "border-top: " + line;
        if (sides & BorderRight) style += "border-right: " + line;
        if (sides & BorderBottom) style += "border-bottom: " + line;
        if (sides & BorderLeft) style += "border-left: " + line;
        style += "padding: " + pt(pointsToTwips(f.doubleProperty(ParagraphBorderSpace))) + "; ";
    }
    m_out += "<p";
    if (!style.isEmpty())
        m_out += " style=\"" + style.trimmed() + '"';
    m_out += '>';
    bool any = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat()) {
            for (int i = 0; i < fragment.length(); ++i)
                picture(cf.toImageFormat());
            any = true;
            continue;
        }
        if (isHiddenText(cf)) {
            // Kept in the page but not shown, as in the PDF.
            for (int i = 0; i < fragment.length(); ++i)
                m_out += "<span style=\"display: none\">" + escaped(cf.stringProperty(HiddenText)) + "</span>";
            continue;
        }
        const QByteArray text = escaped(fragment.text());
        if (text.isEmpty())
            continue;
        const QByteArray cs = charStyle(cf);
        m_out += cs.isEmpty() ? text : "<span style=\"" + cs + "\">" + text + "</span>";
        any = true;
    }
    // An empty paragraph keeps its line, in the height of its mark.
    if (!any) {
        const QByteArray cs = charStyle(b.charFormat());
        m_out += cs.isEmpty() ? QByteArray("<br>") : "<span style=\"" + cs + "\"><br></span>";
    }
    m_out += "</p>\n";
}

} // namespace

QByteArray writeHtml(const RichDocument& doc) { return HtmlWriter(doc).write(); }

} // namespace richtext
