// Pictures in formats other than PNG and JPEG: bitmaps Qt reads (GIF, BMP,
// device-independent bitmaps) become PNG; metafiles, which nothing here can
// draw, are shown as a placeholder of their size and kept byte for byte, so
// that writing the text back loses nothing.
#include "RtfParser.h"

#include "RichFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QFontMetrics>
#include <QPainter>

namespace richtext::rtf {

namespace {

constexpr int kPlaceholderDpi = 48; // the placeholder's pixels per inch
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
constexpr int kMaxBitmapSide = 16384;

QByteArray toPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A device-independent bitmap (\dibitmap) is a BMP file without its 14-byte
// file header.
QImage dibImage(const QByteArray& dib)
{
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = quint8(dib[0]) | quint8(dib[1]) << 8 | quint8(dib[2]) << 16 | quint32(quint8(dib[3])) << 24;
    const quint16 bits = quint8(dib[14]) | quint8(dib[15]) << 8;
    const quint32 colors = quint8(dib[32]) | quint8(dib[33]) << 8 | quint8(dib[34]) << 16 | quint32(quint8(dib[35])) << 24;
    const quint32 palette = bits <= 8 ? (colors ? colors : 1u << bits) * 4 : 0;
    const quint64 offset = 14 + quint64(headerSize) + palette;
    if (headerSize < 12 || offset > quint64(dib.size()) + 14)
        return {};
    QByteArray file("BM");
    const quint32 size = quint32(dib.size() + 14);
    for (quint32 v : {size, 0u, quint32(offset)})
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

QImage bitmapImage(const QByteArray& data, int kind)
{
    if (kind == MetafileDib)
        return dibImage(data);
    if (data.startsWith("GIF8"))
        return QImage::fromData(data, "GIF");
    if (data.startsWith("BM"))
        return QImage::fromData(data, "BMP");
    return {};
}

QString kindName(int kind)
{
    switch (kind) {
    case MetafileEmf: return QStringLiteral("EMF");
    case MetafileWmf: return QStringLiteral("WMF");
    default: return QStringLiteral("PICT");
    }
}

// \picw and \pich of a metafile are hundredths of a millimetre.
int himetricToTwips(int v) { return int(qint64(v) * 1440 / 2540); }

} // namespace

QByteArray placeholderPicture(const QString& label, int widthTwips, int heightTwips)
{
    const int w = qBound(8, widthTwips * kPlaceholderDpi / 1440, 1024);
    const int h = qBound(8, heightTwips * kPlaceholderDpi / 1440, 1024);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(0, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, 0);
    // The label's words on lines of their own where they must, each as wide as the frame allows.
    QFont font;
    int pixels = qBound(6, h / 4, 14);
    font.setPixelSize(pixels);
    const QStringList words = label.split(QLatin1Char(' '));
    auto widest = [&] {
        int most = 0;
        for (const QString& word : words)
            most = qMax(most, QFontMetrics(font).horizontalAdvance(word));
        return most;
    };
    while (pixels > 6 && widest() > w - 4)
        font.setPixelSize(--pixels);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(2, 0, w - 4, h), Qt::AlignCenter | Qt::TextWordWrap, label);
    p.end();
    return toPng(image);
}

// False when the picture is to be left out.
bool Parser::otherPicture(Picture& pict)
{
    if (pict.data.isEmpty() || pict.data.size() > kMaxPictureBytes)
        return false;
    const QImage bitmap = bitmapImage(pict.data, pict.kind);
    if (!bitmap.isNull()) {
        if (bitmap.width() > kMaxBitmapSide || bitmap.height() > kMaxBitmapSide)
            return false;
        if (pict.kind == MetafileDib && pict.width <= 0) {
            pict.width = bitmap.width();
            pict.height = bitmap.height();
        }
        pict.data = toPng(bitmap);
        pict.kind = 1;
        return !pict.data.isEmpty();
    }
    if (pict.kind < MetafileEmf || pict.kind == MetafileDib)
        return false;
    int w = pict.goalWidth > 0 ? pict.goalWidth : himetricToTwips(pict.width);
    int h = pict.goalHeight > 0 ? pict.goalHeight : himetricToTwips(pict.height);
    if (w <= 0)
        w = 1440;
    if (h <= 0)
        h = 1440;
    w = qBound(1, int(qint64(w) * pict.scaleX / 100), kMaxTwips);
    h = qBound(1, int(qint64(h) * pict.scaleY / 100), kMaxTwips);
    const QByteArray shown = placeholderPicture(QStringLiteral("Immagine %1").arg(kindName(pict.kind)), w, h);
    const QString original = QStringLiteral("richtext-original:%1")
                                 .arg(QString::fromLatin1(QCryptographicHash::hash(pict.data, QCryptographicHash::Sha1).toHex()));
    QTextImageFormat f;
    f.setName(pictureResourceName(shown));
    f.setWidth(twipsToLength(w));
    f.setHeight(twipsToLength(h));
    f.setProperty(PictureOriginal, original);
    f.setProperty(PictureOriginalKind, pict.kind);
    f.setProperty(PictureOriginalParam, pict.blipParam);
    f.setProperty(PictureOriginalWidth, pict.width);
    f.setProperty(PictureOriginalHeight, pict.height);
    m_sink.model().pictures.insert(original, pict.data);
    placePicture(f, shown);
    // Placed here: the caller has nothing more to do.
    return false;
}

} // namespace richtext::rtf
