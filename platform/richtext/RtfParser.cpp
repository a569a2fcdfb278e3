#include "RtfParser.h"

#include "Cp1252.h"

#include <algorithm>

namespace richtext::rtf {

namespace {

// Real documents nest a few dozen groups; a thousand means garbage, and the
// bound keeps the state stack small.
constexpr size_t kMaxDepth = 1000;
// The text around an old-style number is a few characters ("(", ".").
constexpr int kMaxOldListText = 16;

} // namespace

void appendHexDigits(QByteArray& out, int& nibble, const QString& digits)
{
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int v = -1;
        if (u >= '0' && u <= '9')
            v = u - '0';
        else if (u >= 'a' && u <= 'f')
            v = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            v = u - 'A' + 10;
        if (v < 0)
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.append(char(nibble * 16 + v));
            nibble = -1;
        }
    }
}

Parser::Parser(Sink& sink) : m_sink(sink) {}

// What stands inside the root group is the document: what follows its
// closing brace is left unread, and a document that ends with groups still
// open (a file cut short) is closed at its end, as other word processors do.
bool Parser::parse(QByteArrayView input, RtfError& error)
{
    Tokenizer tokenizer(input);
    Token token;
    for (;;) {
        if (!tokenizer.next(token, error)) {
            if (error != RtfError::UnexpectedEof)
                return false;
            error = RtfError::Ok;
            token.type = TokenType::End;
        }
        if (!m_pending.isEmpty() && token.type != TokenType::Hex && token.type != TokenType::Text)
            flushBytes();
        switch (token.type) {
        case TokenType::End:
            while (!m_stack.empty())
                groupClose();
            return true;
        case TokenType::GroupOpen:
            if (!groupOpen(error))
                return false;
            break;
        case TokenType::GroupClose:
            groupClose();
            if (m_stack.empty())
                return true;
            break;
        case TokenType::ControlWord:
            if (token.text == "bin") {
                QByteArrayView data;
                if (token.hasParam && token.param < 0) {
                    error = RtfError::UnexpectedEof;
                    return false;
                }
                // Binary data cut short by the end of the text ends the document.
                if (!tokenizer.binary(token.hasParam ? token.param : 0, data)) {
                    while (!m_stack.empty())
                        groupClose();
                    return true;
                }
                m_skip = 0;
                if (top().dest == Dest::Picture)
                    m_picture.data.append(data.data(), data.size());
                else if (top().dest == Dest::ObjectData)
                    m_object.data.append(data.data(), data.size());
                break;
            }
            controlWord(token);
            break;
        case TokenType::ControlSymbol:
            controlSymbol(token.symbol);
            break;
        case TokenType::Hex:
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            hexByte(token.hex);
            break;
        case TokenType::Text:
            textBytes(token.text);
            break;
        }
    }
}

bool Parser::groupOpen(RtfError& error)
{
    if (m_stack.size() >= kMaxDepth) {
        error = RtfError::TooDeep;
        return false;
    }
    m_skip = 0;
    if (m_stack.empty()) {
        GroupState root;
        root.tables = std::make_shared<Tables>();
        m_stack.push_back(root);
        return true;
    }
    GroupState copy = top();
    copy.opensDest = false;
    copy.star = false;
    m_stack.push_back(std::move(copy));
    return true;
}

void Parser::groupClose()
{
    m_skip = 0;
    if (m_stack.size() == 1) {
        flushNotes(Flow::Body);
        m_sink.finish(Flow::Body, level(), blockFormat(), charFormat());
        for (int i = 0; i < kPageTexts; ++i) {
            flushNotes(flowOf(PageText(i)));
            m_sink.finish(flowOf(PageText(i)), 0, QTextBlockFormat(), QTextCharFormat());
        }
        m_sink.dropUnstartedSection();
    }
    const GroupState closed = std::move(m_stack.back());
    m_stack.pop_back();
    // The tables are shared with the enclosing group (or the name is lost with the root).
    if (closed.dest == Dest::FontTable && !m_fontName.isEmpty() && !m_stack.empty())
        storeFont();
    if (closed.opensDest && !m_stack.empty())
        destinationEnd(closed);
}

void Parser::destinationEnd(const GroupState& closed)
{
    switch (closed.dest) {
    case Dest::Picture:
        // A picture in deleted text is left out with it.
        if (closed.chr.deleted)
            m_picture = Picture();
        else
            pictureEnd();
        break;
    case Dest::Footnote:
        footnoteEnd(closed);
        break;
    case Dest::FieldInst:
        fieldInstructionEnd(closed);
        break;
    case Dest::Object:
        if (closed.chr.deleted)
            m_object = Object();
        else
            objectEnd();
        break;
    case Dest::FieldGroup:
        fieldEnd(closed);
        break;
    case Dest::OldList:
        top().para.oldList = m_lists.oldList(m_oldList);
        break;
    case Dest::Text:
        if (closed.flow != Flow::Body && top().flow != closed.flow) {
            GroupState saved = closed;
            m_stack.push_back(saved);
            flushNotes(closed.flow);
            m_sink.finish(closed.flow, level(), blockFormat(), charFormat());
            m_stack.pop_back();
        }
        break;
    default:
        break;
    }
}

void Parser::controlWord(const Token& token)
{
    const ControlWord* word = findControlWord(token.text);
    GroupState& state = top();
    const bool star = state.star;
    state.star = false;
    if (state.dest == Dest::Object && objectWord(token, word, star))
        return;
    if (!word) {
        // An unknown destination marked with \* is dropped with its content.
        if (star)
            state.dest = Dest::Skip;
        else if (m_skip > 0)
            --m_skip;
        return;
    }
    if (state.dest == Dest::Skip)
        return;
    if (word->kind == Kind::Value && word->kw == Kw::U) {
        if (token.hasParam)
            unicode(token.param);
        return;
    }
    if (m_skip > 0) {
        // A control word in the fallback of \uN counts as one character.
        --m_skip;
        return;
    }
    switch (word->kind) {
    case Kind::Destination:
        destination(*word);
        break;
    case Kind::SkipDest:
        state.dest = Dest::Skip;
        break;
    case Kind::Char:
        text(QString(QChar(word->ch)));
        break;
    default:
        switch (areaOf(word->kw)) {
        case Area::Char:
            if (word->kw == Kw::F && state.dest == Dest::FontTable)
                fontNumber(token.hasParam ? token.param : 0);
            else
                charWord(word->kw, token.hasParam, token.param);
            break;
        case Area::Para:
            paraWord(word->kw, token.hasParam, token.param);
            break;
        case Area::Table:
            tableWord(word->kw, token.hasParam, token.param);
            break;
        case Area::Picture:
            if (state.dest == Dest::Picture)
                pictureWord(word->kw, token.param);
            break;
        case Area::Break:
            breakWord(word->kw);
            break;
        case Area::Page:
            pageWord(word->kw, token.param);
            break;
        case Area::Other:
            settingWord(word->kw, token.hasParam, token.param);
            break;
        }
    }
}

void Parser::settingWord(Kw kw, bool hasParam, int param)
{
    GroupState& state = top();
    switch (kw) {
    case Kw::Uc:
        state.uc = hasParam ? qBound(0, param, 10) : 1;
        break;
    case Kw::Deff:
        state.tables->defaultFont = hasParam ? param : 0;
        ++m_tablesVersion;
        break;
    case Kw::AnsiCpg:
        if (hasParam && param > 0)
            m_documentCodePage = param;
        m_otherCodePages = m_otherCodePages || m_documentCodePage != kCodePageAnsi;
        break;
    case Kw::Pc:
    case Kw::Pca:
    case Kw::Mac:
        m_documentCodePage = kw == Kw::Pc ? 437 : kw == Kw::Pca ? 850 : 10000;
        m_otherCodePages = true;
        break;
    case Kw::FCharset:
    case Kw::Cpg:
        if (state.dest == Dest::FontTable && m_fontNumber >= 0) {
            m_fontCharsetGiven = true;
            const int cp = kw == Kw::Cpg ? qMax(0, param) : codePageOfCharset(param);
            if (cp > 0) {
                state.tables->codePages.insert(m_fontNumber, cp);
                m_otherCodePages = m_otherCodePages || cp != kCodePageAnsi;
            } else
                state.tables->codePages.remove(m_fontNumber);
        }
        break;
    case Kw::List:
    case Kw::ListLevel:
    case Kw::ListId:
    case Kw::LevelNfc:
    case Kw::LevelStartAt:
    case Kw::ListOverride:
    case Kw::Ls:
    case Kw::Ilvl:
        listWord(kw, hasParam ? param : 0);
        break;
    case Kw::PnLvlBody:
    case Kw::PnLvlBlt:
    case Kw::PnLvlCont:
    case Kw::PnLvl:
    case Kw::PnDec:
    case Kw::PnUcRm:
    case Kw::PnLcRm:
    case Kw::PnUcLtr:
    case Kw::PnLcLtr:
    case Kw::PnStart:
    case Kw::PnF:
        oldListWord(kw, hasParam ? param : 0);
        break;
    case Kw::SectD:
    case Kw::SbkPage:
    case Kw::SbkNone:
        m_sink.setSectionStartsPage(kw != Kw::SbkNone);
        break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (state.dest == Dest::ColorTable) {
            (kw == Kw::Red ? m_red : kw == Kw::Green ? m_green : m_blue) = qBound(0, param, 255);
            m_colorGiven = true;
        }
        break;
    default:
        break;
    }
}

// \fN inside the font table: the entry read so far is complete.
void Parser::fontNumber(int number)
{
    storeFont();
    m_fontNumber = number;
}

void Parser::storeFont()
{
    // "Arial CE" is Arial: the script is the charset's, and no such font is installed.
    const QString name = fontFamilyOf(cleanFontName(m_fontName));
    if (m_fontNumber >= 0 && !name.isEmpty()) {
        Tables& tables = *top().tables;
        tables.fonts.insert(m_fontNumber, name);
        // Symbol fonts are often declared without their charset, and
        // Wingdings with Symbol's; one that names another charset (our own
        // writer gives every font \fcharset0) keeps it.
        const int symbol = symbolFontCodePage(name);
        if (symbol && (m_fontCharsetGiven ? tables.codePages.value(m_fontNumber) == kCodePageSymbolCharset
                                          : !tables.codePages.contains(m_fontNumber)))
        {
            tables.codePages.insert(m_fontNumber, symbol);
            m_otherCodePages = true;
        }
    }
    m_fontName.clear();
    m_fontCharsetGiven = false;
    ++m_tablesVersion;
}

void Parser::destination(const ControlWord& word)
{
    GroupState& state = top();
    if (word.kw == Kw::Upr || word.kw == Kw::Ud) {
        // {\upr{ANSI text}{\*\ud{Unicode text}}}: the same words twice; the
        // Unicode ones are read, wherever they stand.
        state.ansiOnly = word.kw == Kw::Upr;
        return;
    }
    if (state.dest == Dest::Footnote) {
        // In a note, the words of a field's result, of a text box and of a
        // list label are the note's; other destinations are read over.
        if (word.kw != Kw::Field && word.kw != Kw::FldRslt && word.kw != Kw::ShpPict && word.kw != Kw::ListText
            && word.kw != Kw::Rtf)
            state.dest = Dest::Skip;
        return;
    }
    if (state.dest == Dest::ShapeProperty && word.kw == Kw::Pict) {
        // the picture of a shape
    } else if (state.dest == Dest::ShapeProperty && word.kw == Kw::ShpPict) {
        // the text box of a drawing object (\dptxbxtext)
        state.dest = Dest::Text;
        return;
    } else if (state.dest == Dest::ShapeProperty && word.kw == Kw::ShapeProperty) {
        return;
    } else if (state.dest == Dest::Object && (word.kw == Kw::ObjClass || word.kw == Kw::ObjData || word.kw == Kw::Result)) {
        // the parts of an embedded object
    } else if (state.dest == Dest::OldList && (word.kw == Kw::PnTxtA || word.kw == Kw::PnTxtB)) {
        // the texts around an old-style number
    } else if (state.dest == Dest::ListTable && word.kw == Kw::ListTable) {
        state.dest = Dest::LevelText; // \leveltext
        state.opensDest = true;
        return;
    } else if (state.dest != Dest::Text && state.dest != Dest::FieldGroup && state.dest != Dest::NestProps
        && word.kw != Kw::Rtf) {
        state.dest = Dest::Skip;
        return;
    }
    switch (word.kw) {
    case Kw::Rtf:
        if (m_stack.size() > 1 && state.dest == Dest::Text) {
            // A whole RTF text pasted inside another: its own tables and formats.
            state.tables = std::make_shared<Tables>(*state.tables);
            state.chr = CharState();
            state.para = ParaState();
            state.uc = 1;
        }
        return;
    case Kw::FontTbl:
        state.dest = Dest::FontTable;
        m_fontNumber = -1;
        m_fontName.clear();
        break;
    case Kw::ColorTbl:
        state.dest = Dest::ColorTable;
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
        break;
    case Kw::Pict:
        state.dest = Dest::Picture;
        m_picture = Picture();
        break;
    case Kw::ShpPict:
        return; // the picture or the text box inside is read as usual
    case Kw::ListTable:
        state.dest = Dest::ListTable;
        break;
    case Kw::ListText:
        m_listTextSeen = true;
        return; // the label is read as text
    case Kw::Pn:
        state.dest = Dest::OldList;
        m_oldList = OldListDef();
        break;
    case Kw::PnTxtA:
    case Kw::PnTxtB:
        if (state.dest != Dest::OldList) {
            state.dest = Dest::Skip;
            return;
        }
        state.dest = Dest::OldListText;
        m_oldListAfter = word.kw == Kw::PnTxtA;
        (m_oldListAfter ? m_oldList.after : m_oldList.before).clear();
        break;
    case Kw::ShapeProperty:
        // A shape's property: its name and value are dropped, a picture in it is read.
        state.dest = Dest::ShapeProperty;
        break;
    case Kw::Object:
        // An object in an object's result is read over: one object at a time.
        if (state.objectResult) {
            state.dest = Dest::Skip;
            return;
        }
        m_object = Object();
        state.dest = Dest::Object;
        break;
    case Kw::ObjClass:
        state.dest = Dest::ObjectClass;
        break;
    case Kw::ObjData:
        state.dest = Dest::ObjectData;
        break;
    case Kw::Result:
        state.dest = Dest::Text;
        state.objectResult = true;
        break;
    case Kw::Field:
        m_fields.push_back(Field());
        state.field = int(m_fields.size()) - 1;
        state.dest = Dest::FieldGroup;
        break;
    case Kw::FldInst:
        state.dest = state.field >= 0 ? Dest::FieldInst : Dest::Skip;
        break;
    case Kw::FldRslt:
        state.dest = Dest::Text;
        if (state.field >= 0 && state.field < int(m_fields.size())) {
            Field& field = m_fields[state.field];
            state.chr.pageField = field.page;
        }
        break;
    case Kw::Header:
    case Kw::Footer:
    case Kw::HeaderLeft:
    case Kw::FooterLeft:
    case Kw::HeaderFirst:
    case Kw::FooterFirst: {
        // One text of each kind in a section; one inside a page text is read over.
        const int bit = 1 << (int(word.kw) - int(Kw::Header));
        if ((m_pageTextsSeen & bit) || state.flow != Flow::Body) {
            state.dest = Dest::Skip;
            return;
        }
        m_pageTextsSeen |= bit;
        state.flow = flowOf(PageText(int(word.kw) - int(Kw::Header)));
        state.dest = Dest::Text;
        state.para = ParaState();
        break;
    }
    case Kw::NestTableProps:
        state.dest = Dest::NestProps;
        break;
    case Kw::Footnote:
        if (state.dest != Dest::Text || state.chr.deleted) {
            state.dest = Dest::Skip;
            return;
        }
        footnoteStart();
        break;
    default:
        state.dest = Dest::Skip;
        break;
    }
    state.opensDest = true;
}

void Parser::controlSymbol(char symbol)
{
    GroupState& state = top();
    if (symbol == '*') {
        state.star = true;
        return;
    }
    state.star = false;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (symbol) {
    case '~':
        text(QString(QChar(0x00A0)));
        break;
    case '-':
        text(QString(QChar(0x00AD)));
        break;
    case '_':
        text(QString(QChar(0x2011)));
        break;
    default:
        break;
    }
}

int Parser::codePage() const
{
    const GroupState& state = m_stack.back();
    const Tables& tables = *state.tables;
    const int font = state.dest == Dest::FontTable ? m_fontNumber
                     : state.chr.font >= 0          ? state.chr.font
                                                    : tables.defaultFont;
    const int cp = tables.codePages.value(font, 0);
    // A symbol font's own name is written in letters, not in its glyphs.
    return cp > 0 && !(isSymbolCodePage(cp) && state.dest == Dest::FontTable) ? cp : m_documentCodePage;
}

void Parser::flushBytes()
{
    const QString s = m_decoder.decode(m_pendingCodePage, m_pending);
    m_pending.clear();
    if (isSymbolCodePage(m_pendingCodePage))
        glyphText(s);
    else
        text(s);
}

// What a symbol font's glyphs stand for. The characters that have their own
// Unicode code are shown in the font around them: the symbol font itself
// draws only its private-use and byte codes. Those stay in it.
void Parser::glyphText(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size()) {
        const auto ownCode = [](QChar c) { return c.unicode() >= 0x100 && (c.unicode() < 0xF000 || c.unicode() > 0xF0FF); };
        const bool own = ownCode(s[start]);
        qsizetype end = start + 1;
        while (end < s.size() && ownCode(s[end]) == own)
            ++end;
        m_glyphsOwnCode = own;
        text(s.sliced(start, end - start));
        m_glyphsOwnCode = false;
        start = end;
    }
}

void Parser::hexByte(unsigned char byte)
{
    const int cp = m_otherCodePages ? codePage() : kCodePageAnsi;
    if (cp == kCodePageAnsi && m_pending.isEmpty()) {
        text(QString(cp1252ToUnicode(byte)));
        return;
    }
    if (!m_pending.isEmpty() && cp != m_pendingCodePage)
        flushBytes();
    m_pendingCodePage = cp;
    m_pending.append(char(byte));
}

void Parser::textBytes(QByteArrayView bytes)
{
    top().star = false;
    qsizetype i = 0;
    while (m_skip > 0 && i < bytes.size()) {
        --m_skip;
        ++i;
    }
    if (i >= bytes.size())
        return;
    if (m_otherCodePages || !m_pending.isEmpty()) {
        const int cp = codePage();
        const bool eightBit = std::any_of(bytes.begin() + i, bytes.end(), [](char c) { return (c & 0x80) != 0; });
        // A trail byte of a two-byte character may be plain ASCII.
        // Every byte of a symbol font's text is a glyph, letters too.
        if ((cp != kCodePageAnsi && eightBit) || cp == kCodePageSymbol || cp == kCodePageWingdings
            || (!m_pending.isEmpty() && cp == m_pendingCodePage)) {
            if (!m_pending.isEmpty() && cp != m_pendingCodePage)
                flushBytes();
            m_pendingCodePage = cp;
            m_pending.append(bytes.sliced(i));
            return;
        }
        if (!m_pending.isEmpty())
            flushBytes();
    }
    QString s(bytes.size() - i, Qt::Uninitialized);
    QChar* out = s.data();
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        *out++ = byte < 0x80 ? QChar(byte) : cp1252ToUnicode(byte);
    }
    text(s);
}

void Parser::unicode(int value)
{
    if (value < 0)
        value += 65536;
    if (value >= 0xF020 && value <= 0xF0FF && currentSymbolFont()) {
        // A symbol font's glyph by its private-use code point.
        glyphText(m_decoder.decode(currentSymbolFont(), QByteArray(1, char(value - 0xF000))));
    } else if (value >= 0 && value <= 0xFFFF && isSymbolCodePage(codePage())) {
        // A character in Unicode, which a symbol font does not draw.
        glyphText(QString(QChar(char16_t(value))));
    } else if (value >= 0 && value <= 0xFFFF) {
        text(QString(QChar(char16_t(value))));
    }
    m_skip = top().uc;
}

int Parser::currentSymbolFont() const
{
    const GroupState& state = m_stack.back();
    const int font = state.chr.font >= 0 ? state.chr.font : state.tables->defaultFont;
    return symbolFontCodePage(state.tables->fonts.value(font));
}

namespace {

// Characters that would break the document's own structure (block and frame
// markers, object characters) or mean nothing in a text.
bool unwanted(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
}

QString withoutUnwanted(const QString& s)
{
    if (std::none_of(s.cbegin(), s.cend(), [](QChar c) { return unwanted(c.unicode()); }))
        return s;
    QString clean;
    for (QChar c : s) {
        if (!unwanted(c.unicode()))
            clean.append(c);
    }
    return clean;
}

} // namespace

void Parser::text(const QString& s)
{
    GroupState& state = top();
    if (state.ansiOnly)
        return;
    if (state.chr.deleted && (state.dest == Dest::Text || state.dest == Dest::NestProps || state.dest == Dest::Footnote))
        return;
    if (state.chr.hidden && state.dest == Dest::Footnote)
        return;
    if (state.chr.hidden && (state.dest == Dest::Text || state.dest == Dest::NestProps)) {
        m_sink.hiddenText(state.flow, withoutUnwanted(s), textFormat());
        return;
    }
    switch (state.dest) {
    case Dest::Footnote:
        m_noteText += withoutUnwanted(s);
        break;
    case Dest::Text:
    case Dest::NestProps:
        m_object.resultShown = m_object.resultShown || state.objectResult;
        if (state.field >= 0 && state.field < int(m_fields.size()))
            m_fields[state.field].hasResult = true;
        m_sink.text(state.flow, withoutUnwanted(s), textFormat());
        break;
    case Dest::FontTable:
        for (QChar c : s) {
            if (c == QLatin1Char(';')) {
                storeFont();
            } else {
                m_fontName.append(c);
            }
        }
        break;
    case Dest::ColorTable:
        for (QChar c : s) {
            if (c != QLatin1Char(';'))
                continue;
            state.tables->colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
            ++m_tablesVersion;
        }
        break;
    case Dest::Picture:
        appendHexDigits(m_picture.data, m_picture.nibble, s);
        break;
    case Dest::ObjectData:
        appendHexDigits(m_object.data, m_object.nibble, s);
        break;
    case Dest::ObjectClass:
        m_object.className += s;
        break;
    case Dest::FieldInst:
        if (state.field >= 0 && state.field < int(m_fields.size()))
            m_fields[state.field].instruction += s;
        break;
    case Dest::LevelText:
        m_lists.appendLevelText(s);
        break;
    case Dest::OldListText: {
        QString& around = m_oldListAfter ? m_oldList.after : m_oldList.before;
        around += withoutUnwanted(s).left(qMax(0, kMaxOldListText - int(around.size())));
        break;
    }
    case Dest::FieldGroup:
    case Dest::Skip:
    case Dest::ShapeProperty:
    case Dest::ListTable:
    case Dest::Object:
    case Dest::OldList:
        break;
    }
}

} // namespace richtext::rtf
