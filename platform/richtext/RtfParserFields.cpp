// Fields: their result is read as text; the page fields keep their kind, and
// a field that shows no result of its own still shows what it stands for
// (the page number, a symbol).
#include "RtfParser.h"

namespace richtext::rtf {

namespace {

// The words of a field instruction; a word in double quotes may hold blanks.
QStringList instructionWords(const QString& instruction)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        if (instruction[i] == QLatin1Char('"')) {
            end = instruction.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                end = n;
            words.append(instruction.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        while (end < n && !instruction[end].isSpace())
            ++end;
        words.append(instruction.mid(i, end - i));
        i = end;
    }
    return words;
}

} // namespace

// SYMBOL code [\f font] [\a | \u | \j] [\s size] [\h]: the code is a byte of
// the font's encoding (Symbol's own, or the document's), a Unicode code with
// \u, a Shift-JIS code with \j; decimal, or hexadecimal after 0x.
QString Parser::symbolFieldText(const QString& instruction)
{
    const QStringList words = instructionWords(instruction);
    if (words.size() < 2 || words[0].compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return {};
    bool ok = false;
    const QString number = words[1];
    const int code = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? number.mid(2).toInt(&ok, 16)
                                                                                 : number.toInt(&ok, 10);
    if (!ok || code <= 0 || code > 0xFFFF)
        return {};
    QString font;
    QChar set = QLatin1Char('a');
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w.compare(QLatin1String("\\f"), Qt::CaseInsensitive) == 0 && i + 1 < words.size())
            font = words[++i];
        else if (w.compare(QLatin1String("\\s"), Qt::CaseInsensitive) == 0)
            ++i;
        else if (w.size() == 2 && w[0] == QLatin1Char('\\'))
            set = w[1].toLower();
    }
    if (set == QLatin1Char('u') || (code > 0xFF && set != QLatin1Char('j')))
        return QString(QChar(char16_t(code)));
    QByteArray bytes;
    if (code > 0xFF)
        bytes.append(char(code >> 8));
    bytes.append(char(code & 0xFF));
    if (set == QLatin1Char('j'))
        return m_decoder.decode(932, bytes);
    const int symbol = symbolFontCodePage(fontFamilyOf(font.trimmed()));
    return m_decoder.decode(symbol ? symbol : codePage(), bytes);
}

void Parser::fieldInstructionEnd(const GroupState& closed)
{
    if (closed.field < 0 || closed.field >= int(m_fields.size()))
        return;
    Field& field = m_fields[closed.field];
    field.page = pageFieldOfInstruction(field.instruction);
}

void Parser::fieldEnd(const GroupState& closed)
{
    if (closed.field < 0 || closed.field >= int(m_fields.size()))
        return;
    const Field field = m_fields[closed.field];
    m_fields.resize(closed.field);
    if (field.hasResult)
        return;
    // A page field without a shown number still needs a character to stand on.
    const QString shown = field.page != PageFieldKind::None ? QStringLiteral("1") : symbolFieldText(field.instruction);
    if (shown.isEmpty())
        return;
    GroupState state = closed;
    state.chr.pageField = field.page;
    state.dest = Dest::Text;
    std::swap(top(), state);
    glyphText(shown);
    std::swap(top(), state);
}

} // namespace richtext::rtf
