#pragma once
// The code pages of RTF text: the document's (\ansicpgN, \pc, \pca, \mac)
// and each font's (\fcharsetN, \cpgN). Bytes written as \'hh or raw are
// characters of the current font's code page.

#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <memory>

class QStringDecoder;

namespace richtext::rtf {

constexpr int kCodePageAnsi = 1252;
// Not a real code page: the Symbol font's own encoding.
constexpr int kCodePageSymbol = 42;

// The code page of a font charset (\fcharsetN); 0 when the charset means
// the document's code page.
int codePageOfCharset(int charset);

// Decodes bytes of any code page; decoders are made once and kept.
class ByteDecoder {
public:
    ByteDecoder();
    ~ByteDecoder();
    // Unknown code pages are read as cp1252.
    QString decode(int codePage, QByteArrayView bytes);
    // True when a byte of the code page may start a two-byte character.
    static bool isDoubleByte(int codePage);

private:
    QMap<int, std::shared_ptr<QStringDecoder>> m_decoders;
};

} // namespace richtext::rtf
