#pragma once
// The hook through which date editors complete a date typed without its year.

#include <QDate>
#include <QString>
#include <functional>

namespace ui {

enum class DateCompletion {
    NotHandled, // the editor converts the text itself
    Completed,  // date holds the completed date
    Rejected,   // the text is not a date
};

using DateCompleter = std::function<DateCompletion(const QString& text, QDate& date)>;

void setDateCompleter(DateCompleter completer);
// The hook in use (empty when none is installed).
const DateCompleter& dateCompleter();

} // namespace ui
