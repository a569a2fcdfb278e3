#pragma once
// Splits RTF bytes into tokens: braces, control words and symbols, hex
// escapes, text and binary data. It knows nothing of what the words mean.

#include "Rtf.h"

#include <QByteArrayView>

namespace richtext::rtf {

enum class TokenType { GroupOpen, GroupClose, ControlWord, ControlSymbol, Hex, Text, End };

struct Token {
    TokenType type = TokenType::End;
    QByteArrayView text; // control word name or a run of text bytes
    bool hasParam = false;
    int param = 0;
    char symbol = 0; // control symbol
    unsigned char hex = 0;
};

class Tokenizer {
public:
    explicit Tokenizer(QByteArrayView input) : m_in(input) {}

    // The next token; false with the error set when the input is malformed.
    bool next(Token& token, RtfError& error);
    // The n bytes of a \binN; false when the input is shorter.
    bool binary(int n, QByteArrayView& data);
    // Bytes not yet read.
    QByteArrayView rest() const { return m_in.sliced(m_pos); }

private:
    bool controlWord(Token& token, RtfError& error);

    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

} // namespace richtext::rtf
