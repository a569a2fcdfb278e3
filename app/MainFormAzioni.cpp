// The main window's actions: the list with captions, keys and images, the
// dispatch of document commands and the enabling rules.

#include "MainForm.h"

#include "DocumentoAttivo.h"
#include "Immagini.h"
#include "Settaggi.h"
#include "StatoAzioni.h"
#include "ui/Backstage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

namespace {

// One row of the action table. CreaAzioni turns each row into a QAction through nuovaAzione, keyed
// by nome.
struct DefinizioneAzione {
    const char* nome;
    const char* caption;
    const char* tasti;
    int codice; // CodiceComando sent to the document window, 0 for the main window's own
    int immagine;
    const char* hint;
};

// In list order: the commands for the document window first.
const DefinizioneAzione kAzioni[] = {
    {"ActionTaglia", "&Taglia", "Ctrl+X", 1, Immagini::Taglia, nullptr},
    {"ActionCopia", "&Copia", "Ctrl+C", 2, Immagini::Copia, nullptr},
    {"ActionIncolla", "&Incolla", "Ctrl+V", 3, Immagini::Incolla, nullptr},
    {"ActionDuplica", "Duplica", "F7", 4, Immagini::Duplica, nullptr},
    {"ActionAppendi", "Appendi", "Ctrl+Ins", 5, Immagini::Appendi, nullptr},
    {"ActionInserisci", "Inserisci", "Shift+Ins", 6, Immagini::Inserisci, nullptr},
    {"ActionElimina", "Elimina", "Ctrl+Del", 7, Immagini::Elimina, nullptr},
    {"ActionSpostaGiu", "Sposta giù", "Ctrl+PgDown", 8, Immagini::SpostaGiu, nullptr},
    {"ActionSpostaSu", "Sposta su", "Ctrl+PgUp", 9, Immagini::SpostaSu, nullptr},
    {"ActionUniformaFont", "Uniforma font", "", 15, Immagini::UniformaFont, nullptr},
    {"ActionComponiDocumento", "Componi documento", "", 16, Immagini::Componi, nullptr},
    {"ActionTrova", "T&rova nel titolo ...", "Ctrl+F", 17, Immagini::Trova, nullptr},
    {"ActionTrovaProssimo", "Trova il prossimo", "F3", 18, Immagini::TrovaProssimo, nullptr},
    {"ActionTrovaNelTesto", "Trova nel testo dell'articolo", "Shift+F3", 19, Immagini::TrovaNelTesto, nullptr},
    {"ActionVerifica", "Verifica argomenti da completare", "", 20, Immagini::Verifica, nullptr},
    {"ActionTrovaDatiMancanti", "Trova #DATI-MANCANTI#", "Alt+F3", 21, Immagini::DatiMancanti, nullptr},
    {"ActionGoToPriorArg", "Argomento precedente", "Ctrl+PgUp", 22, Immagini::Precedente, nullptr},
    {"ActionGoToNextArg", "Argomento successivo", "Ctrl+PgDown", 23, Immagini::Successivo, nullptr},
    {"ActionControlloOrtografico", "Controllo ortografico", "", 24, Immagini::Ortografia, nullptr},
    {"ActionTrovaNote", "Trova Note ...", "", 25, Immagini::Note, nullptr},
    {"ActionVerificaVariabili", "Verifica variabili", "", 26, Immagini::Variabili, nullptr},
    {"ActionComponiDocumentoDebug", "Componi documento (debugging mode)", "", 27, Immagini::ComponiDebug, nullptr},
    {"ActionStampaDocumento", "Stampa documento", "", 28, Immagini::Stampa, nullptr},

    {"ActionNuovo", "Vuoto", "Ctrl+N", 0, Immagini::Nuovo, nullptr},
    {"ActionApri", "Apri documento ...", "Ctrl+F12", 0, Immagini::Apri, "Gestione documenti"},
    {"ActionChiudi", "Chiudi documento", "", 0, Immagini::Chiudi, nullptr},
    {"ActionSalva", "Salva", "Ctrl+S", 0, Immagini::Salva, nullptr},
    {"ActionUscita", "Esci", "", 0, Immagini::Esci, nullptr},
    {"ActionAbout", "Informazioni su Orvilo Tarvesi", "", 0, Immagini::About,
     "Informazioni sul software e sul produttore"},
    {"ActionSalvaConNome", "Salva con nome ...", "", 0, Immagini::SalvaConNome, nullptr},
    {"ActionModalita", "Archivio modalità di esecuzione ...", "", 0, Immagini::Archivio, nullptr},
    {"ActionNorme", "Archivio norme di misurazione ...", "", 0, Immagini::Archivio, nullptr},
    {"ActionMateriali", "Archivo qualità dei materiali ...", "", 0, Immagini::Archivio, nullptr},
    {"ActionCollegamentiLavorazioni", "Relazioni (modalità, norme, materiali) ...", "", 0, Immagini::Relazioni, nullptr},
    {"ActionCollegamentiListini", "Collegamenti con i listini prezzi ...", "", 0, Immagini::Listini, nullptr},
    {"ActionImpostazioni", "Impostazioni", "", 0, Immagini::Impostazioni, nullptr},
    {"ActionConvertiTarvesi", "Importa da Orvilo Tarvesi 1.0x ...", "", 0, Immagini::Converti, nullptr},
    {"ActionAutoUpdate", "Aggiorna da internet", "", 0, Immagini::AutoUpdate, nullptr},
    {"ActionInfoSys", "Informazioni di sistema", "", 0, Immagini::InfoSistema, nullptr},
    {"ActionFinestreOriz", "Finestre affiancate orizzontalmente", "", 0, Immagini::FinestreOriz, nullptr},
    {"ActionFinestreVert", "Finestre affiancate verticalmente", "", 0, Immagini::FinestreVert, nullptr},
    {"ActionFinestreCasc", "Finestre in cascata", "", 0, Immagini::FinestreCasc, nullptr},
    {"ActionDaModello", "", "", 0, Immagini::DaModello, nullptr},
    {"ActionDaComputo", "Da computo metrico ...", "", 0, Immagini::Computo, nullptr},
    {"ActionAutocomposizioneMisura", "Appalto a misura ...", "", 0, Immagini::Autocomposizione, nullptr},
    {"ActionAutocomposizioneCorpo", "Appalto a corpo ...", "", 0, Immagini::Autocomposizione, nullptr},
    {"ActionAutocomposizioneCorpoMisura", "Appalto a corpo e misura ...", "", 0, Immagini::Autocomposizione, nullptr},
    {"ActionAutocomposizioneSchemaMisura", "Appalto a misura ...", "", 0, Immagini::Autocomposizione, nullptr},
    {"ActionAutocomposizioneSchemaCorpo", "Appalto a corpo ...", "", 0, Immagini::Autocomposizione, nullptr},
    {"ActionAutocomposizioneSchemaCorpoMisura", "Appalto a corpo e misura ...", "", 0, Immagini::Autocomposizione,
     nullptr},
    {"ActionTabellaDomande", "Tabella domande ...", "", 0, Immagini::Domande, nullptr},
    {"ActionDefaultModelli", "Modifica modelli di default ...", "", 0, Immagini::ModelliDefault, nullptr},
    {"ActionAPRIFILEWEB", "Apri documento da web", "", 0, Immagini::Web, nullptr},
    {"ActionSALVAFILEWEB", "", "", 0, Immagini::Web, nullptr},
    {"ActionMODIFICAMODELLOMISURA", "Misura ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionMODIFICAMODELLOCORPO", "Corpo ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionMODIFICAMODELLOCORPOMISURA", "Corpo e misura ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionMODIFICASCHEMAMISURA", "Misura ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionMODIFICASCHEMACORPO", "Corpo ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionMODIFICASCHEMACORPOMISURA", "Corpo e misura ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionMODIFICAMODELLOOPEREPRIVATE", "Opere private ...", "", 0, Immagini::Tabelle, nullptr},
    {"ActionAPRICLOUD", "Apri documento da cloud", "", 0, Immagini::Cloud, nullptr},
    {"ActionSALVACLOUD", "", "", 0, Immagini::Cloud, nullptr},

    // Buttons with handlers of their own.
    {"btnHelp", "Help", "", 0, Immagini::Help, nullptr},
    {"btnAssistenza", "Apri ticket di assistenza", "", 0, Immagini::Assistenza, nullptr},
    {"btnAssistenzaRemota", "Assistenza remota", "", 0, Immagini::AssistenzaRemota, nullptr},
    {"btnUltimeNews", "Ultime novità introdotte", "", 0, Immagini::Novita, nullptr},
    {"btndatabaseBrowser", "Database Browser", "", 0, Immagini::DatabaseBrowser, nullptr},
    {"btnCalcolatriceDate", "Calcolatrice date", "", 0, Immagini::CalcolatriceDate, nullptr},
    {"btnEliminaCartelleTemporanee", "Elimina cartelle temporanee", "", 0, Immagini::CartelleTemporanee, nullptr},
    {"btnCompattaDoc", "Compatta documento", "", 0, Immagini::Compatta, nullptr},
};

} // namespace

// The action is owned by and added to the main window, so with WindowShortcut its key works
// anywhere in the window. It is registered in m_azioni under nome, which is how azione() finds it
// later.
QAction* TMainForm::nuovaAzione(const QString& nome, const QString& caption, const QString& tasti, int immagine,
                                const QString& hint)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(nome);
    // Keys are parsed in PortableText form, such as "Ctrl+PgDown". An empty string leaves the
    // action without a shortcut.
    if (!tasti.isEmpty())
        a->setShortcut(QKeySequence(tasti, QKeySequence::PortableText));
    a->setShortcutContext(Qt::WindowShortcut);
    // "disponibile" records whether the command behind the action exists. AggiornaAzioni and
    // AggiornaDisponibilita both require it together with the per-document enabling.
    a->setProperty("disponibile", true);
    if (immagine >= 0)
        a->setIcon(Immagine(immagine));
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    } else if (!caption.isEmpty()) {
        a->setStatusTip(QString(caption).remove(QLatin1Char('&')));
    }
    addAction(a);
    m_azioni.insert(nome, a);
    return a;
}

// The menu's own action is registered in m_azioni as well. This lets enabling rules and
// ImpostaManutenzione address a submenu by name, just like an action.
QMenu* TMainForm::nuovoMenu(const QString& nome, const QString& caption, int immagine)
{
    auto* m = new QMenu(caption, this);
    m->setObjectName(nome);
    m->menuAction()->setObjectName(nome);
    m->menuAction()->setProperty("disponibile", true);
    if (immagine >= 0)
        m->menuAction()->setIcon(Immagine(immagine));
    m->setToolTipsVisible(true);
    m_menu.insert(nome, m);
    m_azioni.insert(nome, m->menuAction());
    return m;
}

// The copy is not put in m_azioni. It forwards its triggers to the source action and mirrors the
// source's enabled and visible state on every changed signal, so only the source needs updating.
QAction* TMainForm::voce(QAction* azione, const QString& caption)
{
    auto* v = new QAction(azione->icon(), caption, this);
    v->setStatusTip(azione->statusTip());
    v->setEnabled(azione->isEnabled());
    v->setVisible(azione->isVisible());
    connect(v, &QAction::triggered, azione, &QAction::trigger);
    connect(azione, &QAction::changed, v, [v, azione] {
        v->setEnabled(azione->isEnabled());
        v->setVisible(azione->isVisible());
    });
    return v;
}

void TMainForm::CreaAzioni()
{
    // Rows with a positive codice are document commands. The code is stored on the action and
    // routed through CallTrafficatorClick to the active document window.
    for (const DefinizioneAzione& d : kAzioni) {
        QAction* a = nuovaAzione(QString::fromUtf8(d.nome), QString::fromUtf8(d.caption), QString::fromUtf8(d.tasti),
                                 d.immagine, d.hint ? QString::fromUtf8(d.hint) : QString());
        if (d.codice > 0) {
            a->setProperty("CodiceComando", d.codice);
            connect(a, &QAction::triggered, this, &TMainForm::CallTrafficatorClick);
        }
    }
    // F1 anywhere in the main window: the pop-up item "Help ...".
    QAction* help = nuovaAzione(QStringLiteral("Help1"), QStringLiteral("Help ..."), QStringLiteral("F1"), -1);
    // Help1 has no handler of its own and only re-triggers btnHelp. It therefore depends on the
    // loop above having already created btnHelp.
    connect(help, &QAction::triggered, azione(QStringLiteral("btnHelp")), &QAction::trigger);
}

// Reads the code back from the action that emitted the signal. When called with no sending action,
// it does nothing.
void TMainForm::CallTrafficatorClick()
{
    if (const auto* a = qobject_cast<QAction*>(sender()))
        InviaComando(a->property("CodiceComando").toInt());
}

// With no active document window, the command is dropped without notice.
void TMainForm::InviaComando(int codice)
{
    if (DocumentoAttivo* documento = documentoAttivo())
        documento->EseguiComando(codice);
}

// Gathers the context: whether any document is open, whether the active child is a document
// window, and that window's pages and focused control. CalcolaStatoAzioni decides from this, and
// the result is applied only when it reports a change.
void TMainForm::AggiornaAzioni()
{
    if (!m_mdiArea)
        return;
    ContestoAzioni contesto;
    // Either the counter kept by RegistraDocumento or a document window found in the MDI area is
    // enough to count as an open document.
    contesto.documentiAperti = DocumentiAperti > 0 || !finestreDocumento().isEmpty();
    DocumentoAttivo* documento = documentoAttivo();
    contesto.figlioDocumento = documento != nullptr;
    if (documento) {
        contesto.pagina = documento->PaginaPrincipale();
        contesto.paginaDati = documento->PaginaDati();
        contesto.controllo = documento->ControlloAttivo();
    }
    const StatoAzioni stato = CalcolaStatoAzioni(contesto);
    if (!stato.cambia)
        return;
    // The new enablings are merged into m_abilitatePerDocumento rather than replacing it. Names
    // missing from this result keep their last state, which AggiornaDisponibilita reads back.
    for (auto it = stato.abilitate.constBegin(); it != stato.abilitate.constEnd(); ++it)
        m_abilitatePerDocumento.insert(it.key(), it.value());
    // An action is enabled only when the document context allows it and its command is available.
    // For example, ActionSalva stays disabled without SalvaDocumento, even if the document allows
    // saving.
    for (const QString& nome : stato.abilitate.keys())
        if (QAction* a = azione(nome))
            a->setEnabled(m_abilitatePerDocumento.value(nome) && a->property("disponibile").toBool());
    m_buttonBar->setVisible(stato.barraVisibile);
    // Visibility of the button bar is applied every time, while its enabling changes only when the
    // state asks for it.
    if (stato.cambiaBarraAbilitata)
        m_buttonBar->setEnabled(stato.barraAbilitata);
    // The table gives Ctrl+PgUp to both ActionSpostaSu and ActionGoToPriorArg, and Ctrl+PgDown to
    // two actions as well. For each shared sequence, only the action chosen by TitolareScorciatoia
    // keeps the keys, and the others get an empty sequence.
    for (const ScorciatoiaCondivisa& s : ScorciatoieCondivise()) {
        const QString titolare = TitolareScorciatoia(s, m_abilitatePerDocumento);
        for (const QString& nome : s.azioni)
            azione(nome)->setShortcut(nome == titolare ? QKeySequence(s.tasti, QKeySequence::PortableText)
                                                       : QKeySequence());
    }
}

// Maps each action to whether its external command is set; names missing from the table count as
// available. ActionCollegamentiListini also needs ListiniDataPath to name an existing folder. The
// result is stored in "disponibile" and combined with the last per-document enabling, which
// defaults to true for actions AggiornaAzioni has not touched yet.
void TMainForm::AggiornaDisponibilita()
{
    using namespace ComandiEsterni;
    const QHash<QString, bool> disponibili = {
        {QStringLiteral("ActionNuovo"), bool(NuovoDocumento)},
        {QStringLiteral("ActionApri"), bool(ApriDocumento)},
        {QStringLiteral("ActionSalva"), bool(SalvaDocumento)},
        {QStringLiteral("ActionSalvaConNome"), bool(SalvaDocumento)},
        {QStringLiteral("ActionDaModello"), bool(DaModello)},
        {QStringLiteral("ActionDaComputo"), bool(DaComputo)},
        {QStringLiteral("ActionAutocomposizioneMisura"), bool(Autocomposizione)},
        {QStringLiteral("ActionAutocomposizioneCorpo"), bool(Autocomposizione)},
        {QStringLiteral("ActionAutocomposizioneCorpoMisura"), bool(Autocomposizione)},
        {QStringLiteral("ActionAutocomposizioneSchemaMisura"), bool(Autocomposizione)},
        {QStringLiteral("ActionAutocomposizioneSchemaCorpo"), bool(Autocomposizione)},
        {QStringLiteral("ActionAutocomposizioneSchemaCorpoMisura"), bool(Autocomposizione)},
        {QStringLiteral("ActionAPRIFILEWEB"), bool(ApriDaWeb)},
        {QStringLiteral("ActionSALVAFILEWEB"), bool(SalvaSuWeb)},
        {QStringLiteral("ActionAPRICLOUD"), bool(ApriDaCloud)},
        {QStringLiteral("ActionSALVACLOUD"), bool(SalvaSuCloud)},
        {QStringLiteral("ActionModalita"), bool(EseguiComponenti)},
        {QStringLiteral("ActionNorme"), bool(EseguiComponenti)},
        {QStringLiteral("ActionMateriali"), bool(EseguiComponenti)},
        {QStringLiteral("ActionCollegamentiLavorazioni"), bool(EseguiCollegamenti)},
        {QStringLiteral("ActionCollegamentiListini"),
         bool(EseguiCollegaCSA) && !Settaggi::ListiniDataPath.isEmpty() && QFileInfo(Settaggi::ListiniDataPath).isDir()},
        {QStringLiteral("ActionImpostazioni"), bool(EseguiImpostazioni)},
        {QStringLiteral("ActionConvertiTarvesi"), bool(EseguiConverti)},
        {QStringLiteral("ActionAutoUpdate"), bool(EseguiAutoUpdate)},
        {QStringLiteral("ActionTabellaDomande"), bool(EseguiTabellaDomande)},
        {QStringLiteral("ActionDefaultModelli"), bool(EseguiDefaultModelli)},
        {QStringLiteral("ActionMODIFICAMODELLOMISURA"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("ActionMODIFICAMODELLOCORPO"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("ActionMODIFICAMODELLOCORPOMISURA"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("ActionMODIFICASCHEMAMISURA"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("ActionMODIFICASCHEMACORPO"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("ActionMODIFICASCHEMACORPOMISURA"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("ActionMODIFICAMODELLOOPEREPRIVATE"), bool(EseguiModificaModelloBase)},
        {QStringLiteral("btnAssistenza"), bool(EseguiAssistenza)},
        {QStringLiteral("btnAssistenzaRemota"), bool(EseguiAssistenzaRemota)},
        {QStringLiteral("btnCompattaDoc"), bool(EseguiCompattaDocumento)},
    };
    for (auto it = m_azioni.constBegin(); it != m_azioni.constEnd(); ++it) {
        const bool disponibile = disponibili.value(it.key(), true);
        it.value()->setProperty("disponibile", disponibile);
        it.value()->setEnabled(disponibile && m_abilitatePerDocumento.value(it.key(), true));
    }
    // Template entries are not in m_azioni, so their enabling is set here directly.
    for (QAction* v : m_vociModelli)
        v->setEnabled(bool(DaModello));

    // Gallery items whose commands are not there yet.
    const struct {
        const char* galleria;
        int gruppo;
        int primo;
        int ultimo;
        bool disponibile;
    } voci[] = {
        {"bwgcNUOVO", 0, 2, 2, bool(DaComputo)},
        {"bwgcNUOVO", 0, 3, 3, bool(NuovoDocumento)},
        {"bwgcAPRI", 0, 1, 2, bool(ApriDocumento)},
        {"bwgcAPRI", 1, 0, 2, bool(ApriDaCloud)},
        {"bwgcAPRI", 1, 3, 3, bool(ApriDaWeb)},
        {"bwgcSALVACLOUD", 0, 0, 2, bool(SalvaSuCloud)},
        {"bwgcSALVACLOUD", 0, 3, 3, bool(SalvaSuWeb)},
        {"bwgcIMPORTA", 0, 0, 0, bool(EseguiConverti)},
    };
    for (const auto& v : voci)
        for (int i = v.primo; i <= v.ultimo; ++i)
            if (QToolButton* pulsante = galleria(QString::fromLatin1(v.galleria))->itemButton(v.gruppo, i))
                pulsante->setEnabled(v.disponibile);
    // The recent-documents buttons depend on ApriDocumento too, so that gallery is rebuilt here.
    AggiornaGalleriaRecenti();
}

// Shows or hides the maintenance-only commands. dxBarSubItemModificaIndici is a submenu, reachable
// through azione because nuovoMenu registers menu actions as well.
void TMainForm::ImpostaManutenzione(bool attiva)
{
    for (const char* nome : {"ActionVerificaVariabili", "ActionTabellaDomande", "dxBarSubItemModificaIndici",
                             "ActionComponiDocumentoDebug", "ActionDefaultModelli"})
        azione(QString::fromLatin1(nome))->setVisible(attiva);
}

// The window list is rebuilt from scratch in creation order, with the active child checked.
void TMainForm::AggiornaMenuFinestre()
{
    QMenu* lista = menu(QStringLiteral("btnWindows"));
    lista->clear();
    QMdiSubWindow* attiva = m_mdiArea->activeSubWindow();
    for (QMdiSubWindow* finestra : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QAction* a = lista->addAction(finestra->windowTitle());
        a->setCheckable(true);
        a->setChecked(finestra == attiva);
        // The window is held through a QPointer, so clicking an entry left over from a closed
        // window does nothing. showNormal restores a minimized window before it is made active.
        connect(a, &QAction::triggered, this, [this, finestra = QPointer<QMdiSubWindow>(finestra)] {
            if (finestra) {
                finestra->showNormal();
                m_mdiArea->setActiveSubWindow(finestra);
            }
        });
    }
}
