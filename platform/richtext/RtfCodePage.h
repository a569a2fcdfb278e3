#pragma once
// The code pages of RTF text: the document's (\ansicpgN, \pc, \pca, \mac)
// and each font's (\fcharsetN, \cpgN). Bytes written as \'hh or raw are
// characters of the current font's code page. Also the fonts whose name
// stands for a code page: symbol fonts and the script variants of a family.

#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <memory>

class QStringDecoder;

namespace richtext::rtf {

constexpr int kCodePageAnsi = 1252;
// Not real code pages: the Symbol and Wingdings fonts' own encodings, and
// that of another font of the symbol charset (\fcharset2), whose glyphs are
// not known here but for its bullets.
constexpr int kCodePageSymbol = 42;
constexpr int kCodePageWingdings = 43;
constexpr int kCodePageSymbolCharset = 44;

// True for the code pages above.
constexpr bool isSymbolCodePage(int codePage)
{
    return codePage == kCodePageSymbol || codePage == kCodePageWingdings || codePage == kCodePageSymbolCharset;
}

// The code page of a font charset (\fcharsetN): \fcharset0 is cp1252 in a
// document of any code page; 0 when the charset means the document's code
// page (\fcharset1, and a font without \fcharset).
int codePageOfCharset(int charset);

// The encoding of a symbol font by its name (Symbol, Wingdings); 0 for
// other fonts.
int symbolFontCodePage(const QString& fontName);

// The family of a font name that carries the script of a charset, as Windows
// names them ("Times New Roman Cyr", "Arial CE"); other names as they are.
QString fontFamilyOf(const QString& fontName);

// Decodes bytes of any code page; decoders are made once and kept.
class ByteDecoder {
public:
    ByteDecoder();
    ~ByteDecoder();
    // Unknown code pages are read as cp1252.
    QString decode(int codePage, QByteArrayView bytes);

private:
    QMap<int, std::shared_ptr<QStringDecoder>> m_decoders;
};

} // namespace richtext::rtf
