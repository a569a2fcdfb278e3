// Searches over the articles, the references check and the data taken from
// another document.
#include "PraticaForm.h"

#include "ContenitoreDocumento.h"
#include "InterfacceDocumento.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "PaginaDatiEconomici.h"
#include "PrelevaCapitolato.h"
#include "RiferimentiArticoli.h"
#include "RoutineFile.h"
#include "tables/Table.h"
#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

void TPraticaForm::FindDialog1Find()
{
    if (FindDialog1.testo.isEmpty() || !TableINDICE.isOpen())
        return;
    TXTextControl1Exit();
    // The search steps one row before testing, also after starting again.
    const bool trovato = TrovaRigaORicomincia(TableINDICE, FindDialog1, false);
    if (TableINDICE.eof() && TableINDICE.recordCount() > 0)
        TableINDICE.last();
    if (TableINDICE.bof() && TableINDICE.recordCount() > 0 && !trovato)
        TableINDICE.first();
    if (!trovato) {
        // The tree stays on the article it showed.
        if (IdCaricato())
            TableINDICE.locate({QStringLiteral("IDUNICO")}, {IdCaricato()});
        return;
    }
    AggiornaNodoCorrente();
    m_tx->setSelStart(0);
    m_tx->find(FindDialog1.testo);
    MostraSelezione();
    m_vistaTesto->setFocus();
}

void TPraticaForm::TrovaDatiMancanti()
{
    static const QString marcatore = QStringLiteral("#DATI-MANCANTI#");
    m_albero->expandAll();
    m_vistaTesto->setFocus();
    TXTextControl1Exit();
    int inizio = -1;
    bool ripresa = false;
    // Each node is visited at most twice: once from here, once after the restart.
    for (int giri = 0; giri <= 2 * (m_nodi.size() + 1); ++giri) {
        if (m_tx->find(marcatore, inizio, richtext::FindNoMessageBox) >= 0) {
            MostraSelezione();
            return;
        }
        inizio = 0;
        QTreeWidgetItem* nodo = m_albero->currentItem();
        QTreeWidgetItem* prossimo = nodo ? m_albero->itemBelow(nodo) : nullptr;
        if (prossimo) {
            m_albero->setCurrentItem(prossimo);
            continue;
        }
        if (ripresa) {
            MessaggioInformazione(QStringLiteral("Non ci sono #DATI-MANCANTI# all'interno del documento"));
            return;
        }
        if (!ConfermaSiNo(
                QStringLiteral("Identificativo #DATI-MANCANTI# non trovato. Riprendere la ricerca dall'inizio?"),
                QStringLiteral("NO")))
            return;
        ripresa = true;
        if (m_albero->topLevelItemCount() > 0)
            m_albero->setCurrentItem(m_albero->topLevelItem(0));
    }
}

void TPraticaForm::TrovaNote()
{
    if (!TableINDICE.isOpen())
        return;
    TXTextControl1Exit();
    TableINDICE.disableControls();
    bool trovato = false;
    for (int giri = 0; giri < 2 && !trovato;) {
        while (!TableINDICE.eof()) {
            if (!TableINDICE.fieldByName(QStringLiteral("NOTE")).asString().isEmpty()) {
                trovato = true;
                break;
            }
            TableINDICE.next();
        }
        if (trovato)
            break;
        if (!ConfermaSiNo(QStringLiteral("Si è giunti alla fine del documento. Si desidera riprendere la ricerca "
                                         "dall'inizio?"),
                          QStringLiteral("NO")))
            break;
        TableINDICE.first();
        // A document without notes asks again at the end of every pass.
        if (TableINDICE.isEmpty())
            break;
    }
    TableINDICE.enableControls();
    if (!trovato) {
        if (IdCaricato())
            TableINDICE.locate({QStringLiteral("IDUNICO")}, {IdCaricato()});
        return;
    }
    AggiornaNodoCorrente();
}

void TPraticaForm::VerificaVariabili()
{
    if (!TableINDICE.isOpen())
        return;
    TXTextControl1Exit();
    PostaTabelle();
    const bool segui = m_seguiAlbero;
    m_seguiAlbero = false;
    QSet<QString> titoli;
    QString rapporto;
    struct Articolo {
        QString titolo;
        QByteArray testo;
    };
    QList<Articolo> articoli;
    const tables::Bookmark posizione = TableINDICE.bookmark();
    TableINDICE.disableControls();
    for (TableINDICE.first(); !TableINDICE.eof(); TableINDICE.next()) {
        titoli.insert(TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString());
        articoli.append({TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString(),
                         TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes()});
    }
    TableINDICE.gotoBookmark(posizione);
    TableINDICE.enableControls();
    for (const Articolo& a : articoli) {
        const QString testo = TestoSemplice(a.testo);
        static const QString chiave = QStringLiteral("$Articolo");
        for (int c = testo.indexOf(chiave); c >= 0; c = testo.indexOf(chiave, c + chiave.size())) {
            const int e = testo.indexOf(QStringLiteral(")$"), c + chiave.size());
            const QString titolo = e < 0 ? QString() : testo.mid(c + chiave.size() + 1, e - c - chiave.size() - 1);
            if (!titoli.contains(titolo))
                rapporto += QStringLiteral("Art. \"") + a.titolo + QStringLiteral("\" variabile: \"") + titolo
                            + QStringLiteral("\"\r\n");
        }
    }
    m_seguiAlbero = segui;
    if (!rapporto.isEmpty())
        MessaggioInformazione(rapporto);
}

void TPraticaForm::PrelevaDaComputoMetrico()
{
    if (!InterfacceDocumento::PrelevaDaComputoMetrico || !TableDATI.isOpen())
        return;
    // The totals come from the bill: no recomputation while they are written.
    ScollegaImportiDati(TableDATI);
    bool economici = false;
    QString errore;
    const bool superbonus = TableDATI.fieldByName(QStringLiteral("SUPERBONUS")).asBoolean();
    // General data changed by the import (also without its economic part) make the document modified.
    if (InterfacceDocumento::PrelevaDaComputoMetrico(TableDATI, TableVARIABILI, TableQUADRO, superbonus, economici,
                                                     errore))
        ImpostaModificato(true);
    if (economici)
        m_paginaEconomici->cxPageControlQUADROPageChanging(m_paginaEconomici->cxPageControlQUADRO()->currentIndex());
    CollegaEventiCampi(TableDATI, &TableQUADRO);
    if (!errore.isEmpty())
        MessaggioErrore(errore);
}

void TPraticaForm::PrelevaDaAltroCapitolato()
{
    repaint();
    if (::PrelevaDaAltroCapitolato(TableDATI, TableQUADRO, m_paginaEconomici->TipoSelezionato()))
        PostaTabelle();
}
