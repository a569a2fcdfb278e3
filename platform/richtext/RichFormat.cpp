#include "RichFormat.h"

#include <QCryptographicHash>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace richtext {

int pointsToTwips(double points)
{
    return static_cast<int>(std::lround(points * 20.0));
}

PictureKind pictureKind(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return PictureKind::Jpeg;
    return PictureKind::None;
}

QString pictureResourceName(const QByteArray& bytes)
{
    const PictureKind kind = pictureKind(bytes);
    if (kind == PictureKind::None)
        return {};
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    return QStringLiteral("richtext-picture:%1.%2")
        .arg(QString::fromLatin1(hash), kind == PictureKind::Png ? QStringLiteral("png") : QStringLiteral("jpg"));
}

QString addPictureResource(QTextDocument* doc, const QByteArray& bytes)
{
    const QString name = pictureResourceName(bytes);
    if (!name.isEmpty())
        doc->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
    return name;
}

} // namespace richtext
