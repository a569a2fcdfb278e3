// Printing and the print preview of the extended editor.
#include "EditorEstesoForm.h"

#include "AnteprimaForm.h"
#include "DialoghiEditor.h"
#include "Messaggi.h"

#include "richtext/TextControl.h"
#include "ui/Dialogs.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

const char* const DomandaOrizzontale =
    "L'orientamento della carta nella stampante non corrisponde al documento da stampare.\r\n\r\n"
    "Correggere automaticamente la stampante ?";
const char* const DomandaVerticale =
    "L'orientamento della carta nella stampantenon corrisponde al documento da stampare.\r\n\r\n"
    "Correggere automaticamente la stampante ?";

} // namespace

// Offers the whole document, at least one page even when the model counts none, and one copy; the
// copies and range used afterwards are those left in richiesta. When the document's shape and the
// printer's orientation disagree it asks before turning the printer, and printing goes on after
// either answer.
void TEditorEstesoForm::Stampa()
{
    const int pagine = std::max(1, tx().currentPages());
    ui::PrintRequest richiesta;
    richiesta.minPage = 1;
    richiesta.maxPage = pagine;
    richiesta.fromPage = 1;
    richiesta.toPage = pagine;
    richiesta.copies = 1;
    QPrinter stampante(QPrinter::HighResolution);
    if (!ui::dialogs().print(stampante, richiesta))
        return;
    // A page wider than it is tall counts as landscape; a square page counts as portrait.
    const bool documentoOrizzontale = tx().pageHeight() < tx().pageWidth();
    const bool stampanteOrizzontale = stampante.pageLayout().orientation() == QPageLayout::Landscape;
    if (documentoOrizzontale && !stampanteOrizzontale) {
        if (ConfermaOkAnnulla(QString::fromLatin1(DomandaOrizzontale), QStringLiteral("CANCEL")))
            stampante.setPageOrientation(QPageLayout::Landscape);
    } else if (!documentoOrizzontale && stampanteOrizzontale) {
        if (ConfermaOkAnnulla(QString::fromLatin1(DomandaVerticale), QStringLiteral("CANCEL")))
            stampante.setPageOrientation(QPageLayout::Portrait);
    }
    if (!StampaPagine(stampante, richiesta.copies, richiesta.fromPage, richiesta.toPage))
        MessaggioErrore(QStringLiteral("Impossibile avviare la stampa"));
}

// The range is clamped into the document: with 5 pages, 0..9 becomes 1..5 and 7..3 becomes 5..5.
// Each copy prints the whole range before the next begins, with a new sheet before every page but
// the first. The result is that of ending the painter.
bool TEditorEstesoForm::StampaPagine(QPrinter& stampante, int copie, int da, int a)
{
    auto& m = tx();
    const int pagine = m.currentPages();
    da = std::clamp(da, 1, std::max(1, pagine));
    a = std::clamp(a, da, std::max(1, pagine));
    // The paper is the document's page, turned as the printer is turned.
    const QSizeF carta(std::min(m.pageWidth(), m.pageHeight()) / 20.0, std::max(m.pageWidth(), m.pageHeight()) / 20.0);
    const QPageLayout::Orientation verso = stampante.pageLayout().orientation();
    // Twips divided by 20 give points, so 11906 x 16837 twips become 595.3 x 841.85 pt; full page
    // with no margins leaves all placement to printPage.
    stampante.setFullPage(true);
    stampante.setPageLayout(QPageLayout(QPageSize(carta, QPageSize::Point), verso, QMarginsF()));
    QPainter pittore;
    if (!pittore.begin(&stampante))
        return false;
    // The pages go to paper at their own size, whatever the preview's zoom.
    const int zoom = m.printZoom;
    m.printZoom = 100;
    bool prima = true;
    for (int copia = 0; copia < std::max(1, copie); ++copia)
        for (int pagina = da; pagina <= a; ++pagina) {
            if (!prima)
                stampante.newPage();
            prima = false;
            m_controllo->printPage(pittore, pagina);
        }
    m.printZoom = zoom;
    return pittore.end();
}

// After the preview closes, the control is set back to header/footer selection 0 and zoom 100
// before LarghezzaPagina chooses the zoom.
void TEditorEstesoForm::AnteprimaDiStampa()
{
    AffidaDialogo(AnteprimaForm(), this);
    AnteprimaForm().Esegui();
    m_controllo->headerFooterSelect(0);
    Zoom(100);
    LarghezzaPagina();
}
