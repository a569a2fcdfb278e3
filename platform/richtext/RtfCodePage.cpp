#include "RtfCodePage.h"

#include "Cp1252.h"

#include <QStringDecoder>

namespace richtext::rtf {

namespace {

// Names the ICU converters behind QStringDecoder know.
const char* codecName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    // Mac Japanese is Shift-JIS with a few signs of its own; Mac Korean and
    // the Mac Chinese ones are the encodings Windows also knows.
    case 10001: return "Shift_JIS";
    case 10002: return "Big5";
    case 10003: return "windows-949";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10008: return "GBK";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    default: return nullptr;
    }
}

// The Symbol font's bytes that have a character of their own in Unicode text
// (bullets and the like); the others are read as cp1252.
char16_t symbolCharacter(unsigned char byte)
{
    switch (byte) {
    case 0xB7: return 0x2022; // bullet
    case 0xA7: return 0x2663; // club, used as a list mark
    case 0xA8: return 0x2666; // diamond
    case 0xAE: return 0x2192; // arrow right
    case 0xD7: return 0x22C5; // dot operator
    case 0xE0: return 0x25CA; // lozenge
    default: return 0;
    }
}

// Wingdings' bullets, boxes and marks.
char16_t wingdingsCharacter(unsigned char byte)
{
    switch (byte) {
    case 0x4A: return 0x263A; // smiling face
    case 0x6C: return 0x25CF; // black circle
    case 0x6D: return 0x274D; // shadowed white circle
    case 0x6E: return 0x25A0; // black square
    case 0x6F: return 0x25A1; // white square
    case 0x71: return 0x2751; // shadowed white square
    case 0x72: return 0x2752;
    case 0x73: return 0x2B27; // black medium lozenge
    case 0x74: return 0x29EB; // black lozenge
    case 0x75: return 0x25C6; // black diamond
    case 0x76: return 0x2756; // black diamond minus white X
    case 0x77: return 0x2B25; // black medium diamond
    case 0x9E: return 0x00B7; // middle dot
    case 0x9F: return 0x2022; // bullet
    case 0xA1: return 0x25CB; // white circle
    case 0xA7: return 0x25AA; // black small square
    case 0xA8: return 0x25FB; // white medium square
    case 0xD8: return 0x27A2; // arrowhead
    case 0xE8: return 0x2794; // heavy arrow
    case 0xFB: return 0x2717; // ballot X
    case 0xFC: return 0x2713; // check mark
    case 0xFD: return 0x2612; // ballot box with X
    case 0xFE: return 0x2611; // ballot box with check
    default: return 0;
    }
}

} // namespace

int symbolFontCodePage(const QString& fontName)
{
    if (fontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return kCodePageSymbol;
    if (fontName.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0)
        return kCodePageWingdings;
    return 0;
}

QString fontFamilyOf(const QString& fontName)
{
    static const char* const kScripts[] = {" CE", " Cyr", " Greek", " Tur", " Baltic", " (Hebrew)", " (Arabic)",
                                           " (Vietnamese)"};
    for (const char* script : kScripts) {
        const QLatin1String suffix(script);
        if (fontName.size() > suffix.size() && fontName.endsWith(suffix, Qt::CaseInsensitive))
            return fontName.chopped(suffix.size()).trimmed();
    }
    return fontName;
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 2: return kCodePageSymbol;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 85: return 10006;
    case 86: return 10081;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // 0 ANSI, 1 default and the rest: the document's
    }
}

ByteDecoder::ByteDecoder() = default;
ByteDecoder::~ByteDecoder() = default;

QString ByteDecoder::decode(int codePage, QByteArrayView bytes)
{
    QString out;
    if (codePage == kCodePageSymbol || codePage == kCodePageWingdings) {
        // Symbol's other bytes are read as cp1252; Wingdings' keep the
        // private-use code point of their glyph.
        out.reserve(bytes.size());
        for (char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            const char16_t c = codePage == kCodePageSymbol ? symbolCharacter(byte) : wingdingsCharacter(byte);
            out.append(c                                ? QChar(c)
                       : codePage == kCodePageSymbol ? cp1252ToUnicode(byte)
                                                     : QChar(char16_t(0xF000 + byte)));
        }
        return out;
    }
    if (codePage != kCodePageAnsi) {
        auto it = m_decoders.find(codePage);
        if (it == m_decoders.end()) {
            const char* name = codecName(codePage);
            auto decoder = name ? std::make_shared<QStringDecoder>(name) : nullptr;
            it = m_decoders.insert(codePage, decoder && decoder->isValid() ? decoder : nullptr);
        }
        if (QStringDecoder* d = it.value().get()) {
            d->resetState();
            return d->decode(bytes);
        }
    }
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(cp1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

} // namespace richtext::rtf
