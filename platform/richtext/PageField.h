#pragma once
// The page-number field: characters marked as the field show the number of
// the page they are drawn on.

#include <QTextCharFormat>

class QTextDocument;

namespace richtext {

bool isPageNumberField(const QTextCharFormat& format);
void markPageNumberField(QTextCharFormat& format);
void unmarkPageNumberField(QTextCharFormat& format);
// Replaces the text of every page-number field by the number.
void substitutePageNumber(QTextDocument* doc, int page);

} // namespace richtext
