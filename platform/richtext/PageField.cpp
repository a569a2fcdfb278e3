#include "PageField.h"

#include "RichFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QList>

namespace richtext {

PageFieldKind pageFieldKind(const QTextCharFormat& format)
{
    if (format.boolProperty(PageNumberField))
        return PageFieldKind::Number;
    if (format.boolProperty(PageCountField))
        return PageFieldKind::Count;
    return PageFieldKind::None;
}

void markPageField(QTextCharFormat& format, PageFieldKind kind)
{
    format.clearProperty(PageNumberField);
    format.clearProperty(PageCountField);
    if (kind == PageFieldKind::Number)
        format.setProperty(PageNumberField, true);
    else if (kind == PageFieldKind::Count)
        format.setProperty(PageCountField, true);
}

const char* pageFieldInstruction(PageFieldKind kind)
{
    switch (kind) {
    case PageFieldKind::Number: return "PAGE";
    case PageFieldKind::Count: return "NUMPAGES";
    case PageFieldKind::None: break;
    }
    return nullptr;
}

PageFieldKind pageFieldOfInstruction(const QString& instruction)
{
    const QString first = instruction.trimmed().section(QLatin1Char(' '), 0, 0);
    for (PageFieldKind kind : {PageFieldKind::Number, PageFieldKind::Count})
        if (first.compare(QLatin1String(pageFieldInstruction(kind)), Qt::CaseInsensitive) == 0)
            return kind;
    return PageFieldKind::None;
}

bool isPageNumberField(const QTextCharFormat& format) { return pageFieldKind(format) == PageFieldKind::Number; }

void markPageNumberField(QTextCharFormat& format) { markPageField(format, PageFieldKind::Number); }

void unmarkPageNumberField(QTextCharFormat& format) { markPageField(format, PageFieldKind::None); }

void substitutePageFields(QTextDocument* doc, int page, const std::function<int()>& pageCount)
{
    struct Piece {
        int from;
        int length;
        QTextCharFormat format;
        PageFieldKind kind;
    };
    QList<Piece> pieces;
    bool counted = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const PageFieldKind kind = pageFieldKind(f);
            if (kind != PageFieldKind::None)
                pieces.append({it.fragment().position(), it.fragment().length(), f, kind});
            counted = counted || kind == PageFieldKind::Count;
        }
    const int pages = counted ? pageCount() : 0;
    // Back to front, so earlier positions stay valid.
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        QTextCursor c(doc);
        c.setPosition(it->from);
        c.setPosition(it->from + it->length, QTextCursor::KeepAnchor);
        c.insertText(QString::number(it->kind == PageFieldKind::Count ? pages : page), it->format);
    }
}

} // namespace richtext
