#pragma once
// Keep-with-next (KeepWithNext: a heading stays on the page of the text after
// it) and keep-together (KeepTogether: a paragraph is not split) in a body
// laid out in pages. The text layout knows neither: where a paragraph of the
// main text would be parted from what it keeps with, the paragraph or table
// before it gets PageBreak_AlwaysAfter, so that the kept paragraphs start the
// next page. A paragraph kept with a table keeps with its first row, and with
// each row after it whose row before has a paragraph that keeps with next (a
// heading row). A run of kept paragraphs that does not fit on one page even so
// is broken as usual: no such break is left where it does not help, so no
// page is left empty and nothing moves back and forth.
//
// The breaks are settled from the start of the text on, as far as asked, and
// again from wherever the text changes. They are a matter of layout: no
// signal, no modified flag, no step of undo of their own (they join the
// edit that made them needed), and the writer leaves them out.

class QTextDocument;

namespace richtext {

// Settles the breaks of the paragraphs up to position upTo (and of a run of
// kept paragraphs that starts there) in a document laid out in pages; texts
// laid out without pages are left as they are.
void settleKeeps(QTextDocument* doc, int upTo);
// The same, up to the text at y (a length of the layout).
void settleKeepsTo(QTextDocument* doc, double y);

} // namespace richtext
