#pragma once
// Empty paragraphs at the end of the composed text. They never show, except
// when the text before them ends at a page's foot: then they fill a page of
// their own before the next page break, or at the end of the document.

#include <QTextDocument>

// Removes the empty paragraphs that stand right before the last paragraph
// (where the next text goes), which keeps its own format. At the end of the
// document (fine true) the last paragraph goes too when it is empty, unless
// a table or a page break needs it.
// Returns where the removed text stood, -1 when nothing was removed.
int TogliParagrafiVuotiInCoda(QTextDocument* corpo, bool fine);

// The empty paragraphs from da up to the paragraph at a (where the next text
// goes) keep with what follows when the paragraph with text before them does:
// a heading that ends one text stays on the page of the next text.
void TieniVuotiConIlSeguito(QTextDocument* corpo, int da, int a);
