// Pictures: the original PNG or JPEG bytes as hex on one line; a picture an
// embedded object shows inside its object.
#include "RtfWriter.h"

#include "RichFormat.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

namespace richtext::rtf {

namespace {

QByteArray pictureBytes(const QTextDocument* doc, const QString& name)
{
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.userType() == QMetaType::QByteArray && pictureKind(v.toByteArray()) != PictureKind::None)
        return v.toByteArray();
    QImage image;
    if (v.userType() == QMetaType::QImage)
        image = v.value<QImage>();
    else if (v.userType() == QMetaType::QPixmap)
        image = v.value<QPixmap>().toImage();
    else if (v.userType() == QMetaType::QByteArray)
        image.loadFromData(v.toByteArray());
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// A picture kept as it came (a metafile): its own control word and sizes.
bool Writer::originalPicture(const QTextImageFormat& f)
{
    const QByteArray bytes = m_doc->resource(QTextDocument::ImageResource, QUrl(f.stringProperty(PictureOriginal))).toByteArray();
    if (bytes.isEmpty())
        return false;
    const int param = f.intProperty(PictureOriginalParam);
    switch (f.intProperty(PictureOriginalKind)) {
    case MetafileEmf: m_out += "{\\pict\\emfblip"; break;
    case MetafileWmf: m_out += "{\\pict\\wmetafile" + QByteArray::number(param); break;
    case MetafileMac: m_out += "{\\pict\\macpict"; break;
    default: return false;
    }
    m_out += "\\picw" + QByteArray::number(f.intProperty(PictureOriginalWidth));
    m_out += "\\pich" + QByteArray::number(f.intProperty(PictureOriginalHeight));
    m_out += "\\picwgoal" + QByteArray::number(lengthToTwips(f.width()));
    m_out += "\\pichgoal" + QByteArray::number(lengthToTwips(f.height())) + ' ';
    m_out += bytes.toHex();
    m_out += '}';
    return true;
}

// "{\object<its words>{\*\objclass ...}{\*\objdata ...}{\result " in front
// of the picture; false (nothing written) when its data is gone.
bool Writer::objectStart(const QTextImageFormat& f)
{
    const QByteArray data = m_doc->resource(QTextDocument::ImageResource, QUrl(f.stringProperty(ObjectData))).toByteArray();
    if (data.isEmpty())
        return false;
    m_out += "{\\object";
    m_out += f.stringProperty(ObjectWords).toLatin1();
    m_out += "{\\*\\objclass ";
    appendEscaped(m_out, f.stringProperty(ObjectClass));
    m_out += "}{\\*\\objdata ";
    m_out += data.toHex();
    m_out += "}{\\result ";
    return true;
}

void Writer::picture(const QTextCharFormat& format)
{
    const QTextImageFormat f = format.toImageFormat();
    const bool object = f.hasProperty(ObjectData) && objectStart(f);
    picture(f);
    if (object)
        m_out += "}}";
}

void Writer::picture(const QTextImageFormat& f)
{
    if (f.hasProperty(PictureOriginal) && originalPicture(f))
        return;
    QByteArray bytes = pictureBytes(m_doc, f.name());
    if (bytes.isEmpty())
        return;
    const PictureKind kind = pictureKind(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize pixels = QImageReader(&buffer, kind == PictureKind::Png ? "png" : "jpeg").size();
    if (!pixels.isValid())
        return;
    // Without a size the picture shows its pixels as lengths.
    const int w = f.width() > 0 ? lengthToTwips(f.width()) : lengthToTwips(pixels.width());
    const int h = f.height() > 0 ? lengthToTwips(f.height()) : lengthToTwips(pixels.height());
    m_out += kind == PictureKind::Png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    m_out += "\\picw" + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height());
    m_out += "\\picwgoal" + QByteArray::number(w) + "\\pichgoal" + QByteArray::number(h) + ' ';
    m_out += bytes.toHex();
    m_out += '}';
}

} // namespace richtext::rtf
