#include "CollegaDocumenti.h"

#include "AggiornamentoTabelle.h"
#include "CloudDocumento.h"
#include "ComandiDocumento.h"
#include "EditorEsteso.h"
#include "InterfacceDocumento.h"
#include "MainForm.h"
#include "PraticaForm.h"

#include <QAction>
#include <QTimer>

#include <QMdiSubWindow>

namespace {

// The roads' view of the main window, over its own fields.
class Adattatore : public QObject, public FinestraDocumenti {
public:
    explicit Adattatore(TMainForm& form)
        : QObject(&form)
        , m_form(form)
    {
        setObjectName(QStringLiteral("FinestraDocumenti"));
    }

    QWidget* finestra() override { return &m_form; }
    QMdiArea* areaDocumenti() override { return m_form.mdiArea(); }
    TListaRecenti& recenti() override { return m_form.btnMRUItem; }
    void RecentiCambiati() override { m_form.AggiornaGalleriaRecenti(); }
    void NascondiPanel(bool visibile) override { m_form.NascondiPanel(visibile); }
    void AggiornaAzioni() override { m_form.AggiornaAzioni(); }
    void RegistraDocumento(QMdiSubWindow* finestra) override { m_form.RegistraDocumento(finestra); }
    QWidget* ospiteBarraPulsanti() override { return m_form.buttonBar(); }
    QString& ParametroApertura() override { return m_form.ParametroApertura; }
    bool& AperturaRiuscita() override { return m_form.AperturaRiuscita; }
    bool& SalvataggioRiuscito() override { return m_form.SalvataggioRiuscito; }
    QString& CartellaFTP() override { return m_form.CartellaFTP; }
    QString& CartellaCloudAperta() override { return m_form.CartellaCloudAperta; }
    QString& ServizioCloudAperto() override { return m_form.ServizioCloudAperto; }
    QString& DescrizioneDAMODELLO() override { return m_form.DescrizioneDAMODELLO; }
    QString& CartellaApertura() override { return m_form.CartellaApertura; }

private:
    TMainForm& m_form;
};

// After a save to Google Drive "Salva" rests until TimerSAVEGD gives it back.
void PausaDopoGoogleDrive(FinestraDocumenti& principale, TPraticaForm* pratica)
{
    auto* form = qobject_cast<TMainForm*>(principale.finestra());
    if (!form || !pratica || pratica->ServizioCloud != 1)
        return;
    if (QAction* salva = form->azione(QStringLiteral("ActionSalva")))
        salva->setEnabled(false);
    form->timerSAVEGD()->start();
}

} // namespace

FinestraDocumenti& FinestraDocumentiDi(TMainForm& form)
{
    if (auto* a = form.findChild<Adattatore*>(QStringLiteral("FinestraDocumenti"), Qt::FindDirectChildrenOnly))
        return *a;
    return *new Adattatore(form);
}

void CollegaComandiDocumento()
{
    namespace C = ComandiEsterni;
    // The start-up upgrades the settings table in the system data folder.
    C::AggiornaTabellaCHIAVE = [] { ::AggiornaTabellaCHIAVE(); };
    InterfacceDocumento::EseguiEditorEsteso = ::EseguiEditorEsteso;
    C::NuovoDocumento = [](TMainForm& f) { return ::NuovoDocumento(FinestraDocumentiDi(f), Mittente::Nuovo); };
    C::ApriDocumento = [](TMainForm& f, OrigineApertura origine, const QString& percorso) {
        const Mittente m = origine == OrigineApertura::Recenti      ? Mittente::Recenti
                           : origine == OrigineApertura::RigaComando ? Mittente::TimerOpen
                                                                     : Mittente::Apri;
        return ::ApriDocumento(FinestraDocumentiDi(f), m, percorso);
    };
    C::SalvaDocumento = [](TMainForm& f, bool conNome) {
        return ::SalvaDocumento(FinestraDocumentiDi(f), conNome ? AzioneSalvataggio::SalvaConNome
                                                                : AzioneSalvataggio::Salva);
    };
    C::ApriDaCloud = [](TMainForm& f, int servizio) {
        return CloudDocumento::ActionAPRICLOUDExecute(FinestraDocumentiDi(f), servizio);
    };
    C::SalvaSuCloud = [](TMainForm& f, int servizio) {
        FinestraDocumenti& principale = FinestraDocumentiDi(f);
        TPraticaForm* pratica = PraticaAttiva(principale);
        const bool ok = CloudDocumento::ActionSALVACLOUDExecute(principale, pratica, servizio, servizio != 0);
        PausaDopoGoogleDrive(principale, pratica);
        return ok;
    };
    InterfacceDocumento::SalvaSuCloud = [](FinestraDocumenti& principale, TPraticaForm& pratica) {
        const bool ok = CloudDocumento::ActionSALVACLOUDExecute(principale, &pratica, 0, false);
        PausaDopoGoogleDrive(principale, &pratica);
        return ok;
    };
    C::RilasciaCloud = CloudDocumento::RilasciaCloud;
    // The variants whose dialogs come from later parts stay off until those are set.
    if (InterfacceDocumento::EseguiWizardCSA) {
        C::DaModello = [](TMainForm& f) { return ::NuovoDocumento(FinestraDocumentiDi(f), Mittente::DaModello); };
        C::DaComputo = [](TMainForm& f) { return ::NuovoDocumento(FinestraDocumentiDi(f), Mittente::DaComputo); };
        C::Autocomposizione = [](TMainForm& f, int modo) {
            return ::NuovoDocumento(FinestraDocumentiDi(f), Mittente::Autocomposizione, modo);
        };
    }
    if (InterfacceDocumento::EseguiApriDocumentoDaWeb) {
        C::ApriDaWeb = [](TMainForm& f) { return ApriDocumentoDaWeb(FinestraDocumentiDi(f)); };
        C::SalvaSuWeb = [](TMainForm& f) { return SalvaDocumentoSuWeb(FinestraDocumentiDi(f)); };
    }
}
