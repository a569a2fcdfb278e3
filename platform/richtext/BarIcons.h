#pragma once
// Small icons of the text control's bars, drawn by code.

#include <QIcon>

namespace richtext::icons {

QIcon letter(const QString& text, bool bold, bool italic, bool underline);
QIcon alignment(int code); // 0 left, 1 right, 2 centre, 3 justified
QIcon list(bool numbered);
QIcon indent(bool more);
QIcon colour(const QColor& colour, bool background);

} // namespace richtext::icons
