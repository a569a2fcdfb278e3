#include "RtfTokenizer.h"

#include <limits>

namespace richtext::rtf {

namespace {

// Real control words have at most 32 letters; a longer one is garbage, not
// something to buffer without end.
constexpr int kMaxWordLength = 32;
// Parameters are 32-bit signed numbers; ten digits bound them before they
// overflow.
constexpr int kMaxDigits = 10;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool Tokenizer::next(Token& token, RtfError& error)
{
    token = Token();
    const qsizetype n = m_in.size();
    while (m_pos < n) {
        const char c = m_in[m_pos];
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos;
            continue;
        }
        if (c == '{') {
            ++m_pos;
            token.type = TokenType::GroupOpen;
            return true;
        }
        if (c == '}') {
            ++m_pos;
            token.type = TokenType::GroupClose;
            return true;
        }
        if (c == '\\')
            return controlWord(token, error);
        const qsizetype start = m_pos;
        while (m_pos < n) {
            const char t = m_in[m_pos];
            if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n' || t == '\0')
                break;
            ++m_pos;
        }
        token.type = TokenType::Text;
        token.text = m_in.sliced(start, m_pos - start);
        return true;
    }
    token.type = TokenType::End;
    return true;
}

bool Tokenizer::controlWord(Token& token, RtfError& error)
{
    const qsizetype n = m_in.size();
    ++m_pos; // the backslash
    if (m_pos >= n) {
        error = RtfError::UnexpectedEof;
        return false;
    }
    const char c = m_in[m_pos];
    if (c == '\'') {
        // Programs that wrap their lines at a fixed width may break one
        // inside the two digits: line ends there are read over.
        ++m_pos;
        int value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            while (m_pos < n && (m_in[m_pos] == '\r' || m_in[m_pos] == '\n'))
                ++m_pos;
            if (m_pos >= n) {
                error = RtfError::UnexpectedEof;
                return false;
            }
            const int v = hexValue(m_in[m_pos]);
            if (v < 0) {
                error = RtfError::HexInvalid;
                return false;
            }
            value = value * 16 + v;
            ++m_pos;
        }
        token.type = TokenType::Hex;
        token.hex = static_cast<unsigned char>(value);
        return true;
    }
    if (c == '\\' || c == '{' || c == '}') {
        token.type = TokenType::Text;
        token.text = m_in.sliced(m_pos, 1);
        ++m_pos;
        return true;
    }
    if (c == '\r' || c == '\n') {
        // A backslash before a line end stands for \par.
        ++m_pos;
        token.type = TokenType::ControlWord;
        token.text = "par";
        return true;
    }
    if (!isLetter(c)) {
        ++m_pos;
        token.type = TokenType::ControlSymbol;
        token.symbol = c;
        return true;
    }
    const qsizetype start = m_pos;
    while (m_pos < n && isLetter(m_in[m_pos])) {
        if (m_pos - start >= kMaxWordLength) {
            error = RtfError::BadControlWord;
            return false;
        }
        ++m_pos;
    }
    token.type = TokenType::ControlWord;
    token.text = m_in.sliced(start, m_pos - start);
    if (m_pos < n && (m_in[m_pos] == '-' || isDigit(m_in[m_pos]))) {
        const bool negative = m_in[m_pos] == '-';
        if (negative)
            ++m_pos;
        qint64 value = 0;
        int digits = 0;
        while (m_pos < n && isDigit(m_in[m_pos])) {
            if (++digits > kMaxDigits) {
                error = RtfError::BadControlWord;
                return false;
            }
            value = value * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
            error = RtfError::BadControlWord;
            return false;
        }
        // A lone '-' is no number: keep "\word-" as the word with no parameter.
        token.hasParam = digits > 0;
        token.param = static_cast<int>(value);
    }
    if (m_pos < n && m_in[m_pos] == ' ')
        ++m_pos;
    return true;
}

bool Tokenizer::binary(int n, QByteArrayView& data)
{
    if (n < 0 || n > m_in.size() - m_pos)
        return false;
    data = m_in.sliced(m_pos, n);
    m_pos += n;
    return true;
}

} // namespace richtext::rtf
