// The header: font and colour tables in order of first use, page setup.
#include "RtfWriter.h"

#include "RtfState.h"

namespace richtext::rtf {

int Writer::fontIndex(const QString& family)
{
    const QString name = cleanFontName(family);
    int i = int(m_fonts.indexOf(name));
    if (i < 0) {
        i = int(m_fonts.size());
        m_fonts.append(name);
    }
    return i;
}

int Writer::colorIndex(const QColor& color)
{
    const QColor rgb = QColor::fromRgb(color.red(), color.green(), color.blue());
    int i = int(m_colors.indexOf(rgb));
    if (i < 0) {
        i = int(m_colors.size());
        m_colors.append(rgb);
    }
    return i + 1; // entry 0 is the automatic colour
}

QByteArray Writer::header(bool withPage) const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, m_fonts[i]);
        out += ";}";
    }
    out += "}{\\colortbl;";
    for (const QColor& c : m_colors) {
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
            + QByteArray::number(c.blue()) + ';';
    }
    out += '}';
    if (withPage) {
        if (m_page.defaultTab != PageSetup().defaultTab)
            out += "\\deftab" + QByteArray::number(m_page.defaultTab);
        out += "\\paperw" + QByteArray::number(m_page.paperWidth) + "\\paperh" + QByteArray::number(m_page.paperHeight)
            + "\\margl" + QByteArray::number(m_page.marginLeft) + "\\margr" + QByteArray::number(m_page.marginRight)
            + "\\margt" + QByteArray::number(m_page.marginTop) + "\\margb" + QByteArray::number(m_page.marginBottom);
        if (m_page.facingPages)
            out += "\\facingp";
        if (m_page.titlePage)
            out += "\\titlepg";
    }
    return out;
}

} // namespace richtext::rtf
