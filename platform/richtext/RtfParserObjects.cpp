// Embedded objects ({\object ... {\result ...}}): a sheet, an equation or a
// drawing of another program. The result, the picture the object shows, is
// read as usual; its first picture carries the object's class, data and own
// words, which the writer puts back around it. An object whose result shows
// nothing is a placeholder of its size.
#include "RtfParser.h"

#include "RichFormat.h"

#include <QCryptographicHash>

namespace richtext::rtf {

namespace {

// An object's data beyond this is left out; its picture still shows.
constexpr qsizetype kMaxObjectBytes = 64 * 1024 * 1024;
// Words of an object of our own are a handful: more is garbage.
constexpr qsizetype kMaxObjectWords = 1024;

} // namespace

bool Parser::objectWord(const Token& token, const ControlWord* word, bool star)
{
    if (star || (word && word->kind == Kind::Destination))
        return false;
    if (!token.text.startsWith("obj") && !token.text.startsWith("rslt"))
        return false;
    if (m_object.words.size() < kMaxObjectWords) {
        m_object.words += QLatin1Char('\\') + QString::fromLatin1(token.text);
        if (token.hasParam)
            m_object.words += QString::number(token.param);
    }
    if (token.text == "objw")
        m_object.width = qBound(0, token.param, kMaxTwips);
    else if (token.text == "objh")
        m_object.height = qBound(0, token.param, kMaxTwips);
    return true;
}

void Parser::attachObject(QTextImageFormat& format, const Object& object)
{
    if (object.data.isEmpty() || object.data.size() > kMaxObjectBytes)
        return;
    const QString name = QStringLiteral("richtext-object:%1")
                             .arg(QString::fromLatin1(QCryptographicHash::hash(object.data, QCryptographicHash::Sha1).toHex()));
    m_sink.model().pictures.insert(name, object.data);
    format.setProperty(ObjectData, name);
    format.setProperty(ObjectClass, object.className.simplified());
    format.setProperty(ObjectWords, object.words);
}

void Parser::placePicture(QTextImageFormat format, const QByteArray& shown)
{
    if (top().objectResult && !m_object.placed) {
        attachObject(format, m_object);
        m_object.placed = true;
    }
    m_sink.picture(top().flow, format, shown);
}

void Parser::objectEnd()
{
    const Object object = std::exchange(m_object, Object());
    if (object.placed || object.resultShown || object.data.isEmpty())
        return;
    // Nothing of it shows: a placeholder of its size carries it.
    const int w = object.width > 0 ? object.width : 1440;
    const int h = object.height > 0 ? object.height : 1440;
    const QString className = object.className.simplified();
    const QByteArray shown = placeholderPicture(
        className.isEmpty() ? QStringLiteral("Oggetto") : QStringLiteral("Oggetto %1").arg(className), w, h);
    QTextImageFormat f;
    f.setName(pictureResourceName(shown));
    f.setWidth(twipsToLength(w));
    f.setHeight(twipsToLength(h));
    attachObject(f, object);
    m_sink.picture(top().flow, f, shown);
}

} // namespace richtext::rtf
