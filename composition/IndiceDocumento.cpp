// The table of contents at the end of the composed document, and the footer.

#include "CodaDelTesto.h"
#include "ComposizioneDocumento.h"
#include "InserimentoTabelle.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "richtext/ControlFormat.h"
#include "richtext/TableSpacing.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace {

const QString Titolo = QStringLiteral("INDICE DEL DOCUMENTO");

// The table of tx takes the id it will have in the document. It has
// no borders: separate borders draw the same as collapsed ones, and spare the
// layout a look at every cell's neighbours (a long contents lays out in less
// than half the time).
void CompletaTabella(richtext::TextControlModel& tx, int id)
{
    for (QTextFrame* figlio : tx.document().body()->rootFrame()->childFrames()) {
        auto* tabella = qobject_cast<QTextTable*>(figlio);
        if (!tabella)
            continue;
        QTextTableFormat formato = tabella->format();
        formato.setProperty(richtext::control::TableId, id);
        formato.setBorderCollapse(false);
        tabella->setFormat(formato);
    }
}

} // namespace

QList<ComposizioneDocumento::VoceIndice> ComposizioneDocumento::VociIndice()
{
    QList<VoceIndice> voci;
    const QString radice = m_nodi.value(0);
    for (int i = 1; i < m_nodi.size(); ++i) {
        Passo();
        if (!trovaNodo(m_nodi[i]))
            continue;
        voci.append({m_indice.fieldByName(QStringLiteral("PADRE")).asString() == radice,
                     m_indice.fieldByName(QStringLiteral("NUMEROARTICOLO")).asString(),
                     m_indice.fieldByName(QStringLiteral("TITOLO")).asString(),
                     m_indice.fieldByName(QStringLiteral("PAGINA")).asString()});
    }
    return voci;
}

void ComposizioneDocumento::ScriviIndice()
{
    TogliParagrafiVuotiInCoda(m_tx.document().body(), false);
    m_posizione = InserisciTesto(m_tx, QString(QChar(12)), m_tx.textLength());
    VaiAllaFine(m_tx);
    // The table is written in a text of its own, where a cell is found without
    // walking the whole document, and joins the document in one insertion:
    // the text before it keeps its layout and the table is laid out once.
    richtext::TextControlModel indice;
    if (!ScriviTabellaIndice(indice)) {
        m_tx.setFontBold(0);
        m_tx.setFontSize(9);
        ScriviIndiceTesto();
        return;
    }
    // Without page numbers nothing asks for the layout again.
    if (!conPagine())
        m_tx.document().body()->setDocumentLayout(nullptr);
    QTextCursor tabella(indice.document().body());
    tabella.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCursor fine(m_tx.document().body());
    fine.movePosition(QTextCursor::End);
    fine.insertFragment(tabella.selection());
    VaiAllaFine(m_tx);
}

bool ComposizioneDocumento::ScriviTabellaIndice(richtext::TextControlModel& tx)
{
    // The table's text starts in the format at the end of the document.
    QTextDocument* corpo = tx.document().body();
    corpo->setUndoRedoEnabled(false);
    corpo->setDocumentLayout(nullptr);
    corpo->setDefaultFont(m_tx.document().body()->defaultFont());
    tx.document().page = m_tx.document().page;
    tx.setFormatSelection(true);
    QTextCursor(corpo).setBlockCharFormat(m_tx.cursor().charFormat());
    tx.setFontBold(0);
    tx.setFontSize(9);
    const bool pagine = conPagine();
    const QList<Colonna> colonne = pagine ? QList<Colonna>{{1000, 0, 0}, {8000, 0, 0}, {1000, 0, 0}}
                                          : QList<Colonna>{{1000, 0, 0}, {9000, 0, 0}};
    const int id = NuovaTabella(tx, int(m_nodi.size()), colonne, 40);
    if (id == 0)
        return false;
    ScriviCellaTabella(tx, id, 1, 2, 0, -1, 0, Titolo);
    tx.setSelStart(tx.cellStart(id, 1, 2) - 1);
    tx.setSelLength(tx.cellLength(id, 1, 2));
    tx.setFontBold(1);
    tx.setFontUnderline(1);
    tx.setFontSize(10);
    tx.setSelLength(0);
    int riga = 2;
    for (const VoceIndice& v : VociIndice()) {
        if (v.capitolo) {
            ScriviCellaTabella(tx, id, riga, 2, 0, -1, 0, QStringLiteral("\r\n") + v.titolo);
            CellaInGrassetto(tx, id, riga, 2);
        } else {
            ScriviCellaTabella(tx, id, riga, 1, 0, -1, 0, v.numero);
            ScriviCellaTabella(tx, id, riga, 2, 0, -1, 0, v.titolo);
            if (pagine)
                ScriviCellaTabella(tx, id, riga, 3, 1, -1, 0, QStringLiteral("Pag. ") + v.pagina);
        }
        ++riga;
    }
    // Measured as the output draws it, with the blank line after it, before
    // it joins the document (changing it there would lay it out again).
    richtext::keepEmptyLinesAfterTables(corpo);
    CompletaTabella(tx, m_tx.freeTableId());
    return true;
}

void ComposizioneDocumento::ScriviIndiceTesto()
{
    VaiAllaFine(m_tx);
    m_tx.setTabCurrent(1);
    m_tx.setTabPos(0);
    m_tx.setTabCurrent(1);
    m_tx.setTabPos(800);
    m_tx.setTabType(1);
    m_tx.setTabCurrent(2);
    m_tx.setTabPos(9850);
    m_tx.setTabType(5);
    InserisciTesto(m_tx, QStringLiteral("\t"), -1);
    m_tx.setFontBold(1);
    m_tx.setFontUnderline(1);
    InserisciTesto(m_tx, Titolo + QStringLiteral("\r\n"), -1);
    m_tx.setFontBold(0);
    m_tx.setFontUnderline(0);
    m_tx.setFontSize(9);
    for (const VoceIndice& v : VociIndice()) {
        if (v.capitolo) {
            m_tx.setFontBold(1);
            InserisciTesto(m_tx, QStringLiteral("\r\n\t") + v.titolo + QStringLiteral("\r\n"), -1);
            m_tx.setFontBold(0);
            continue;
        }
        QString riga = v.numero + u'\t' + v.titolo;
        if (conPagine())
            riga += QStringLiteral("\tPag. ") + v.pagina;
        InserisciTesto(m_tx, riga + QStringLiteral("\r\n"), -1);
    }
}

void ComposizioneDocumento::ImpostaPiePagina()
{
    m_tx.setHeaderFooter(5);
    m_tx.headerFooterSelect(4);
    m_tx.setFrameStyle(4);
    for (int i = 14; i >= 1; --i) {
        m_tx.setTabCurrent(i);
        m_tx.setTabPos(0);
    }
    m_tx.setTabCurrent(1);
    m_tx.setTabPos(10050);
    m_tx.setTabType(2);
    m_tx.setFontSize(8);
    m_tx.setSelStart(0);
    m_tx.setSelText(Settaggi::FooterText + QStringLiteral("\tPagina n. "));
    const int campo = m_tx.insertField(QString());
    m_tx.setFieldType(campo, 3);
    m_tx.headerFooterSelect(0);
}
