#include "CodaDelTesto.h"

#include "richtext/RichFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

namespace {

// An empty paragraph of the main text (not a table cell) that starts no page.
bool Vuoto(QTextDocument* corpo, const QTextBlock& b)
{
    return b.isValid() && b.length() == 1 && corpo->frameAt(b.position()) == corpo->rootFrame()
           && !(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

} // namespace

int TogliParagrafiVuotiInCoda(QTextDocument* corpo, bool fine)
{
    const QTextBlock ultimo = corpo->lastBlock();
    QTextBlock primo = ultimo;
    while (Vuoto(corpo, primo.previous()))
        primo = primo.previous();
    const QTextBlock testo = primo.previous();
    QTextCursor c(corpo);
    if (fine && Vuoto(corpo, ultimo) && testo.isValid() && corpo->frameAt(testo.position()) == corpo->rootFrame()) {
        // The paragraph before the empty ones ends the document.
        c.setPosition(testo.position() + testo.length() - 1);
        c.setPosition(ultimo.position() + ultimo.length() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        return c.position();
    }
    if (primo == ultimo)
        return -1;
    // Deleting from the first empty paragraph to the start of the last one
    // leaves the last one's text at the first one's place, in its own format.
    const int da = primo.position();
    const QTextBlockFormat formato = ultimo.blockFormat();
    const QTextCharFormat carattere = ultimo.charFormat();
    c.setPosition(primo.position());
    c.setPosition(ultimo.position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setBlockFormat(formato);
    c.setBlockCharFormat(carattere);
    return da;
}

void TieniVuotiConIlSeguito(QTextDocument* corpo, int da, int a)
{
    QList<QTextBlock> vuoti;
    QTextBlock b = corpo->findBlock(a).previous();
    for (; b.isValid() && b.position() >= da && Vuoto(corpo, b); b = b.previous())
        vuoti << b;
    if (vuoti.isEmpty() || !b.isValid() || b.position() < da
        || !b.blockFormat().boolProperty(richtext::KeepWithNext))
        return;
    QTextBlockFormat tieni;
    tieni.setProperty(richtext::KeepWithNext, true);
    for (const QTextBlock& vuoto : vuoti) {
        QTextCursor c(vuoto);
        c.mergeBlockFormat(tieni);
    }
}
