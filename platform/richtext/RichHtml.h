#pragma once
// HTML of a RichDocument written from its model, so that browsers and word
// processors show it as our PDF does: every length with its unit (points),
// tables with their column widths, cell borders and padding, paragraphs with
// their spacing, alignment and page breaks, pictures embedded. UTF-8.

#include "RichDocument.h"

#include <QByteArray>

namespace richtext {

QByteArray writeHtml(const RichDocument& doc);

} // namespace richtext
