#pragma once
// The page fields: characters marked as the page-number field show the
// number of the page they are drawn on, those marked as the page-count field
// the number of pages of the document.

#include <QTextCharFormat>

#include <functional>

class QTextDocument;

namespace richtext {

enum class PageFieldKind { None, Number, Count };

PageFieldKind pageFieldKind(const QTextCharFormat& format);
void markPageField(QTextCharFormat& format, PageFieldKind kind);
// The field's instruction in RTF ("PAGE", "NUMPAGES"); nullptr for None.
const char* pageFieldInstruction(PageFieldKind kind);
// The page field a field instruction names by its first word, None for others.
PageFieldKind pageFieldOfInstruction(const QString& instruction);

bool isPageNumberField(const QTextCharFormat& format);
void markPageNumberField(QTextCharFormat& format);
void unmarkPageNumberField(QTextCharFormat& format);
// Replaces the text of every page field by the page's number or the page
// count; the count is asked for only when a page-count field is there.
void substitutePageFields(QTextDocument* doc, int page, const std::function<int()>& pageCount);

} // namespace richtext
