#include "ApriDocumentoDaWebForm.h"
#include "AssistenzaForm.h"
#include "AssistenzaRemota.h"
#include "AutoUpdateForm.h"
#include "CollegaDocumenti.h"
#include "CompletaData.h"
#include "ComponiDocumentoForm.h"
#include "ConsensoTicketForm.h"
#include "ControlliComposizione.h"
#include "EspandiDomande.h"
#include "IconaProgramma.h"
#include "Immagini.h"
#include "ImpostazioniForm.h"
#include "InterfacceDocumento.h"
#include "MainForm.h"
#include "Traduzioni.h"
#include "archivi/CollegamentiForm.h"
#include "archivi/ComponentiForm.h"
#include "archivi/DefaultModelliForm.h"
#include "archivi/TabellaDomandeForm.h"
#include "collegamenti/CollegaCSAForm.h"
#include "computo/ImportaDaComputo.h"
#include "conversione/CompattaDocumento.h"
#include "conversione/ConvertiForm.h"
#include "modellobase/ModificaModelloBaseForm.h"
#include "wizard/WizardCSAForm.h"
#include "ui/DateCompletion.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QScreen>

int main(int argc, char** argv)
{
    // Date editors complete a date typed without its year.
    ui::setDateCompleter([](const QString& testo, QDate& data) {
        switch (CompletaData(testo, data)) {
        case EsitoCompletaData::Completata: return ui::DateCompletion::Completed;
        case EsitoCompletaData::Errore: return ui::DateCompletion::Rejected;
        case EsitoCompletaData::NonGestito: break;
        }
        return ui::DateCompletion::NotHandled;
    });
    // The cloud library's login window (a web engine started from a loaded library) needs it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvilo Tarvesi"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    CaricaTraduzioniQt();
    ImpostaTemaIcone();
    ImpostaIconaProgramma();
    InterfacceDocumento::EseguiApriDocumentoDaWeb = EseguiApriDocumentoDaWeb;
    CollegaWizardCSA(); // before the document commands, which look for it
    CollegaComandiDocumento();
    ComandiEsterni::EseguiModificaModelloBase = EseguiModificaModelloBase;
    ComandiEsterni::EseguiAutoUpdate = EseguiAutoUpdate;
    ComandiEsterni::EseguiImpostazioni = EseguiImpostazioni;
    ComandiEsterni::EseguiAssistenza = EseguiAssistenza;
    ComandiEsterni::EseguiConsensoTicket = EseguiConsensoTicket;
    ComandiEsterni::EseguiAssistenzaRemota = EseguiAssistenzaRemota;
    CollegaComposizione();
    CollegaComputo();
    ComandiEsterni::EseguiComponenti = EseguiComponenti;
    ComandiEsterni::EseguiCollegamenti = EseguiCollegamenti;
    ComandiEsterni::EseguiCollegaCSA = EseguiCollegaCSA;
    ComandiEsterni::EseguiDefaultModelli = EseguiDefaultModelli;
    ComandiEsterni::EseguiTabellaDomande = EseguiTabellaDomande;
    ModificaModelloBase = [](const QString& indice, int modo) {
        if (ComandiEsterni::EseguiModificaModelloBase)
            ComandiEsterni::EseguiModificaModelloBase(indice, modo);
    };
    ComandiEsterni::EseguiConverti = EseguiConverti;
    // The compaction shows its progress on the main window's bar.
    TMainForm* principale = nullptr;
    ComandiEsterni::EseguiCompattaDocumento = [&principale] {
        EseguiCompattaDocumento(principale ? principale->progressBar() : nullptr);
    };
    // The question check writes the answers into the articles and hides the questions used.
    CollegaControlli([](tables::Table& domande, const QByteArray& testo) {
        return EspandiDomande(domande, testo, false, true);
    });
    // The window moves to the program folder: a document named on the command
    // line is taken from where the program was started.
    const QStringList argomenti = QCoreApplication::arguments();
    TMainForm form;
    principale = &form;
    if (argomenti.size() > 1 && !argomenti[1].isEmpty())
        form.Argomenti[1] = QFileInfo(argomenti[1]).absoluteFilePath();
    // Maximised also where no window manager does it.
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        form.setGeometry(schermo->availableGeometry());
    form.showMaximized();
    return app.exec();
}
