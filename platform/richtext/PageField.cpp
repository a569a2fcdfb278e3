#include "PageField.h"

#include "RichFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QList>

namespace richtext {

bool isPageNumberField(const QTextCharFormat& format) { return format.boolProperty(PageNumberField); }

void markPageNumberField(QTextCharFormat& format) { format.setProperty(PageNumberField, true); }

void unmarkPageNumberField(QTextCharFormat& format) { format.clearProperty(PageNumberField); }

void substitutePageNumber(QTextDocument* doc, int page)
{
    struct Piece {
        int from;
        int length;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isPageNumberField(it.fragment().charFormat()))
                pieces.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
    // Back to front, so earlier positions stay valid.
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        QTextCursor c(doc);
        c.setPosition(it->from);
        c.setPosition(it->from + it->length, QTextCursor::KeepAnchor);
        c.insertText(QString::number(page), it->format);
    }
}

} // namespace richtext
