/*
 * The window of one document: it edits the INDICE, DATI, VARIABILI, QUADRO and DOMANDE tables of
 * its working folder and reads two category tables from the system folder.
 * ImpostaCartellaDocumento sets and registers the folder. CaricaDocumento then copies in the
 * questionnaire if it is missing, opens and checks the tables, and fills the tree and the article.
 * ChiudiTabelle and RiapriTabelle close and reopen the tables, keeping the row positions in
 * m_segnalibri. Posts and deletes mark the document modified through the tables' hooks, and
 * ModificatoCambiato is emitted at each change. Closing asks whether to save, and destruction
 * finally releases and deletes the working folder.
 */
#include "PraticaForm.h"

#include "CartelleAperte.h"
#include "ComandiDocumento.h"
#include "InterfacceDocumento.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "PaginaDatiEconomici.h"
#include "RoutineFile.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "TestoRiga.h"
#include "ui/PendingEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Fields the window cannot do without, by table.
struct CampiNecessari {
    const char* tabella;
    QStringList campi;
};

// Built once. After opening, each listed table is checked for these fields, and a missing one
// reports the document as damaged.
const QList<CampiNecessari>& campiNecessari()
{
    static const QList<CampiNecessari> elenco = {
        {"INDICE", {"PADRE", "ORDINE", "IDUNICO", "TITOLO", "TESTO", "NOTE"}},
        {"DATI", {"COMUNE", "OGGETTO"}},
        {"VARIABILI", {"NOME", "VALORE"}},
        {"QUADRO", {"TIPO", "ORDINE", "IDUNICO", "DESCRIZIONE", "IMPORTO"}},
        {"DOMANDE", {"IDUNICO", "RISPOSTA", "COMEDOMANDA"}},
    };
    return elenco;
}

// Questionnaire rows whose COMEDOMANDA is 0 or null.
const QString FiltroDomande = QStringLiteral("(COMEDOMANDA=0 OR COMEDOMANDA=NULL)");
// The same rows limited to those marked VISIBILEINPRATICA. It is applied only when that field
// exists.
const QString FiltroDomandeVisibili = QStringLiteral("(COMEDOMANDA=0 OR COMEDOMANDA=NULL) AND VISIBILEINPRATICA");

} // namespace

// Only table names are set here. The folder comes with ImpostaCartellaDocumento, and the two
// category tables get the system folder in CaricaDocumento.
TPraticaForm::TPraticaForm(FinestraDocumenti* principale, QWidget* parent)
    : QWidget(parent)
    , m_principale(principale)
{
    setObjectName(QStringLiteral("PraticaForm"));
    setAttribute(Qt::WA_DeleteOnClose, false); // the MDI sub-window owns the window
    resize(620, 380);
    move(10, 10);
    TableINDICE.setTableName(QStringLiteral("INDICE"));
    TableDATI.setTableName(QStringLiteral("DATI"));
    TableVARIABILI.setTableName(QStringLiteral("VARIABILI"));
    TableQUADRO.setTableName(QStringLiteral("QUADRO"));
    TableDOMANDE.setTableName(QStringLiteral("DOMANDE"));
    TableCATDPR207.setTableName(QStringLiteral("CATDPR207"));
    TableCATDETFIS.setTableName(QStringLiteral("CATDETFIS"));
    CreaControlli();
    ImpostaPaginaA4(*m_tx);
    m_tx->viewMode = 0;
    m_tx->scrollBars = 3;
    CollegaModificato();
}

// 0 when no article text is loaded.
int TPraticaForm::IdCaricato() const { return m_testo ? m_testo->Id() : 0; }

TPraticaForm::~TPraticaForm()
{
    // FormDestroy is guarded by m_distrutta, so it runs at most once.
    FormDestroy();
    // The data pages watch the tables, which go before the child widgets.
    delete m_pagineDati;
    m_pagineDati = nullptr;
}

// The previous folder's registration is released before the new one is registered. An empty name
// only releases. The category tables keep their own folder.
void TPraticaForm::ImpostaCartellaDocumento(const QString& cartella)
{
    if (!m_cartellaDocumento.isEmpty())
        RilasciaCartellaAperta(m_cartellaDocumento);
    m_cartellaDocumento = cartella;
    if (!cartella.isEmpty())
        RegistraCartellaAperta(cartella);
    for (tables::Table* t : {&TableINDICE, &TableDATI, &TableVARIABILI, &TableQUADRO, &TableDOMANDE})
        t->setDatabaseName(cartella);
}

// A signal is emitted only when the value really changes.
void TPraticaForm::ImpostaModificato(bool modificato)
{
    if (m_modificato == modificato)
        return;
    m_modificato = modificato;
    emit ModificatoCambiato(modificato);
}

// DOMANDE is not hooked here. Its hooks are set at the end of CaricaDocumento, so the answers
// RipristinaRisposte resets while loading do not mark the document modified.
void TPraticaForm::CollegaModificato()
{
    const auto segna = [this](tables::Table&) { ImpostaModificato(true); };
    for (tables::Table* t : {&TableINDICE, &TableDATI, &TableVARIABILI, &TableQUADRO}) {
        t->afterPost = segna;
        t->afterDelete = segna;
    }
}

// Tables already open are skipped, so CaricaDocumento and RiapriTabelle share this path. On
// failure the tables opened so far stay open.
bool TPraticaForm::ApriTabelle(QString* errore)
{
    // The editors are told of the open tables once the field handlers are
    // attached, so that the amounts are shown formatted from the first paint.
    const ControlliSospesi datiSospesi(TableDATI);
    const ControlliSospesi quadroSospeso(TableQUADRO);
    for (const CampiNecessari& c : campiNecessari()) {
        // Any name not matched above gives DOMANDE.
        tables::Table* t = c.tabella == QLatin1String("INDICE")      ? &TableINDICE
                           : c.tabella == QLatin1String("DATI")      ? &TableDATI
                           : c.tabella == QLatin1String("VARIABILI") ? &TableVARIABILI
                           : c.tabella == QLatin1String("QUADRO")    ? &TableQUADRO
                                                                     : &TableDOMANDE;
        if (t->isOpen())
            continue;
        // A document without questionnaire still opens.
        if (t == &TableDOMANDE && !QFileInfo::exists(QDir(m_cartellaDocumento).filePath(QStringLiteral("DOMANDE.DAT"))))
            continue;
        QString motivo;
        if (!t->open(&motivo)) {
            if (errore)
                *errore = QStringLiteral("Impossibile aprire la tabella %1 del documento: %2").arg(t->tableName(), motivo);
            return false;
        }
        // A missing required field stops the opening with the table and field named.
        for (const QString& campo : c.campi)
            if (!t->findField(campo)) {
                if (errore)
                    *errore = QStringLiteral("Il documento è danneggiato: nella tabella %1 manca il campo %2.")
                                  .arg(t->tableName(), campo);
                return false;
            }
    }
    // The field handlers live on the fields, made anew by every open.
    CollegaEventiCampi(TableDATI, &TableQUADRO);
    return true;
}

// Always returns true; errore is never written.
bool TPraticaForm::PreparaDomande(QString*)
{
    // The questionnaire comes from the shipped master when the document lacks it.
    const QDir cartella(m_cartellaDocumento);
    if (!QFileInfo::exists(cartella.filePath(QStringLiteral("DOMANDE.DAT")))) {
        const QDir master(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")));
        for (const char* estensione : {".DAT", ".IDX", ".BLB"}) {
            const QString nome = QStringLiteral("DOMANDE") + QLatin1String(estensione);
            if (!QFileInfo::exists(master.filePath(nome)))
                continue;
            // Any file of the same name is removed first, since QFile::copy does not overwrite an
            // existing file.
            QFile::remove(cartella.filePath(nome));
            QFile::copy(master.filePath(nome), cartella.filePath(nome));
            // Owner read and write only, so a read-only copy of the master becomes editable.
            QFile(cartella.filePath(nome)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // The hook runs only after a copy from the master, not for a document that already had its
        // questionnaire.
        if (InterfacceDocumento::EseguiProgressDomande)
            InterfacceDocumento::EseguiProgressDomande(m_cartellaDocumento);
    }
    // The filter is set before ApriTabelle opens the table.
    TableDOMANDE.setFilter(FiltroDomande);
    TableDOMANDE.setFiltered(true);
    return true;
}

// Answers still holding question markers are reset and shown.
void TPraticaForm::RipristinaRisposte()
{
    TableDOMANDE.disableControls();
    bool conMarcatori = false;
    // This scan only looks for an answer that starts with the marker. The reset below clears every
    // answer that contains it anywhere.
    for (TableDOMANDE.first(); !TableDOMANDE.eof(); TableDOMANDE.next())
        if (TableDOMANDE.fieldByName(QStringLiteral("RISPOSTA")).asString().startsWith(QLatin1String("|DOMANDA."))) {
            conMarcatori = true;
            break;
        }
    // Without VISIBILEINPRATICA nothing is reset, because the rows could not be made visible
    // again.
    if (conMarcatori && TableDOMANDE.findField(QStringLiteral("VISIBILEINPRATICA"))) {
        for (TableDOMANDE.first(); !TableDOMANDE.eof(); TableDOMANDE.next())
            if (TableDOMANDE.fieldByName(QStringLiteral("RISPOSTA")).asString().contains(QLatin1String("|DOMANDA."))) {
                TableDOMANDE.edit();
                TableDOMANDE.fieldByName(QStringLiteral("VISIBILEINPRATICA")).setBoolean(true);
                TableDOMANDE.fieldByName(QStringLiteral("RISPOSTA")).setString(QString());
                TableDOMANDE.post();
            }
    }
    TableDOMANDE.enableControls();
    if (TableDOMANDE.findField(QStringLiteral("VISIBILEINPRATICA")))
        TableDOMANDE.setFilter(FiltroDomandeVisibili);
    TableDOMANDE.first();
}

bool TPraticaForm::CaricaDocumento(QString* errore)
{
    // PreparaDomande comes first, so that a DOMANDE.DAT it copied exists when ApriTabelle decides
    // whether to open DOMANDE. On any failure all five tables are closed.
    if (!PreparaDomande(errore) || !ApriTabelle(errore)) {
        for (tables::Table* t : {&TableINDICE, &TableDATI, &TableVARIABILI, &TableQUADRO, &TableDOMANDE})
            t->close();
        return false;
    }
    m_paginaEconomici->AggiornaSchedeCategorie();
    m_paginaEconomici->cxPageControlQUADROPageChanging(m_paginaEconomici->TipoSelezionato() - 1);

    if (TableDOMANDE.isOpen())
        RipristinaRisposte();
    // The questionnaire page's link is hidden when there is no questionnaire or it has no rows.
    if (QTreeWidgetItem* link = m_navBar ? m_navBar->findItems(QStringLiteral("Altri dati (parte prima)"),
                                                               Qt::MatchExactly | Qt::MatchRecursive).value(0)
                                         : nullptr)
        link->setHidden(!TableDOMANDE.isOpen() || TableDOMANDE.isEmpty());

    // The category tables of the system folder are read only and optional.
    for (tables::Table* t : {&TableCATDPR207, &TableCATDETFIS}) {
        t->setDatabaseName(Settaggi::SystemPath);
        // The description then reads with its code in front, taken from the current row: SIGLA
        // "A1" and DESCRIZIONE "Opere" show as "(A1) Opere".
        if (t->open() && t->findField(QStringLiteral("SIGLA")) && t->findField(QStringLiteral("DESCRIZIONE")))
            t->fieldByName(QStringLiteral("DESCRIZIONE")).onGetText = [t](const tables::Field& f) {
                return QStringLiteral("(") + t->fieldByName(QStringLiteral("SIGLA")).asString()
                       + QStringLiteral(") ") + f.asString();
            };
    }
    // From now on a posted answer is the user's edit.
    const auto segna = [this](tables::Table&) { ImpostaModificato(true); };
    TableDOMANDE.afterPost = segna;
    TableDOMANDE.afterDelete = segna;
    // Set only once everything has opened. ChiudiTabelle and RiapriTabelle both rely on this flag.
    m_tabelleAperte = true;
    RiempiAlbero();
    CaricaArticolo();
    return true;
}

// Closed tables are skipped. An open table is posted only while in Edit or Insert, and every open
// table has its buffers flushed.
void TPraticaForm::PostaTabelle()
{
    // What is being typed in a field of the data pages, or in a cell, first.
    ui::commitPendingEdit(this);
    for (tables::Table* t : {&TableINDICE, &TableDATI, &TableVARIABILI, &TableQUADRO, &TableDOMANDE}) {
        if (!t->isOpen())
            continue;
        if (t->state() == tables::DataSetState::Edit || t->state() == tables::DataSetState::Insert)
            t->post();
        t->flushBuffers();
    }
}

// DATI is closed without keeping a position. For the other four a bookmark is appended whether or
// not the table is open, so that index i matches the same table in RiapriTabelle.
void TPraticaForm::ChiudiTabelle()
{
    if (!m_tabelleAperte)
        return;
    TXTextControl1Exit();
    PostaTabelle();
    m_segnalibri.clear();
    TableDATI.disableControls();
    TableDATI.close();
    for (tables::Table* t : {&TableINDICE, &TableQUADRO, &TableVARIABILI, &TableDOMANDE}) {
        m_segnalibri.append(t->bookmark());
        t->disableControls();
        t->close();
    }
    m_tabelleAperte = false;
}

// Controls are enabled again even when ApriTabelle fails, and m_tabelleAperte then stays false. A
// saved bookmark of 0 is not followed.
bool TPraticaForm::RiapriTabelle(QString* errore)
{
    if (m_tabelleAperte)
        return true;
    bool ok = ApriTabelle(errore);
    TableDATI.enableControls();
    tables::Table* const ordine[] = {&TableINDICE, &TableQUADRO, &TableVARIABILI, &TableDOMANDE};
    for (int i = 0; i < 4; ++i) {
        tables::Table* t = ordine[i];
        if (t == &TableDOMANDE && t->isOpen()) {
            // The filter is set again on every reopen, the visible-only one when its field exists.
            t->setFilter(t->findField(QStringLiteral("VISIBILEINPRATICA")) ? FiltroDomandeVisibili : FiltroDomande);
            t->setFiltered(true);
        }
        if (t->isOpen() && i < m_segnalibri.size() && m_segnalibri[i] != 0)
            t->gotoBookmark(m_segnalibri[i]);
        t->enableControls();
    }
    if (TableQUADRO.isOpen())
        m_paginaEconomici->cxPageControlQUADROPageChanging(m_paginaEconomici->TipoSelezionato() - 1);
    m_segnalibri.clear();
    m_tabelleAperte = ok;
    return ok;
}

// False without a main window. Success also needs m_modificato to be false once the save returns.
bool TPraticaForm::SalvaDaChiusura()
{
    if (!m_principale)
        return false;
    const bool ok = SalvaDocumento(*m_principale, AzioneSalvataggio::Salva, this);
    return ok && !m_modificato;
}

void TPraticaForm::closeEvent(QCloseEvent* event)
{
    // Pending edits are posted first, so they count toward m_modificato before the question is
    // asked.
    if (m_tabelleAperte) {
        TXTextControl1Exit();
        PostaTabelle();
    }
    if (m_modificato) {
        switch (ConfermaSiNoAnnulla(QStringLiteral("Salvare le modifiche a ") + TitoloDocumento(m_fileDocumento)
                                        + QStringLiteral("?"),
                                    QStringLiteral("YES"))) {
        case ui::Button::Yes:
            // The window closes only when the document really was saved.
            if (!SalvaDaChiusura()) {
                event->ignore();
                return;
            }
            break;
        case ui::Button::No: break;
        // Cancel, or any other answer, keeps the window open.
        default: event->ignore(); return;
        }
    }
    // The flag is cleared, so FormDestroy does not ask a second time.
    ImpostaModificato(false);
    event->accept();
}

void TPraticaForm::FormDestroy()
{
    if (m_distrutta)
        return;
    m_distrutta = true;
    if (m_tabelleAperte) {
        TXTextControl1Exit();
        PostaTabelle();
    }
    // The default answer is CANCEL. The save's result is not checked, and the working folder is
    // deleted below whatever it was.
    if (m_modificato
        && ConfermaOkAnnulla(QStringLiteral("Salvare le modifiche a ") + TitoloDocumento(m_fileDocumento)
                                 + QStringLiteral("?"),
                             QStringLiteral("CANCEL")))
        SalvaDaChiusura();
    // ChiudiTabelle does nothing when the tables were not open. The loop then closes all seven,
    // the category tables included.
    ChiudiTabelle();
    for (tables::Table* t : {&TableINDICE, &TableDATI, &TableVARIABILI, &TableQUADRO, &TableDOMANDE, &TableCATDPR207,
                             &TableCATDETFIS})
        t->close();
    if (!m_cartellaDocumento.isEmpty()) {
        RilasciaCartellaAperta(m_cartellaDocumento);
        EliminaCartella(m_cartellaDocumento);
    }
}

void TPraticaForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only.
    if (!m_mostrata) {
        m_mostrata = true;
        FormShow();
    }
}

// 1 when there is no main page control.
int TPraticaForm::PaginaPrincipale() const { return m_paginaPrincipale ? m_paginaPrincipale->currentIndex() : 1; }

// 0 when there is no data page control.
int TPraticaForm::PaginaDati() const { return m_pagineDati ? m_pagineDati->currentIndex() : 0; }

DocumentoAttivo::Controllo TPraticaForm::ControlloAttivo() const
{
    // Focus outside this window counts as Altro. The text view and the tree are tested before the
    // generic editor classes.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return Controllo::Altro;
    if (focus == m_vistaTesto || m_vistaTesto->isAncestorOf(focus))
        return Controllo::TestoRicco;
    if (focus == m_albero || m_albero->isAncestorOf(focus))
        return Controllo::Albero;
    if (focus->inherits("QLineEdit") || focus->inherits("QPlainTextEdit") || focus->inherits("QTextEdit")
        || focus->inherits("QAbstractSpinBox"))
        return Controllo::Editor;
    return Controllo::Altro;
}
