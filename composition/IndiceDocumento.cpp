// The table of contents at the end of the composed document, and the footer.

#include "CodaDelTesto.h"
#include "ComposizioneDocumento.h"
#include "InserimentoTabelle.h"
#include "RoutineTesto.h"
#include "Settaggi.h"

#include <QAbstractTextDocumentLayout>

namespace {

const QString Titolo = QStringLiteral("INDICE DEL DOCUMENTO");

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
    // The pages are known: the text is laid out again once, when the page
    // count is next asked for, not after every cell of the table.
    m_tx.document().body()->setDocumentLayout(nullptr);
    TogliParagrafiVuotiInCoda(m_tx.document().body(), false);
    m_posizione = InserisciTesto(m_tx, QString(QChar(12)), m_tx.textLength());
    VaiAllaFine(m_tx);
    m_tx.setFontBold(0);
    m_tx.setFontSize(9);
    const bool pagine = conPagine();
    const QList<Colonna> colonne = pagine ? QList<Colonna>{{1000, 0, 0}, {8000, 0, 0}, {1000, 0, 0}}
                                          : QList<Colonna>{{1000, 0, 0}, {9000, 0, 0}};
    const int id = NuovaTabella(m_tx, int(m_nodi.size()), colonne, 40);
    if (id == 0) {
        ScriviIndiceTesto();
        return;
    }
    ScriviCellaTabella(m_tx, id, 1, 2, 0, -1, 0, Titolo);
    m_tx.setSelStart(m_tx.cellStart(id, 1, 2) - 1);
    m_tx.setSelLength(m_tx.cellLength(id, 1, 2));
    m_tx.setFontBold(1);
    m_tx.setFontUnderline(1);
    m_tx.setFontSize(10);
    m_tx.setSelLength(0);
    int riga = 2;
    for (const VoceIndice& v : VociIndice()) {
        if (v.capitolo) {
            ScriviCellaTabella(m_tx, id, riga, 2, 0, -1, 0, QStringLiteral("\r\n") + v.titolo);
            CellaInGrassetto(m_tx, id, riga, 2);
        } else {
            ScriviCellaTabella(m_tx, id, riga, 1, 0, -1, 0, v.numero);
            ScriviCellaTabella(m_tx, id, riga, 2, 0, -1, 0, v.titolo);
            if (pagine)
                ScriviCellaTabella(m_tx, id, riga, 3, 1, -1, 0, QStringLiteral("Pag. ") + v.pagina);
        }
        ++riga;
    }
    VaiAllaFine(m_tx);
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
