// What the main window's own commands do.

#include "MainForm.h"

#include "AboutBox.h"
#include "Ambiente.h"
#include "ApriFileAssociato.h"
#include "CalcDateForm.h"
#include "DBBrowserForm.h"
#include "DocumentoAttivo.h"
#include "InfoSistemaForm.h"
#include "Messaggi.h"
#include "Produttore.h"
#include "Settaggi.h"
#include "shell/Shell.h"
#include "ui/Backstage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// Tiles the visible windows one above the other (orizzontale) or side by side.
void Affianca(QMdiArea* area, bool orizzontale)
{
    QList<QMdiSubWindow*> finestre;
    for (QMdiSubWindow* f : area->subWindowList(QMdiArea::CreationOrder))
        if (f->isVisible() && !f->isMinimized())
            finestre.append(f);
    if (finestre.isEmpty())
        return;
    const QRect spazio = area->viewport()->rect();
    const int n = finestre.size();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* f = finestre.at(i);
        f->showNormal();
        if (orizzontale) {
            const int h = spazio.height() / n;
            f->setGeometry(0, i * h, spazio.width(), i == n - 1 ? spazio.height() - i * h : h);
        } else {
            const int w = spazio.width() / n;
            f->setGeometry(i * w, 0, i == n - 1 ? spazio.width() - i * w : w, spazio.height());
        }
    }
}

} // namespace

bool TMainForm::EseguiApertura(const std::function<bool()>& comando)
{
    AperturaRiuscita = comando && comando();
    AggiornaAzioni();
    return AperturaRiuscita;
}

void TMainForm::CollegaAzioni()
{
    using namespace ComandiEsterni;
    const auto su = [this](const char* nome, auto&& fare) {
        connect(azione(QString::fromLatin1(nome)), &QAction::triggered, this, std::forward<decltype(fare)>(fare));
    };
    su("ActionNuovo", [this] { EseguiApertura([this] { return NuovoDocumento(*this); }); });
    su("ActionApri", [this] {
        EseguiApertura([this] { return ApriDocumento(*this, OrigineApertura::Dialogo, QString()); });
    });
    su("ActionChiudi", [this] {
        if (m_mdiArea->activeSubWindow())
            m_mdiArea->closeActiveSubWindow();
    });
    su("ActionSalva", [this] { SalvataggioRiuscito = SalvaDocumento(*this, false); });
    su("ActionSalvaConNome", [this] { SalvataggioRiuscito = SalvaDocumento(*this, true); });
    su("ActionUscita", [this] {
        if (m_mdiArea->activeSubWindow())
            m_mdiArea->closeActiveSubWindow();
        else
            close();
    });
    su("ActionAbout", [] { EseguiAbout(); });
    su("ActionModalita", [] {
        EseguiComponenti(QStringLiteral("MODALITAESECUZIONE"), QStringLiteral("Archivio delle modalità di esecuzione"));
    });
    su("ActionNorme", [] {
        EseguiComponenti(QStringLiteral("NORMEMISURAZIONE"), QStringLiteral("Archivio delle norme di misurazione"));
    });
    su("ActionMateriali", [] {
        EseguiComponenti(QStringLiteral("QUALITAMATERIALI"), QStringLiteral("Archivio delle qualità dei materiali"));
    });
    su("ActionCollegamentiLavorazioni", [] { EseguiCollegamenti(); });
    su("ActionCollegamentiListini", [] {
        if (!Settaggi::ListiniDataPath.isEmpty() && QFileInfo(Settaggi::ListiniDataPath).isDir())
            EseguiCollegaCSA();
        else
            MessaggioInformazione(QStringLiteral(
                "Directory di installazione listini di Orvilo non trovata su questo PC. Impossibile proseguire."));
    });
    su("ActionImpostazioni", [] { EseguiImpostazioni(); });
    su("ActionConvertiTarvesi", [] {
        if (BDEDisponibile())
            EseguiConverti();
        else
            MessaggioSegnalazione(QStringLiteral("La conversione dati da Orvilo Tarvesi v. 1.0x necessitache nel "
                                                 "sistema siano installate le librerie di supporto (BDE)\r\n"
                                                 "che possono essere scaricate dal sito ")
                                  + Produttore::SitoWeb);
    });
    su("ActionAutoUpdate", [this] { EseguiAggiornaDaInternet(); });
    su("ActionInfoSys", [] { EseguiInfoSistema(); });
    su("ActionFinestreOriz", [this] { Affianca(m_mdiArea, true); });
    su("ActionFinestreVert", [this] { Affianca(m_mdiArea, false); });
    su("ActionFinestreCasc", [this] { m_mdiArea->cascadeSubWindows(); });
    su("ActionDaModello", [this] { EseguiApertura([this] { return DaModello(*this); }); });
    su("ActionDaComputo", [this] { EseguiApertura([this] { return DaComputo(*this); }); });
    const char* const autocomposizioni[] = {
        "ActionAutocomposizioneMisura",       "ActionAutocomposizioneCorpo",       "ActionAutocomposizioneCorpoMisura",
        "ActionAutocomposizioneSchemaMisura", "ActionAutocomposizioneSchemaCorpo", "ActionAutocomposizioneSchemaCorpoMisura",
    };
    for (int modo = 1; modo <= 6; ++modo)
        su(autocomposizioni[modo - 1],
           [this, modo] { EseguiApertura([this, modo] { return Autocomposizione(*this, modo); }); });
    su("ActionTabellaDomande", [] { EseguiTabellaDomande(); });
    su("ActionDefaultModelli", [] { EseguiDefaultModelli(); });
    su("ActionAPRIFILEWEB", [this] { EseguiApertura([this] { return ApriDaWeb(*this); }); });
    su("ActionSALVAFILEWEB", [this] { SalvataggioRiuscito = SalvaSuWeb(*this); });
    const struct {
        const char* azione;
        const char* indice;
    } modelli[] = {
        {"ActionMODIFICAMODELLOMISURA", "INDICEMISURA"},
        {"ActionMODIFICAMODELLOCORPO", "INDICECORPO"},
        {"ActionMODIFICAMODELLOCORPOMISURA", "INDICECORPOMISURA"},
        {"ActionMODIFICASCHEMAMISURA", "CONTRATTOMISURA"},
        {"ActionMODIFICASCHEMACORPO", "CONTRATTOCORPO"},
        {"ActionMODIFICASCHEMACORPOMISURA", "CONTRATTOCORPOMISURA"},
        {"ActionMODIFICAMODELLOOPEREPRIVATE", "INDICESUPERBONUS"},
    };
    for (const auto& m : modelli) {
        const QString indice = QString::fromLatin1(m.indice);
        su(m.azione, [indice] { EseguiModificaModelloBase(indice, 0); });
    }
    su("ActionAPRICLOUD", [this] { EseguiApertura([this] { return ApriDaCloud(*this, 0); }); });
    su("ActionSALVACLOUD", [this] { SalvataggioRiuscito = SalvaSuCloud(*this, 0); });

    su("btnHelp", [] { ApriFileAssociato(QDir(Settaggi::BinPath).filePath(QStringLiteral("HELP.CHM"))); });
    su("btnAssistenza", [] { EseguiAssistenza(); });
    su("btnAssistenzaRemota", [] { EseguiAssistenzaRemota(); });
    su("btnUltimeNews", [] { ApriFileAssociato(Produttore::PaginaNovita); });
    su("btndatabaseBrowser", [this] {
        const DocumentoAttivo* documento = documentoAttivo();
        EseguiDBBrowser(documento ? documento->CartellaDocumento() : QString());
    });
    su("btnCalcolatriceDate", [] { EseguiCalcDate(); });
    su("btnEliminaCartelleTemporanee", [this] { EliminaCartelleTemporanee(); });
    su("btnCompattaDoc", [] { EseguiCompattaDocumento(); });
}

void TMainForm::EliminaCartelleTemporanee()
{
    // Only when this is the one running instance of the program.
    if (ContaProcessi() != 1) {
        MessaggioInformazione(
            QStringLiteral("Impossibile completare l'operazione. Un'altra istanza di Orvilo Tarvesi è in esecuzione!"));
        return;
    }
    if (ConfermaSiNo(QStringLiteral("Eliminare i files e le cartelle temporanee?"), QStringLiteral("NO")))
        EliminaFileTemporanei();
}

void TMainForm::EseguiAggiornaDaInternet()
{
    if (!finestreDocumento().isEmpty() || DocumentiAperti > 0) {
        MessaggioInformazione(
            QStringLiteral("Per eseguire la funzione di AutoUpdate è necessario chiudere tutti i documenti attivi"));
        return;
    }
    ApriInstallatore(ComandiEsterni::EseguiAutoUpdate(false));
}

void TMainForm::ApriInstallatore(const QString& risultato)
{
    // The update check hands back the verified installer: start it by its
    // absolute path, without arguments or a shell, and end once it started.
    if (risultato.isEmpty() || QDir::isRelativePath(risultato) || !QFileInfo(risultato).isFile())
        return;
    if (shell::start(risultato, {}) > 32 && Termina)
        Termina();
}
