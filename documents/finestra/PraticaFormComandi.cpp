// The document window's commands by number, and the composition.
#include "PraticaForm.h"

#include "ApriFileAssociato.h"
#include "ControlloOrtograficoForm.h"
#include "InterfacceDocumento.h"
#include "Messaggi.h"
#include "PaginaDatiEconomici.h"
#include "PaginaVariabili.h"
#include "RicercaArticoli.h"
#include "RiferimentiArticoli.h"
#include "RoutineTesto.h"
#include "SalvaTesto.h"
#include "Settaggi.h"
#include "StampaDatiMancanti.h"
#include "richtext/TextControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

// The composed document, in the word processor or the associated application.
// A word processor that does not start is told, with the file that stays saved.
void ApriComposto(const QString& uscita, bool conWordProcessor)
{
    if (!conWordProcessor) {
        ApriFileAssociato(uscita);
        return;
    }
    const int esito = AvviaQuillet(Settaggi::QuilletBinPath, QStringLiteral("\"") + uscita + QStringLiteral("\""),
                                   QStringLiteral(" "), QString());
    if (esito > 32)
        return;
    MessaggioInformazione(QStringLiteral("Il documento è stato salvato nel file \"%1\", ma non può essere aperto qui: %2.")
                              .arg(QDir::toNativeSeparators(uscita),
                                   esito == 2 ? QStringLiteral("il programma Quillet non è installato")
                                              : QStringLiteral("il programma Quillet non si è avviato")));
}

} // namespace

void TPraticaForm::EseguiComando(int codice)
{
    const Controllo controllo = ControlloAttivo();
    QWidget* focus = QApplication::focusWidget();
    switch (codice) {
    case 1:
    case 2:
    case 3:
        if (controllo == Controllo::TestoRicco) {
            m_controllo->clip(codice);
            return;
        }
        if (controllo == Controllo::Editor && focus) {
            const char* metodo = codice == 1 ? "cut" : codice == 2 ? "copy" : "paste";
            QMetaObject::invokeMethod(focus, metodo);
            return;
        }
        break; // the tree's subtree clipboard
    case 12:
        if (controllo == Controllo::TestoRicco)
            m_controllo->undo();
        return;
    case 13:
        if (controllo == Controllo::TestoRicco) {
            const int puntatore = m_controllo->mousePointer();
            m_controllo->setMousePointer(11);
            m_controllo->selectAll();
            m_controllo->setMousePointer(puntatore);
        }
        return;
    case 14:
        if (InterfacceDocumento::EseguiEditorEsteso) {
            m_tx->setSelLength(0);
            QByteArray risultato;
            InterfacceDocumento::EseguiEditorEsteso(TitoloPannello(), m_tx->rtfSelText(), m_cartellaDocumento, false,
                                                    risultato);
            if (risultato != "{NONSALVARE}")
                ScriviRTF(*m_tx, risultato, false);
            m_vistaTesto->update();
            TXTextControl1Exit();
        }
        return;
    case 16: ComponiDocumento(false); return;
    case 28: ComponiDocumento(true); return;
    case 27: ComponiDocumentoDebug(); return;
    case 17:
        if (PaginaPrincipale() == 1 && ChiediRicerca(this, FindDialog1)) {
            m_albero->setFocus();
            FindDialog1Find();
        }
        return;
    case 18:
        if (PaginaPrincipale() == 1) {
            m_albero->setFocus();
            FindDialog1Find();
        }
        return;
    case 19:
        if (PaginaPrincipale() == 1 && !FindDialog1.testo.isEmpty()) {
            m_tx->find(FindDialog1.testo);
            MostraSelezione();
        }
        return;
    case 20:
        TXTextControl1Exit();
        PostaTabelle();
        EseguiStampaDatiMancanti(m_cartellaDocumento);
        return;
    case 21:
        if (PaginaPrincipale() == 1)
            TrovaDatiMancanti();
        return;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        if (PaginaPrincipale() == 0) {
            ComandoPaginaDati(codice);
            return;
        }
        break;
    case 22:
    case 23: VaiArgomento(codice == 23); return;
    case 25: TrovaNote(); return;
    case 24: ControlloOrtograficoDocumento(*this); return;
    case 26: VerificaVariabili(); return;
    default: break;
    }
    if (ComandoAlbero(codice))
        return;
    // Data pages, checks and dialogs live elsewhere.
    if (InterfacceDocumento::ComandoEsteso && InterfacceDocumento::ComandoEsteso(*this, codice))
        return;
}

void TPraticaForm::ComponiDocumento(bool stampa)
{
    PostaTabelle();
    QString uscita;
    if (VerificaRiferimenti()) {
        if (!ConfermaSiNo(QStringLiteral("Il capitolato creato risulta incompleto a causa della mancanza di alcuni "
                                         "dati. Proseguire ugualmente (premendo NO verrà visualizzato in dettaglio "
                                         "l'esito della composizione)?"),
                          QStringLiteral("NO"))) {
            ApriFileAssociato(FileCapitoliEliminati());
            return;
        }
    } else {
        QFile::remove(FileCapitoliEliminati());
    }
    if (InterfacceDocumento::ControllaDomande)
        InterfacceDocumento::ControllaDomande(*this);
    if (InterfacceDocumento::ControllaDatiMancanti && !InterfacceDocumento::ControllaDatiMancanti(*this))
        return;
    if (!InterfacceDocumento::EseguiComponiDocumento)
        return;
    InterfacceDocumento::EseguiComponiDocumento(m_cartellaDocumento, m_fileDocumento, uscita, false, stampa);
    if (!uscita.isEmpty()) {
        const QFileInfo info(uscita);
        if (ConfermaSiNo(QStringLiteral("Il documento è stato salvato nel file \"") + info.fileName()
                             + QStringLiteral("\" all'interno della cartella ") + QDir::toNativeSeparators(info.path())
                             + QStringLiteral("\r\n\r\nSi desidera aprirlo con l'applicazione associata?"),
                         QStringLiteral("NO"))) {
            ApriComposto(uscita, Settaggi::TipoWP == 0 && !stampa);
        }
    }
    FineComposizione();
}

void TPraticaForm::ComponiDocumentoDebug()
{
    TXTextControl1Exit();
    PostaTabelle();
    if (!InterfacceDocumento::EseguiComponiDocumento)
        return;
    QString uscita;
    InterfacceDocumento::EseguiComponiDocumento(m_cartellaDocumento, m_fileDocumento, uscita, true, false);
    if (!uscita.isEmpty())
        ApriComposto(uscita, Settaggi::TipoWP == 0);
    FineComposizione();
}

void TPraticaForm::FineComposizione()
{
    if (!Settaggi::BinPath.isEmpty())
        QDir::setCurrent(Settaggi::BinPath);
    TableINDICE.refresh();
}

bool TPraticaForm::VerificaRiferimenti()
{
    TXTextControl1Exit();
    PostaTabelle();
    return ::VerificaRiferimenti(m_cartellaDocumento);
}

void TPraticaForm::ComandoPaginaDati(int codice)
{
    if (PaginaDati() == 1) {
        switch (codice) {
        case 5: m_paginaEconomici->Appendi(); break;
        case 6: m_paginaEconomici->Inserisci(); break;
        case 7: m_paginaEconomici->Elimina(); break;
        case 8: m_paginaEconomici->SpostaGiu(); break;
        case 9: m_paginaEconomici->SpostaSu(); break;
        default: break;
        }
    } else if (PaginaDati() == 3) {
        if (codice == 5)
            m_paginaVariabili->Appendi();
        else if (codice == 7)
            m_paginaVariabili->Elimina();
    }
}
