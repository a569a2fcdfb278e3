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

} // namespace

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 2: return kCodePageSymbol;
    case 77: return 10000;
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

bool ByteDecoder::isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

QString ByteDecoder::decode(int codePage, QByteArrayView bytes)
{
    QString out;
    if (codePage == kCodePageSymbol) {
        out.reserve(bytes.size());
        for (char b : bytes) {
            const char16_t c = symbolCharacter(static_cast<unsigned char>(b));
            out.append(c ? QChar(c) : cp1252ToUnicode(static_cast<unsigned char>(b)));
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
