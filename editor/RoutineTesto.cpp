/*
 * Routines that move RTF and plain text into and out of the text control model and fill table
 * cells. A text counts as RTF only when it starts with "{\rtf"; anything else goes in as plain
 * text. The formatted insertions save font name, size, bold and alignment before loading RTF and
 * set them back afterwards, so text written next does not take on the loaded format. The page
 * routines write fixed sizes and margins in twips.
 */
#include "RoutineTesto.h"

#include "Messaggi.h"

namespace {

const QByteArray kRtfStart = QByteArrayLiteral("{\\rtf");

// The character and paragraph format the routines keep around an insertion.
struct FormatoCorrente {
    int size;
    int bold;
    int alignment;
    QString name;

    static FormatoCorrente di(const richtext::TextControlModel& tx)
    {
        return {tx.fontSize(), tx.fontBold(), tx.alignment(), tx.fontName()};
    }
    // Bold is written back only when it was 0 or 1; any other value read from the control is left
    // alone. Alignment is skipped when a cell must keep its own.
    void ripristina(richtext::TextControlModel& tx, bool conAllineamento = true) const
    {
        tx.setFontSize(size);
        if (bold == 0 || bold == 1)
            tx.setFontBold(bold);
        if (conAllineamento)
            tx.setAlignment(alignment);
        tx.setFontName(name);
    }
};

bool ApplicaBordi(richtext::TextControlModel& tx, int tabella, int riga, int colonna, int bordi, int spessore)
{
    using namespace richtext;
    // No bits means no borders and counts as success; 15, all four sides, uses the single
    // all-borders attribute.
    if (bordi <= 0)
        return true;
    if (bordi == 15)
        return tx.setCellAttribute(tabella, riga, colonna, CellBorders, spessore);
    bool ok = true;
    // ok comes after the call, so every requested side is tried even after a failure; any failure
    // makes the result false. Example: 5 sets left and right.
    if (bordi & 1) ok = tx.setCellAttribute(tabella, riga, colonna, CellBorderLeft, spessore) && ok;
    if (bordi & 2) ok = tx.setCellAttribute(tabella, riga, colonna, CellBorderTop, spessore) && ok;
    if (bordi & 4) ok = tx.setCellAttribute(tabella, riga, colonna, CellBorderRight, spessore) && ok;
    if (bordi & 8) ok = tx.setCellAttribute(tabella, riga, colonna, CellBorderBottom, spessore) && ok;
    return ok;
}

} // namespace

bool IsRTF(const QByteArray& testo) { return testo.startsWith(kRtfStart); }
bool IsRTF(const QString& testo) { return testo.startsWith(QLatin1String("{\\rtf")); }

bool LeggiRTF(const richtext::TextControlModel& tx, QByteArray& testo)
{
    // False when the control gives no RTF.
    testo = tx.rtf();
    return !testo.isEmpty();
}

QByteArray LeggiRTF(const richtext::TextControlModel& tx)
{
    QByteArray testo;
    LeggiRTF(tx, testo);
    return testo;
}

bool ScriviRTF(richtext::TextControlModel& tx, const QByteArray& testo, bool allaSelezione)
{
    // Text that is not RTF is refused before it reaches the control.
    if (!IsRTF(testo))
        return false;
    return tx.loadRtf(testo, allaSelezione);
}

int InserisciTesto(richtext::TextControlModel& tx, const QString& testo, int posizione)
{
    // The text replaces the selection at posizione, and the caret position after it is returned.
    tx.setSelStart(posizione);
    tx.setSelText(testo);
    return tx.selStart();
}

int InserisciTestoFormattato(richtext::TextControlModel& tx, const QByteArray& testo, int posizione)
{
    if (!IsRTF(testo))
        return InserisciTesto(tx, QString::fromUtf8(testo), posizione);
    const FormatoCorrente prima = FormatoCorrente::di(tx);
    // On a failed load the error shows the raw text and the caret goes back to posizione.
    if (!ScriviRTF(tx, testo, true)) {
        MessaggioErrore(QStringLiteral("Errore nella lettura del campo: \r\n") + QString::fromLatin1(testo));
        tx.setSelStart(posizione);
    }
    // An unmoved caret means nothing was inserted: posizione is returned and the saved format is
    // not set back.
    if (tx.selStart() == posizione)
        return posizione;
    const int dopo = tx.selStart();
    prima.ripristina(tx);
    return dopo;
}

int InserisciTestoFormattato(richtext::TextControlModel& tx, const QString& testo, int posizione)
{
    if (!IsRTF(testo))
        return InserisciTesto(tx, testo, posizione);
    // RTF goes on as Latin-1 bytes; plain text stays a QString and is inserted unconverted.
    return InserisciTestoFormattato(tx, testo.toLatin1(), posizione);
}

bool FormattaColonnaTabella(richtext::TextControlModel& tx, int tabella, int colonna, int larghezza, int bordi,
                            int spessore)
{
    // -1 keeps the width; a failed width stops before the borders. Both are set with row 0.
    if (larghezza != -1 && !tx.setCellAttribute(tabella, 0, colonna, richtext::CellWidth, larghezza))
        return false;
    return ApplicaBordi(tx, tabella, 0, colonna, bordi, spessore);
}

void ScriviCellaTabella(richtext::TextControlModel& tx, int tabella, int riga, int colonna, int allineamento,
                        int bordi, int spessore, const QByteArray& testo)
{
    const int righe = tx.tableRows(tabella);
    const int colonne = tx.tableColumns(tabella);
    const QString id = QString::number(tabella);
    bool fuori = false;
    // Numbers up to the table's row and column counts are accepted; when both are out of range
    // both errors are shown before returning.
    if (righe < riga) {
        MessaggioErrore(QStringLiteral("Errore di riga nella tabella %1:\r\nRighe presenti: %2\r\nTentativo inserimento riga n. %3")
                            .arg(id).arg(righe).arg(riga));
        fuori = true;
    }
    if (colonne < colonna) {
        MessaggioErrore(
            QStringLiteral("Errore di colonna nella tabella %1:\r\nColonne presenti: %2\r\nTentativo inserimento colonna n. %3")
                .arg(id).arg(colonne).arg(colonna));
        fuori = true;
    }
    if (fuori)
        return;

    auto selezionaCella = [&] {
        tx.setSelStart(tx.cellStart(tabella, riga, colonna) - 1);
        tx.setSelLength(tx.cellLength(tabella, riga, colonna));
    };
    if (IsRTF(testo)) {
        const FormatoCorrente prima = FormatoCorrente::di(tx);
        tx.setSelStart(tx.cellStart(tabella, riga, colonna) - 1);
        if (!ScriviRTF(tx, testo, true))
            MessaggioErrore(QStringLiteral("Errore nel caricamento in memoria"));
        // Alignment 0 to 3 is applied over the whole cell after loading; any other value leaves
        // the loaded alignment.
        const bool allinea = allineamento >= 0 && allineamento <= 3;
        if (allinea) {
            selezionaCella();
            tx.setAlignment(allineamento);
            tx.setSelLength(0);
        }
        // The cell keeps the alignment it was given; the character format of
        // before is set back at the caret for what is written next.
        prima.ripristina(tx, !allinea);
    } else {
        // Alignment 0 or 1 is set at the cell start before writing, 2 or 3 afterwards over the
        // selected cell; other values change nothing.
        if (allineamento == 0 || allineamento == 1) {
            tx.setSelStart(tx.cellStart(tabella, riga, colonna) - 1);
            tx.setAlignment(allineamento);
        }
        tx.setCellText(tabella, riga, colonna, QString::fromUtf8(testo));
        if (allineamento == 2 || allineamento == 3) {
            selezionaCella();
            tx.setAlignment(allineamento);
        }
    }
    tx.setSelLength(0);
    ApplicaBordi(tx, tabella, riga, colonna, bordi, spessore);
}

void ScriviCellaTabella(richtext::TextControlModel& tx, int tabella, int riga, int colonna, int allineamento,
                        int bordi, int spessore, const QString& testo)
{
    // RTF goes as Latin-1 and plain text as UTF-8, the encoding the byte overload decodes plain
    // text from.
    ScriviCellaTabella(tx, tabella, riga, colonna, allineamento, bordi, spessore,
                       IsRTF(testo) ? testo.toLatin1() : testo.toUtf8());
}

void ImpostaPaginaA4(richtext::TextControlModel& tx)
{
    // In twips 16837 x 11906 is about 297 x 210 mm; side margins 907 are 1.6 cm, top 1134 is 2 cm,
    // bottom 1020 is 1.8 cm.
    tx.setPageHeight(16837);
    tx.setPageWidth(11906);
    tx.setPageMarginL(907);
    tx.setPageMarginR(907);
    tx.setPageMarginT(1134);
    tx.setPageMarginB(1020);
}

void ImpostaUsoBollo(richtext::TextControlModel& tx)
{
    tx.language = 33;
    tx.setPageHeight(16837);
    tx.setPageWidth(11906);
    tx.viewMode = 2;
    tx.setFormatSelection(false);
    // Margins in twips: top 1644 is 2.9 cm, left 1417 about 2.5 cm, right 2835 is 5 cm, bottom 793
    // about 1.4 cm; line spacing 567 is 1 cm.
    tx.setPageMarginT(1644);
    tx.setPageMarginL(1417);
    tx.setPageMarginR(2835);
    tx.setPageMarginB(793);
    tx.setLineSpacingT(567);
    tx.setFormatSelection(true);
}
