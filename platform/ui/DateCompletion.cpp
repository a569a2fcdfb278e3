/*
 * Keeps the one date completer in a function-local static that setDateCompleter replaces and
 * dateCompleter reads.
 */
#include "DateCompletion.h"

namespace ui {
namespace {

DateCompleter& current()
{
    static DateCompleter completer;
    return completer;
}

} // namespace

void setDateCompleter(DateCompleter completer)
{
    current() = std::move(completer);
}

const DateCompleter& dateCompleter()
{
    return current();
}

} // namespace ui
