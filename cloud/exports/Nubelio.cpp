// The library's entry points: each call makes a fresh cloud dialog, runs one
// workflow and hands back texts that the library keeps until its next call.

#include "Nubelio.h"

#include "CloudForm.h"
#include "CloudGDrive.h"
#include "Impostazioni.h"
#include "LogicaCloud.h"
#include "MessaggiLibreria.h"
#include "ProgressBarForm.h"
#include "TestiLibreria.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

QByteArray& testoRisultato()
{
    static QByteArray testo;
    return testo;
}

QByteArray& testoCartella()
{
    static QByteArray testo;
    return testo;
}

const char kVuoto[] = "";
bool chiamataInCorso = false;

// Marks the call in progress; a call made during another is refused.
class UnaChiamata {
public:
    UnaChiamata()
        : m_libera(!chiamataInCorso)
    {
        chiamataInCorso = true;
    }
    ~UnaChiamata()
    {
        if (m_libera)
            chiamataInCorso = false;
    }
    bool libera() const { return m_libera; }

private:
    bool m_libera;
};

// A host without a Qt application gets one, kept for the life of the process.
void assicuraApplicazione()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char nome[] = "Nubelio";
    static char* argv[] = {nome, nullptr};
    new QApplication(argc, argv);
}

QString daTesto(const char* testo)
{
    return testo ? QString::fromUtf8(testo) : QString();
}

void impostaProdotto(int nCallingSoftware)
{
    if (nCallingSoftware < 1 || nCallingSoftware > 5)
        return; // keeps what the previous call set
    cCartellaDocumenti = CartellaProdotto(nCallingSoftware);
    cEstensioniFile = EstensioniProdotto(nCallingSoftware);
}

const char* consegna(const TCloudForm* form, const char** cParentFolderPath)
{
    testoCartella() = form ? form->cParentFolderPath.toUtf8() : QByteArray();
    testoRisultato() = form ? form->cResult.toUtf8() : QByteArray();
    if (cParentFolderPath)
        *cParentFolderPath = testoCartella().constData();
    return testoRisultato().constData();
}

const char* rifiutata(const char** cParentFolderPath)
{
    if (cParentFolderPath)
        *cParentFolderPath = kVuoto;
    return kVuoto;
}

void mostraProgresso(int nCloudService, const QString& titolo)
{
    MostraProgressBarForm();
    ProgressBarForm->setWindowTitle(titolo);
    ProgressBarForm->ImageGD->setVisible(nCloudService == 1);
    ProgressBarForm->ImageOD->setVisible(nCloudService == 2);
    ProgressBarForm->ImageDB->setVisible(nCloudService == 3);
}

// Frees the progress window on every way out.
struct ChiudiProgresso {
    ~ChiudiProgresso() { ChiudiProgressBarForm(); }
};

void preparaXml(TCloudForm& form, const char* cFileName, const char* cSystemPath)
{
    form.nCallingSoftware = 2;
    form.cFileName = daTesto(cFileName);
    form.nCloudService = 1;
    form.cSystemPath = daTesto(cSystemPath);
    cCartellaDocumenti = CartellaProdotto(2);
    form.cTipoCloud = NomeServizio(1);
    form.cParentFolderPath = u'\\' + cCartellaDocumenti;
    cEstensioniFile = QStringLiteral("XML");
}

// One call of the library: while another runs, the refusal; otherwise the
// body, with a Qt application ready, and the fallback for anything it throws.
template <class Corpo, class Rifiuto, class Guasto>
auto unaChiamata(Corpo corpo, Rifiuto rifiuto, Guasto guasto) -> decltype(corpo())
{
    UnaChiamata chiamata;
    if (!chiamata.libera())
        return rifiuto();
    try {
        assicuraApplicazione();
        return corpo();
    } catch (...) {
        return guasto();
    }
}

// A call that runs a cloud dialog for the service and product and hands back
// its result and folder; after a failure the result is empty.
template <class Lavoro>
const char* chiamataConForm(int nCallingSoftware, int nCloudService, const char* cSystemPath, const char* cTempPath,
                            const char** cParentFolderPath, Lavoro lavoro)
{
    std::unique_ptr<TCloudForm> form;
    return unaChiamata(
        [&] {
            form = std::make_unique<TCloudForm>();
            form->cResult.clear();
            form->nCallingSoftware = nCallingSoftware;
            form->nCloudService = nCloudService;
            form->cSystemPath = daTesto(cSystemPath);
            form->cTempPath = daTesto(cTempPath);
            impostaProdotto(nCallingSoftware);
            form->cTipoCloud = NomeServizio(nCloudService);
            lavoro(*form);
            return consegna(form.get(), cParentFolderPath);
        },
        [&] { return rifiutata(cParentFolderPath); },
        [&] {
            if (form)
                form->cResult.clear();
            return consegna(form.get(), cParentFolderPath);
        });
}

// A call on the XML document of the Google Drive export: 1 when the work succeeds, else 0.
template <class Lavoro>
int chiamataXml(const char* cFileName, const char* cSystemPath, Lavoro lavoro)
{
    const auto zero = [] { return 0; };
    return unaChiamata(
        [&] {
            TCloudForm form;
            preparaXml(form, cFileName, cSystemPath);
            return lavoro(form) ? 1 : 0;
        },
        zero, zero);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char* OpenFromCloud(int nCallingSoftware, int nCloudService,
                                                                 const char* cSystemPath, const char* cTempPath,
                                                                 const char** cParentFolderPath)
{
    return chiamataConForm(nCallingSoftware, nCloudService, cSystemPath, cTempPath, cParentFolderPath,
                           [](TCloudForm& form) {
                               form.lDownloadInCorso = false;
                               form.lDownloadDiretto = false;
                               form.setWindowTitle(QStringLiteral("Apri da ") + form.cTipoCloud);
                               ModificaResourceString(
                                   QStringLiteral("AuthSuccessText"),
                                   QStringLiteral("Hai concesso l'autorizzazione a ") + cCartellaDocumenti.mid(10, 99)
                                       + QStringLiteral(" per l'accesso a Google Calendar. E' ora possibile chiudere il "
                                                        "browser e tornare all'applicazione"));
                               ModificaResourceString(QStringLiteral("AuthFailedText"),
                                                      QStringLiteral("Autorizzazione FALLITA. Chiudere il browser e "
                                                                     "tornare all'applicazione per riprovare"));
                               if (form.ConnettiCloud())
                                   form.exec();
                           });
}

__attribute__((visibility("default"))) const char* SaveToCloud(int nCallingSoftware, const char* cFileName,
                                                               int nCloudService, const char* cSystemPath,
                                                               const char* cTempPath, const char** cParentFolderPath,
                                                               int lSalvaConNome, int nTipoDocumento)
{
    const bool salvaConNome = (lSalvaConNome & 0xff) != 0; // only the low byte carries the Boolean
    return chiamataConForm(
        nCallingSoftware, nCloudService, cSystemPath, cTempPath, cParentFolderPath, [&](TCloudForm& form) {
            form.lUploadInCorso = false;
            form.cFileName = daTesto(cFileName);
            form.cParentFolderPath = cParentFolderPath ? daTesto(*cParentFolderPath) : QString();
            if (salvaConNome) {
                form.nTipoDocumento = nTipoDocumento;
                form.setWindowTitle(QStringLiteral("Salva su ") + form.cTipoCloud);
                form.cxTextEditFILE->setText(QFileInfo(form.cFileName).fileName());
                form.ImpostaModoSalva(true);
                if (form.ConnettiCloud())
                    form.exec();
                return;
            }
            form.ImpostaModoSalva(false);
            ChiudiProgresso chiudi;
            mostraProgresso(nCloudService, QStringLiteral("Salva su ") + form.cTipoCloud);
            if (!form.ConnettiCloud())
                return;
            ProgressBarForm->cxLabelUSER->setText(QStringLiteral("Utente: ") + form.UtenteCloud());
            ProgressBarForm->cxLabelUSER->repaint();
            if (!form.SalvaDiretto(false)) {
                form.cResult.clear();
                ProgressBarForm->hide();
                MessaggioInformazione(ConMotivo(
                    QStringLiteral("Riscontrato un errore errore durante il salvataggio su ") + form.cTipoCloud, form.cMotivo));
            }
        });
}

__attribute__((visibility("default"))) int SaveXMLToCloud(const char* cFileName, const char* cSystemPath)
{
    return chiamataXml(cFileName, cSystemPath, [](TCloudForm& form) {
        form.lUploadInCorso = false;
        ChiudiProgresso chiudi;
        mostraProgresso(1, QStringLiteral("Esportazione su ") + form.cTipoCloud);
        if (!form.ConnettiCloud())
            return false;
        ProgressBarForm->cxLabelUSER->setText(QStringLiteral("Utente: ") + form.UtenteCloud());
        const bool salvato = form.SalvaDiretto(true);
        if (!salvato) {
            ProgressBarForm->hide();
            MessaggioInformazione(ConMotivo(
                QStringLiteral("Riscontrato un errore errore durante l'esportazione su ") + form.cTipoCloud, form.cMotivo));
        }
        return salvato;
    });
}

__attribute__((visibility("default"))) int OpenXMLFromCloud(const char* cFileName, const char* cSystemPath)
{
    return chiamataXml(cFileName, cSystemPath, [](TCloudForm& form) {
        form.lDownloadInCorso = false;
        form.lDownloadDiretto = true;
        if (!form.ConnettiCloud())
            return false;
        QString id;
        if (form.ScaricaPerNome(id))
            return true;
        // Absent only when the service said so; otherwise what went wrong.
        const TCloudFailure guasto = form.Storage->LastFailure();
        if (!id.isEmpty() || guasto.Kind != TFailureKind::NotFound)
            MessaggioInformazione(ConMotivo(
                QStringLiteral("Riscontrato un errore errore durante l'importazione da ") + form.cTipoCloud,
                MotivoGuasto(guasto)));
        else
            MessaggioInformazione(QStringLiteral("Impossibile continuare. Il file ") + u'"'
                                  + QFileInfo(form.cFileName).fileName() + u'"' + QStringLiteral(" non è presente su ")
                                  + form.cTipoCloud);
        return false;
    });
}

} // extern "C"
