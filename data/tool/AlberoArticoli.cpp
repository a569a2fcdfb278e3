/*
 * Parses the readable source of an article tree into a flat list of nodes in reading order, then
 * renders node paragraphs as RTF. Lettore walks the lines of the file and of the files it
 * includes. It adds paragraphs to the last node and starts a new node at each heading. Collega
 * then derives ids, parents and sibling order from the levels alone. LeggiAlbero puts the root in
 * the list before reading, so there is always a node to receive text. RtfArticolo and RtfCapitolo
 * write the paragraphs after the opening text of a new article or chapter.
 */
#include "AlberoArticoli.h"
#include "Esito.h"

#include "AppuntiArgomenti.h"
#include "SorgenteTabella.h"
#include "richtext/RichDocument.h"
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

// Bound on the include stack: once 8 files are open, leggi refuses the next one and reports it as
// a repeated inclusion.
constexpr int InclusioniMassime = 8;

// Parse state shared by the recursive reads. nodi is the caller's list, whose last node receives
// paragraphs and commands. righeParagrafo holds the lines of the paragraph not yet closed.
struct Lettore {
    const QDir& base;
    QList<NodoAlbero>& nodi;
    QStringList pila; // files being read, for the messages and against loops
    QStringList righeParagrafo;
    bool radiceTitolata = false;

    NodoAlbero& corrente() { return nodi.last(); }

    void chiudiParagrafo()
    {
        if (!righeParagrafo.isEmpty())
            corrente().paragrafi << righeParagrafo.join(u' ');
        righeParagrafo.clear();
    }

    bool leggi(const QString& file, QString* errore)
    {
        // The stack holds the paths of the files being read. A file that includes itself, directly
        // or through others, fails here instead of recursing.
        if (pila.contains(file) || pila.size() >= InclusioniMassime)
            return Fallito(errore, QStringLiteral("%1: inclusione ripetuta").arg(file));
        QByteArray dati;
        if (!LeggiFileInterno(base, file, dati, errore))
            return false;
        pila << file;
        const QStringList righe = QString::fromUtf8(dati).split(u'\n');
        for (int n = 0; n < righe.size(); ++n) {
            QString perche;
            if (!riga(righe.at(n), &perche))
                return Fallito(errore, QStringLiteral("%1, riga %2: %3").arg(file).arg(n + 1).arg(perche));
        }
        // Closing at the end of each file keeps an included file's last paragraph from running on
        // into the lines after its @include.
        chiudiParagrafo();
        pila.removeLast();
        return true;
    }

    bool riga(QString testo, QString* errore)
    {
        if (testo.endsWith(u'\r'))
            testo.chop(1);
        const QString pulita = testo.trimmed();
        if (pulita.startsWith(QLatin1String("//")))
            return true;
        if (pulita.isEmpty()) {
            chiudiParagrafo();
            return true;
        }
        if (pulita.startsWith(u'@'))
            return comando(pulita, errore);
        if (pulita.startsWith(u'='))
            return titolo(pulita, errore);
        // A list item or a "# " heading starts a new paragraph and keeps its prefix, which
        // ScriviParagrafi reads to format it. The heading is closed at once, so "# TITLE" followed
        // by "text" gives two paragraphs.
        if (pulita.startsWith(QLatin1String("- ")) || pulita.startsWith(QLatin1String("# ")))
            chiudiParagrafo();
        righeParagrafo << pulita;
        if (pulita.startsWith(QLatin1String("# "))) // a heading is one line
            chiudiParagrafo();
        return true;
    }

    bool comando(const QString& testo, QString* errore)
    {
        chiudiParagrafo();
        const QString nome = testo.section(u' ', 0, 0);
        const QString resto = testo.section(u' ', 1).trimmed();
        if (nome == QLatin1String("@include")) {
            // Named from the folder of the including file.
            const QString cartella = QFileInfo(pila.last()).path();
            return leggi(QDir::cleanPath(cartella + u'/' + resto), errore);
        }
        if (nome == QLatin1String("@saltopagina")) {
            corrente().saltoPagina = true;
            return true;
        }
        if (nome == QLatin1String("@radice")) {
            if (nodi.size() != 1 || radiceTitolata || resto.isEmpty())
                return Fallito(errore, QStringLiteral("@radice va data una volta, prima dei titoli"));
            corrente().titolo = resto;
            radiceTitolata = true;
            return true;
        }
        return Fallito(errore, QStringLiteral("comando \"%1\" sconosciuto").arg(nome));
    }

    bool titolo(const QString& testo, QString* errore)
    {
        chiudiParagrafo();
        // Group 1 is the run of "=" that gives the level, group 2 the title, and group 3 an
        // optional id in braces at the end. For example, "== Prezzi {208}" gives level 2, title
        // "Prezzi" and id 208. Without braces the id is 0 and Collega assigns one. "=Title" with
        // no blank does not match.
        static const QRegularExpression forma(QStringLiteral("^(=+)\\s+(.*?)(?:\\s+\\{(\\d+)\\})?$"));
        const auto m = forma.match(testo);
        if (!m.hasMatch() || m.captured(2).isEmpty())
            return Fallito(errore, QStringLiteral("titolo senza testo"));
        NodoAlbero nodo;
        nodo.livello = int(m.captured(1).size());
        nodo.titolo = m.captured(2);
        nodo.id = m.captured(3).toInt();
        if (nodo.titolo.size() > 200)
            return Fallito(errore, QStringLiteral("il titolo supera 200 caratteri"));
        // The heading is compared with the last node read, and the root is level 0. A heading may
        // climb back any number of levels but go down only one, so the first heading must be level
        // 1. Collega relies on this when it indexes antenati.
        if (nodo.livello > corrente().livello + 1)
            return Fallito(errore, QStringLiteral("il titolo salta un livello"));
        nodi << nodo;
        return true;
    }
};

// Parents, sibling order and the ids not fixed in the source.
bool Collega(QList<NodoAlbero>& nodi, QString* errore)
{
    // Fixed ids must be at least 2, since 1 is the root's, and must be distinct. The set then lets
    // the counter skip them: with fixed ids 2 and 3, unfixed nodes get 4, 5 and so on.
    QSet<int> fissi;
    for (const NodoAlbero& n : nodi) {
        if (n.id != 0 && (n.id < 2 || fissi.contains(n.id)))
            return Fallito(errore, QStringLiteral("\"%1\": id %2 non ammesso o ripetuto").arg(n.titolo).arg(n.id));
        fissi.insert(n.id);
    }
    int prossimo = 2;
    // antenati[k] is the id of the last node seen at level k, and figli[k] counts the children
    // already numbered under it. Example with root, "= A", "== B", "= C": A gets parent 1 and
    // order 1, and B gets parent A and order 1. At C both lists are cut back to level 1, so C gets
    // parent 1 and order 2.
    QList<int> antenati{1}; // the last node seen at each level
    QList<int> figli{0};
    nodi[0].id = 1;
    nodi[0].padre = -1;
    nodi[0].ordine = 1;
    for (int i = 1; i < nodi.size(); ++i) {
        NodoAlbero& n = nodi[i];
        if (n.id == 0) {
            while (fissi.contains(prossimo))
                ++prossimo;
            n.id = prossimo++;
        }
        antenati.resize(n.livello);
        figli.resize(n.livello + 1);
        n.padre = antenati.at(n.livello - 1);
        n.ordine = ++figli[n.livello - 1];
        antenati << n.id;
        figli[n.livello] = 0;
    }
    return true;
}

} // namespace

bool LeggiAlbero(const QDir& base, const QString& file, QList<NodoAlbero>& nodi, QString* errore)
{
    nodi.clear();
    NodoAlbero radice;
    radice.titolo = QStringLiteral("CAPITOLATO");
    nodi << radice;
    Lettore lettore{base, nodi, {}, {}, false};
    return lettore.leggi(file, errore) && Collega(nodi, errore);
}

QByteArray TestoArticolo(const NodoAlbero& nodo)
{
    switch (nodo.livello) {
    case 0: return RtfParagrafi(nodo.paragrafi);
    case 1: return RtfCapitolo(nodo.paragrafi);
    default: return RtfArticolo(nodo.paragrafi);
    }
}

namespace {

// Arial 10, justified, 5 points after: the paragraphs of every shipped text.
void ScriviParagrafi(QTextCursor& cursore, const QStringList& paragrafi, bool primoNelBloccoCorrente)
{
    QTextCharFormat carattere;
    carattere.setFontFamilies({QStringLiteral("Arial")});
    carattere.setFontPointSize(10);
    for (int i = 0; i < paragrafi.size(); ++i) {
        QTextBlockFormat blocco;
        blocco.setAlignment(Qt::AlignJustify);
        blocco.setBottomMargin(richtext::twipsToLength(100)); // 5 points between paragraphs
        const QString& p = paragrafi.at(i);
        const bool voce = p.startsWith(QLatin1String("- "));
        const bool titolo = p.startsWith(QLatin1String("# "));
        if (voce) {
            // 567 twips is 1 cm. With a negative first-line indent of about half that, the dash
            // hangs to the left of the item's text.
            blocco.setLeftMargin(richtext::twipsToIndent(567));
            blocco.setTextIndent(richtext::twipsToIndent(-283));
        }
        QTextCharFormat formato = carattere;
        if (titolo) {
            blocco.setAlignment(Qt::AlignHCenter);
            formato.setFontWeight(QFont::Bold);
            formato.setFontPointSize(12);
        }
        // The first paragraph may fill the block the cursor stands in, so no blank paragraph comes
        // before it. Every other paragraph opens a new block.
        if (i == 0 && primoNelBloccoCorrente)
            cursore.setBlockFormat(blocco);
        else
            cursore.insertBlock(blocco);
        cursore.setBlockCharFormat(formato);
        cursore.insertText(voce ? QStringLiteral("\u2013 ") + p.mid(2) : titolo ? p.mid(2) : p, formato);
    }
}

} // namespace

QByteArray RtfParagrafi(const QStringList& paragrafi)
{
    if (paragrafi.isEmpty())
        return QByteArray();
    richtext::RichDocument doc;
    QTextCursor cursore(doc.body());
    ScriviParagrafi(cursore, paragrafi, true);
    return richtext::writeRtf(doc);
}

namespace {

// The paragraphs after the opening text of a new row, the first of them in
// the empty paragraph the opening ends with.
QByteArray RtfDopo(const QByteArray& apertura, const QStringList& paragrafi)
{
    richtext::RichDocument doc;
    if (!richtext::readRtf(apertura, doc))
        return QByteArray();
    QTextCursor cursore(doc.body());
    cursore.movePosition(QTextCursor::End);
    // When the opening text ends with an empty paragraph, the first paragraph fills it; when the
    // last block holds text, a new block is opened. With no paragraphs the opening is written
    // alone, so a chapter or article still gets its heading.
    ScriviParagrafi(cursore, paragrafi, cursore.block().text().isEmpty());
    return richtext::writeRtf(doc);
}

} // namespace

QByteArray RtfArticolo(const QStringList& paragrafi)
{
    // The article's heading, an empty line and the empty paragraph where the
    // text starts.
    return RtfDopo(TestoNuovoArgomento(), paragrafi);
}

QByteArray RtfCapitolo(const QStringList& paragrafi)
{
    return RtfDopo(TestoNuovoCapitolo(), paragrafi);
}
