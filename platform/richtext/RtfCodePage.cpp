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

// What the Symbol font's glyphs stand for in Unicode: its letters are Greek,
// its signs mathematical (\'a3 is less-or-equal, m is mu). Bytes not listed
// are the same character as in ASCII, or read as cp1252.
char16_t symbolCharacter(unsigned char byte)
{
    static constexpr struct {
        unsigned char byte;
        char16_t character;
    } kSymbol[] = {
    {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212}, {0x40, 0x2245}, {0x41, 0x0391},
    {0x42, 0x0392}, {0x43, 0x03A7}, {0x44, 0x0394}, {0x45, 0x0395}, {0x46, 0x03A6}, {0x47, 0x0393}, {0x48, 0x0397},
    {0x49, 0x0399}, {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B}, {0x4D, 0x039C}, {0x4E, 0x039D}, {0x4F, 0x039F},
    {0x50, 0x03A0}, {0x51, 0x0398}, {0x52, 0x03A1}, {0x53, 0x03A3}, {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2},
    {0x57, 0x03A9}, {0x58, 0x039E}, {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x60, 0x203E},
    {0x61, 0x03B1}, {0x62, 0x03B2}, {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5}, {0x66, 0x03C6}, {0x67, 0x03B3},
    {0x68, 0x03B7}, {0x69, 0x03B9}, {0x6A, 0x03D5}, {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC}, {0x6E, 0x03BD},
    {0x6F, 0x03BF}, {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3}, {0x74, 0x03C4}, {0x75, 0x03C5},
    {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8}, {0x7A, 0x03B6}, {0x7E, 0x223C}, {0xA0, 0x20AC},
    {0xA1, 0x03D2}, {0xA2, 0x2032}, {0xA3, 0x2264}, {0xA4, 0x2044}, {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663},
    {0xA8, 0x2666}, {0xA9, 0x2665}, {0xAA, 0x2660}, {0xAB, 0x2194}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192},
    {0xAF, 0x2193}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D},
    {0xB6, 0x2202}, {0xB7, 0x2022}, {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026},
    {0xBD, 0x23D0}, {0xBE, 0x23AF}, {0xBF, 0x21B5}, {0xC0, 0x2135}, {0xC1, 0x2111}, {0xC2, 0x211C}, {0xC3, 0x2118},
    {0xC4, 0x2297}, {0xC5, 0x2295}, {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A}, {0xC9, 0x2283}, {0xCA, 0x2287},
    {0xCB, 0x2284}, {0xCC, 0x2282}, {0xCD, 0x2286}, {0xCE, 0x2208}, {0xCF, 0x2209}, {0xD0, 0x2220}, {0xD1, 0x2207},
    {0xD2, 0x00AE}, {0xD3, 0x00A9}, {0xD4, 0x2122}, {0xD5, 0x220F}, {0xD6, 0x221A}, {0xD7, 0x22C5}, {0xD8, 0x00AC},
    {0xD9, 0x2227}, {0xDA, 0x2228}, {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2}, {0xDF, 0x21D3},
    {0xE0, 0x25CA}, {0xE1, 0x2329}, {0xE2, 0x00AE}, {0xE3, 0x00A9}, {0xE4, 0x2122}, {0xE5, 0x2211}, {0xE6, 0x239B},
    {0xE7, 0x239C}, {0xE8, 0x239D}, {0xE9, 0x23A1}, {0xEA, 0x23A2}, {0xEB, 0x23A3}, {0xEC, 0x23A7}, {0xED, 0x23A8},
    {0xEE, 0x23A9}, {0xEF, 0x23AA}, {0xF1, 0x232A}, {0xF2, 0x222B}, {0xF3, 0x2320}, {0xF4, 0x23AE}, {0xF5, 0x2321},
    {0xF6, 0x239E}, {0xF7, 0x239F}, {0xF8, 0x23A0}, {0xF9, 0x23A4}, {0xFA, 0x23A5}, {0xFB, 0x23A6}, {0xFC, 0x23AB},
    {0xFD, 0x23AC}, {0xFE, 0x23AD},
    };
    for (const auto& entry : kSymbol) {
        if (entry.byte == byte)
            return entry.character;
    }
    return 0;
}

// Symbol's bullets and list marks.
bool isSymbolBullet(unsigned char byte)
{
    return byte == 0xB7 || byte == 0xA7 || byte == 0xA8 || byte == 0xAE || byte == 0xD7 || byte == 0xE0;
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
    case 0: return kCodePageAnsi; // ANSI: Western, whatever the document's code page
    case 2: return kCodePageSymbolCharset;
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
    default: return 0; // 1 default and the rest: the document's
    }
}

ByteDecoder::ByteDecoder() = default;
ByteDecoder::~ByteDecoder() = default;

QString ByteDecoder::decode(int codePage, QByteArrayView bytes)
{
    QString out;
    if (isSymbolCodePage(codePage)) {
        // Symbol's other bytes are read as cp1252; Wingdings' keep the
        // private-use code point of their glyph. Of another symbol font only
        // the bullets Symbol has too are known.
        out.reserve(bytes.size());
        for (char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            char16_t c = codePage == kCodePageWingdings ? wingdingsCharacter(byte) : symbolCharacter(byte);
            if (codePage == kCodePageSymbolCharset && !isSymbolBullet(byte))
                c = 0;
            out.append(c                                    ? QChar(c)
                       : codePage == kCodePageWingdings ? QChar(char16_t(0xF000 + byte))
                                                        : cp1252ToUnicode(byte));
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
