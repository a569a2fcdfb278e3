/*
 * Builds an isolated setting for TMainForm tests: a temporary directory that holds the registry
 * and the program folders, plus a document widget that records the commands it receives. The
 * constructor clears the process-wide outside commands, points the registry at the temporary
 * directory through an environment variable, and writes the path values the window reads. Only
 * after that may crea or mostra build the window. The destructor destroys the window before it
 * clears the commands again, so no test's hooks reach the next test.
 */
#include "MainFormFixture.h"

#include "ChiaviRegistro.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace apptest {

DocumentoFinto::DocumentoFinto(const QString& titolo)
{
    setWindowTitle(titolo);
}

void DocumentoFinto::closeEvent(QCloseEvent* event)
{
    // An ignored event keeps the subwindow open, which is what makes a close of the main window
    // fail in the tests.
    if (rifiutaChiusura)
        event->ignore();
    else
        event->accept();
}

void AzzeraComandiEsterni()
{
    using namespace ComandiEsterni;
    // Each hook is reset to an empty std::function, so a test sees only the hooks it sets itself.
    AggiornaTabellaCHIAVE = {};
    RilasciaCloud = {};
    NuovoDocumento = {};
    ApriDocumento = {};
    DaModello = {};
    DaComputo = {};
    Autocomposizione = {};
    SalvaDocumento = {};
    ApriDaWeb = {};
    SalvaSuWeb = {};
    ApriDaCloud = {};
    SalvaSuCloud = {};
    EseguiComponenti = {};
    EseguiCollegamenti = {};
    EseguiCollegaCSA = {};
    EseguiImpostazioni = {};
    EseguiConverti = {};
    EseguiAutoUpdate = {};
    EseguiTabellaDomande = {};
    EseguiDefaultModelli = {};
    EseguiModificaModelloBase = {};
    EseguiAssistenza = {};
    EseguiConsensoTicket = {};
    EseguiAssistenzaRemota = {};
    EseguiCompattaDocumento = {};
}

AmbienteMainForm::AmbienteMainForm()
{
    // Cleared first, so hooks left by an earlier test cannot fire while this fixture builds its
    // window.
    AzzeraComandiEsterni();
    // Kept in a member so the variable stays set for the fixture's lifetime. m_dir is declared
    // before m_env, so the directory already exists. The window is reset in the destructor body,
    // before members are destroyed, so it never outlives the variable.
    m_env = std::make_unique<testsupport::ScopedEnv>("TAVRIN_REGISTRY", m_dir.filePath("registry").toUtf8());
    // mkpath also creates the parent of "system/2018".
    for (const char* nome : {"bin", "system", "system/2018", "dati", "temp", "modelli", "comune"})
        QDir().mkpath(m_dir.filePath(QString::fromLatin1(nome)));
    registry::Registry reg(registry::Hive::LocalMachine, true);
    reg.OpenKey(ChiaviRegistro::Programma, true);
    reg.WriteString(QStringLiteral("BinPath"), cartella("bin"));
    reg.WriteString(QStringLiteral("DataPath"), cartella("dati"));
    reg.WriteString(QStringLiteral("SystemPath"), cartella("system"));
    reg.WriteString(QStringLiteral("TempPath"), cartella("temp"));
    reg.WriteString(QStringLiteral("ModelliPath"), cartella("modelli"));
    // CommonPath is written under the producer key, not the program key.
    reg.OpenKey(ChiaviRegistro::Produttore, true);
    reg.WriteString(QStringLiteral("CommonPath"), cartella("comune"));
}

AmbienteMainForm::~AmbienteMainForm()
{
    // Destroyed while the variable and the folder still exist, because the window writes the
    // recent list back to the registry as it goes.
    form.reset();
    AzzeraComandiEsterni();
}

QString AmbienteMainForm::cartella(const QString& nome) const
{
    return m_dir.filePath(nome);
}

void AmbienteMainForm::scriviRecenti(const QStringList& percorsi)
{
    registry::Registry reg(registry::Hive::LocalMachine, true);
    reg.OpenKey(ChiaviRegistro::Recenti, true);
    // Entries are joined with CR LF into one string value; an empty path becomes an empty line,
    // which the start-up test expects the window to skip.
    reg.WriteString(ChiaviRegistro::ValoreRecenti, percorsi.join(QStringLiteral("\r\n")));
}

void AmbienteMainForm::impostaManutenzione(bool attiva)
{
    registry::Registry reg(registry::Hive::CurrentUser, true);
    reg.OpenKey(ChiaviRegistro::Programma, true);
    // Stored as the string "1" or "0".
    reg.WriteString(ChiaviRegistro::ValoreManutenzione, attiva ? QStringLiteral("1") : QStringLiteral("0"));
}

TMainForm& AmbienteMainForm::crea(const QStringList& argomenti)
{
    form = std::make_unique<TMainForm>();
    // The program name comes first, so the test's arguments follow it as on a real command line.
    form->Argomenti = QStringList{QStringLiteral("tavrin")} + argomenti;
    // Replaced so that a program ending only counts up terminazioni instead of ending the test
    // process.
    form->Termina = [this] { ++terminazioni; };
    form->resize(1200, 800);
    return *form;
}

TMainForm& AmbienteMainForm::mostra(const QStringList& argomenti)
{
    // Only the first call creates the window, so the arguments of later calls are ignored.
    if (!form)
        crea(argomenti);
    form->show();
    // Activation is forced and then awaited so that key clicks sent to the window behave as for a
    // focused window. The result of the wait is discarded.
    QApplication::setActiveWindow(form.get());
    (void)QTest::qWaitForWindowActive(form.get());
    return *form;
}

DocumentoFinto* AmbienteMainForm::aggiungiDocumento(const QString& titolo)
{
    // The subwindow takes the widget as its child. WA_DeleteOnClose makes a closed subwindow
    // delete itself through a deferred delete, which is why the tests flush DeferredDelete events
    // after closing.
    auto* documento = new DocumentoFinto(titolo);
    QMdiSubWindow* finestra = form->mdiArea()->addSubWindow(documento);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    // The window is registered, shown and made active before AggiornaAzioni runs, so the actions
    // reflect the new active document.
    form->RegistraDocumento(finestra);
    finestra->show();
    form->mdiArea()->setActiveSubWindow(finestra);
    form->AggiornaAzioni();
    return documento;
}

} // namespace apptest
