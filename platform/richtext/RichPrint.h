#pragma once
// Printing (and the print preview, which prints to a preview printer) through
// the shared page renderer.

#include "RichDocument.h"

class QPrinter;

namespace richtext {

// Prints pages from..to (from 1; 0 for both means every page). The printer
// gets the document's paper size; returns false when it cannot be started.
bool printDocument(const RichDocument& doc, QPrinter& printer, int from = 0, int to = 0);

} // namespace richtext
