#include "RichFormat.h"

#include <QCryptographicHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

// Exported by Qt GUI: the dpi the text layout scales lengths from.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace richtext {

int pointsToTwips(double points)
{
    return static_cast<int>(std::lround(points * 20.0));
}

namespace {

constexpr double kLayoutDpi = 1440.0;

// Twips per length unit: the text layout multiplies lengths by the layout
// dpi over the application's default dpi (the primary screen's).
double twipsPerLength()
{
    const int dpi = qt_defaultDpiY();
    return kLayoutDpi / (dpi > 0 ? dpi : 96);
}

} // namespace

int indentToTwips(double indent) { return static_cast<int>(std::lround(indent)); }

double twipsToLength(int twips) { return twips / twipsPerLength(); }

int lengthToTwips(double length) { return static_cast<int>(std::lround(length * twipsPerLength())); }

int firstLineStartTwips(const QTextBlockFormat& f) { return indentToTwips(f.leftMargin() + f.textIndent()); }

double twipsToTabPosition(int twips, int lineStart) { return twipsToLength(twips - lineStart); }

int tabPositionToTwips(double position, int lineStart) { return lengthToTwips(position) + lineStart; }

void keepTabStops(QTextBlockFormat& f, int oldLineStart)
{
    const int lineStart = firstLineStartTwips(f);
    if (lineStart == oldLineStart || !f.hasProperty(QTextFormat::TabPositions))
        return;
    QList<QTextOption::Tab> tabs = f.tabPositions();
    for (QTextOption::Tab& tab : tabs)
        tab.position = twipsToTabPosition(tabPositionToTwips(tab.position, oldLineStart), lineStart);
    f.setTabPositions(tabs);
}

bool isHangingIndentStop(const QTextBlockFormat& f, const QTextOption::Tab& tab)
{
    return f.textIndent() < 0 && tab.type == QTextOption::LeftTab
        && tabPositionToTwips(tab.position, firstLineStartTwips(f)) == indentToTwips(f.leftMargin());
}

void addHangingIndentStop(QTextBlockFormat& f)
{
    if (f.textIndent() >= 0)
        return;
    QList<QTextOption::Tab> tabs = f.tabPositions();
    const QTextOption::Tab stop(twipsToTabPosition(indentToTwips(f.leftMargin()), firstLineStartTwips(f)),
                                QTextOption::LeftTab);
    if (std::any_of(tabs.begin(), tabs.end(), [&](const QTextOption::Tab& t) { return isHangingIndentStop(f, t); }))
        return;
    tabs.insert(std::upper_bound(tabs.begin(), tabs.end(), stop,
                                 [](const auto& a, const auto& b) { return a.position < b.position; }),
                stop);
    f.setTabPositions(tabs);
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

void copyPictures(const QTextDocument* from, QTextDocument* to)
{
    for (QTextBlock b = to->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            for (const QString& resource :
                 {f.toImageFormat().name(), f.stringProperty(PictureOriginal), f.stringProperty(ObjectData)}) {
                const QUrl name(resource);
                if (!resource.isEmpty())
                    to->addResource(QTextDocument::ImageResource, name, from->resource(QTextDocument::ImageResource, name));
            }
        }
    }
}

QString addPictureResource(QTextDocument* doc, const QByteArray& bytes)
{
    const QString name = pictureResourceName(bytes);
    if (!name.isEmpty())
        doc->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
    return name;
}

namespace {

QTextCharFormat formatAt(const QTextDocument* doc, int position)
{
    const QTextBlock b = doc->findBlock(position);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position))
            return it.fragment().charFormat();
    }
    return {};
}

} // namespace

bool isHiddenText(const QTextCharFormat& format)
{
    return format.objectType() == HiddenTextObject;
}

QTextCharFormat hiddenTextFormat(QTextCharFormat format, const QString& text)
{
    format.setObjectType(HiddenTextObject);
    format.setProperty(HiddenText, text);
    return format;
}

QString visiblePlainText(const QTextDocument* doc)
{
    const QString text = doc->toPlainText();
    if (!text.contains(QChar::ObjectReplacementCharacter))
        return text;
    // Plain text and document count positions alike.
    QString visible;
    visible.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ObjectReplacementCharacter && isHiddenText(formatAt(doc, i)))
            continue;
        visible.append(text[i]);
    }
    return visible;
}

} // namespace richtext
