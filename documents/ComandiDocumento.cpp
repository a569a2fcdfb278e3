#include "ComandiDocumento.h"

#include "AggiornamentoTabelle.h"
#include "ContenitoreDocumento.h"
#include "CursoreAttesa.h"
#include "InterfacceDocumento.h"
#include "Messaggi.h"
#include "PraticaForm.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "VramtEditorForm.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

const QString FiltroDocumenti = QStringLiteral("Orvilo Tarvesi (*.qk5 *.QK5 *.Qk5 *.qK5)");

QString FileDatiMancanti() { return QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT")); }

// A name that came from outside (FTP, cloud) reduced to a bare file name.
QString NomeNudo(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = QFileInfo(n).fileName();
    return n == QLatin1String(".") || n == QLatin1String("..") ? QString() : n;
}

bool HaEstensioneDocumento(const QString& file) { return file.endsWith(QLatin1String(".qk5"), Qt::CaseInsensitive); }

// Panel, commands and cursor come back however the open command ends.
class FineApertura {
public:
    explicit FineApertura(FinestraDocumenti& p)
        : m_p(p)
    {
    }
    ~FineApertura()
    {
        m_p.NascondiPanel(false);
        m_p.AggiornaAzioni();
    }

private:
    FinestraDocumenti& m_p;
};

// The wizard that fills a new working folder; false when it was cancelled.
bool RiempiNuovoDocumento(FinestraDocumenti& principale, Mittente mittente, const QString& cartella)
{
    using namespace InterfacceDocumento;
    switch (mittente) {
    case Mittente::Nuovo: {
        QString errore;
        if (!CreaTabelleDocumento(cartella, &errore)) {
            MessaggioErrore(QStringLiteral("Impossibile creare il nuovo documento: ") + errore);
            return false;
        }
        return true;
    }
    case Mittente::Autocomposizione:
        return EseguiWizardCSA && EseguiWizardCSA(cartella, principale.ModoAutocomposizione, 0, false, false);
    case Mittente::DaComputo: return EseguiWizardCSA && EseguiWizardCSA(cartella, 0, 0, true, false);
    case Mittente::DaModello: {
        const QString descrizione = principale.DescrizioneDAMODELLO();
        if (!descrizione.contains(QLatin1Char('\t')))
            return false;
        const QStringList parti = descrizione.split(QLatin1Char('\t'));
        const int modo = parti.value(0).toInt();
        const int modello = parti.value(1).toInt();
        const bool private_ = parti.mid(2).join(QLatin1Char('\t')) == QLatin1String("TRUE");
        return modo > 0 && modello > 0 && EseguiWizardCSA && EseguiWizardCSA(cartella, modo, modello, false, private_);
    }
    default: return true;
    }
}

bool ENuovo(Mittente m)
{
    return m == Mittente::Nuovo || m == Mittente::DaModello || m == Mittente::DaComputo
           || m == Mittente::Autocomposizione;
}

} // namespace

QString NomeNuovoDocumento(const QString& cartella)
{
    const QDir dir(cartella);
    QString nome = dir.filePath(QStringLiteral("Nuovo documento.QK5"));
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = dir.filePath(QStringLiteral("Nuovo documento (%1).QK5").arg(n));
    return nome;
}

bool DocumentoSenzaNome(const QString& fileDocumento)
{
    return fileDocumento.contains(QLatin1String("Nuovo documento"));
}

QString TitoloDocumento(const QString& fileDocumento)
{
    return QFileInfo(fileDocumento).fileName().chopped(qMin(4, int(QFileInfo(fileDocumento).fileName().size())));
}

TPraticaForm* PraticaAttiva(FinestraDocumenti& principale)
{
    QMdiArea* area = principale.areaDocumenti();
    QMdiSubWindow* finestra = area ? area->activeSubWindow() : nullptr;
    if (!finestra && area)
        finestra = area->currentSubWindow();
    return finestra ? qobject_cast<TPraticaForm*>(finestra->widget()) : nullptr;
}

void ImpostaTitoloPratica(FinestraDocumenti& principale, TPraticaForm& pratica, const QString& titolo)
{
    QWidget* finestra = principale.finestra();
    const QString titoloPrincipale = finestra ? finestra->windowTitle() : QString();
    if (finestra)
        finestra->setWindowTitle(QString());
    pratica.setWindowTitle(titolo);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(pratica.parentWidget()))
        sub->setWindowTitle(titolo);
    if (finestra)
        finestra->setWindowTitle(titoloPrincipale);
}

bool NuovoDocumento(FinestraDocumenti& principale, Mittente mittente, int modo)
{
    QFile::remove(FileDatiMancanti());
    principale.FileDialogoApertura = NomeNuovoDocumento(Settaggi::DataPath);
    principale.ModoAutocomposizione = modo;
    return ApriDocumento(principale, mittente);
}

bool ApriDocumento(FinestraDocumenti& principale, Mittente mittente, const QString& percorso)
{
    principale.AperturaRiuscita() = false;
    if (mittente != Mittente::Nuovo)
        QFile::remove(FileDatiMancanti());

    QString file;
    switch (mittente) {
    case Mittente::Recenti:
        file = percorso;
        if (!QFileInfo(file).isFile()) {
            MessaggioInformazione(QStringLiteral("Impossibile aprire il documento ") + file);
            principale.recenti().RimuoviMRU(file);
            principale.RecentiCambiati();
            return false;
        }
        break;
    case Mittente::TimerOpen:
        file = percorso.isEmpty() ? principale.ParametroApertura() : percorso;
        principale.ParametroApertura().clear();
        if (file.isEmpty())
            return false;
        file = QFileInfo(file).absoluteFilePath();
        if (!QFileInfo(file).isFile()) {
            MessaggioInformazione(QStringLiteral("Impossibile aprire il documento ") + file);
            return false;
        }
        break;
    case Mittente::Apri: {
        ui::FileRequest richiesta;
        richiesta.caption = QStringLiteral("Apri");
        richiesta.folder = principale.CartellaApertura();
        richiesta.filter = FiltroDocumenti;
        file = ui::dialogs().openFileName(richiesta);
        if (file.isEmpty())
            return false;
        if (!QFileInfo(file).isFile()) {
            MessaggioInformazione(QStringLiteral("Impossibile aprire il documento ") + file);
            return false;
        }
        principale.CartellaApertura() = QFileInfo(file).absolutePath();
        break;
    }
    default: file = principale.FileDialogoApertura; break;
    }
    if (file.isEmpty())
        return false;

    FineApertura fine(principale);
    CursoreAttesa attesa;
    QString cartella, errore;
    // The copy downloaded from the FTP space or a cloud drive goes once unpacked, or once it could not be.
    const bool copiaScaricata = mittente == Mittente::ApriWeb || mittente == Mittente::ApriCloud;
    if (!ApriDocumentoScelto(file, cartella)) {
        if (copiaScaricata)
            QFile::remove(file);
        return false;
    }
    if (ENuovo(mittente) && !RiempiNuovoDocumento(principale, mittente, cartella)) {
        EliminaCartella(cartella);
        cartella.clear();
    }
    if (copiaScaricata)
        QFile::remove(file);

    if (cartella.isEmpty()) {
        principale.recenti().RimuoviMRU(file);
        principale.RecentiCambiati();
        return false;
    }

    principale.NascondiPanel(true);
    auto* pratica = new TPraticaForm(&principale);
    QMdiSubWindow* sub = principale.areaDocumenti()->addSubWindow(pratica);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    principale.RegistraDocumento(sub);
    pratica->ImpostaCartellaDocumento(cartella);
    pratica->ImpostaFileDocumento(file);
    pratica->CartellaCloud = principale.CartellaCloudAperta();
    principale.CartellaCloudAperta().clear();
    pratica->ServizioCloud = principale.ServizioCloudAperto().toInt();
    principale.ServizioCloudAperto().clear();
    pratica->DaCloud = mittente == Mittente::ApriCloud;
    pratica->DaWeb = mittente == Mittente::ApriWeb;
    ImpostaTitoloPratica(principale, *pratica, TitoloDocumento(file));
    // An older document is upgraded in its working folder only: opening writes
    // nothing to its file or its backups, and the upgraded tables reach the
    // file with the user's next save.
    AggiornaTabelleDocumento(cartella);
    if (!pratica->CaricaDocumento(&errore)) {
        // The window goes with its working folder; the documents open before
        // are uncovered before the box shows.
        delete sub;
        principale.NascondiPanel(false);
        SegnalaAperturaFallita(file, errore);
        return false;
    }
    // A document built by the wizard exists only in its working folder until
    // it is saved: closing it asks, as for any change.
    if (mittente != Mittente::Nuovo && ENuovo(mittente))
        pratica->ImpostaModificato(true);
    sub->showMaximized();
    if (!DocumentoSenzaNome(file) && !pratica->DaWeb && !pratica->DaCloud) {
        principale.recenti().AggiungiMRU(file);
        principale.RecentiCambiati();
    }
    principale.AperturaRiuscita() = true;
    principale.NascondiPanel(false);

    if (QFileInfo::exists(FileDatiMancanti())
        && ConfermaSiNo(QStringLiteral("Il capitolato creato risulta incompleto a causa della mancanza di alcuni dati. "
                                       "Visualizzare in dettaglio l'esito della composizione?"),
                        QStringLiteral("NO"))) {
        QString testo, risultato;
        LeggiFileTesto(FileDatiMancanti(), testo);
        EseguiVramtEditor(QStringLiteral("Dati mancanti"), testo, false, risultato);
    }
    return true;
}

bool SalvaDocumento(FinestraDocumenti& principale, AzioneSalvataggio azione, TPraticaForm* pratica)
{
    principale.SalvataggioRiuscito() = false;
    if (!pratica)
        pratica = PraticaAttiva(principale);
    if (!pratica || pratica->FileDocumento().isEmpty())
        return false;
    if (azione == AzioneSalvataggio::Salva && pratica->DaCloud) {
        const bool ok = InterfacceDocumento::SalvaSuCloud && InterfacceDocumento::SalvaSuCloud(principale, *pratica);
        principale.SalvataggioRiuscito() = ok;
        return ok;
    }
    if (azione == AzioneSalvataggio::Salva && pratica->DaWeb)
        return SalvaDocumentoSuWeb(principale);
    if ((azione == AzioneSalvataggio::Salva || azione == AzioneSalvataggio::SalvaConNome)
        && DocumentoSenzaNome(pratica->FileDocumento()))
        azione = AzioneSalvataggio::SalvaConNome;

    const QString filePrecedente = pratica->FileDocumento();
    if (azione == AzioneSalvataggio::SalvaConNome) {
        if (principale.CartellaSalvataggio.isEmpty())
            principale.CartellaSalvataggio = principale.CartellaApertura();
        ui::FileRequest richiesta;
        richiesta.caption = QStringLiteral("Salva con nome");
        richiesta.folder = principale.CartellaSalvataggio.isEmpty() ? Settaggi::DataPath : principale.CartellaSalvataggio;
        richiesta.filter = FiltroDocumenti;
        QString scelto = ui::dialogs().saveFileName(richiesta);
        if (scelto.isEmpty()) {
            // Nothing packed: the document keeps its changes.
            pratica->ImpostaModificato(true);
            return false;
        }
        if (!HaEstensioneDocumento(scelto))
            scelto += QStringLiteral(".qk5");
        pratica->ImpostaFileDocumento(scelto);
    }

    QString destinazione = pratica->FileDocumento();
    if (azione == AzioneSalvataggio::SalvaWeb)
        destinazione = QDir(Settaggi::TempPath).filePath(NomeNudo(pratica->FileDocumento()));
    else if (azione == AzioneSalvataggio::SalvaCloud)
        // The local copy's own name: a cloud document's name may hold "\" (Dropbox), which is no folder.
        destinazione = QDir(Settaggi::TempPath).filePath(QFileInfo(pratica->FileDocumento()).fileName());

    bool salvato;
    QString errore;
    {
        CursoreAttesa attesa;
        // The control being typed in gets the focus back, so that the keys
        // typed after the save go on into it (a grid's cell editor closes:
        // the grid gets it).
        QList<QPointer<QWidget>> focus;
        for (QWidget* w = pratica->focusWidget(); w && w != pratica; w = w->parentWidget())
            focus << w;
        pratica->setEnabled(false);
        pratica->ChiudiTabelle();
        salvato = SalvaDocumentoZip(pratica->CartellaDocumento(), destinazione, &errore);
        QString erroreRiapertura;
        if (!pratica->RiapriTabelle(&erroreRiapertura) && errore.isEmpty())
            errore = erroreRiapertura;
        pratica->setEnabled(true);
        QWidget* ora = QApplication::focusWidget();
        if (!ora || !pratica->isAncestorOf(ora))
            for (const QPointer<QWidget>& w : focus)
                if (w && w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
                    w->setFocus();
                    break;
                }
    }
    if (!Settaggi::FileInUso.isEmpty())
        MessaggioInformazione(
            QStringLiteral("Attenzione, il documento non è stato salvato perché i seguenti files risultano in uso "
                           "o con modifiche non completate da un'altra applicazione:\r\n\r\n")
            + Settaggi::FileInUso.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\n\r\nIl documento e le sue copie di sicurezza sono rimasti come prima.")
            + QStringLiteral("\r\nEffettuare nuovamente il salvataggio dopo aver chiuso le relative applicazioni"));
    else if (!salvato)
        MessaggioErrore(QStringLiteral("Impossibile salvare il documento ") + destinazione + QStringLiteral("\r\n")
                        + errore);

    if (!salvato) {
        // The window goes on naming the file it really came from.
        if (azione == AzioneSalvataggio::SalvaConNome)
            pratica->ImpostaFileDocumento(filePrecedente);
        pratica->ImpostaModificato(true);
        return false;
    }
    if (azione == AzioneSalvataggio::SalvaConNome) {
        ImpostaTitoloPratica(principale, *pratica, TitoloDocumento(pratica->FileDocumento()));
        principale.recenti().AggiungiMRU(pratica->FileDocumento());
        principale.RecentiCambiati();
        pratica->DaWeb = false;
        pratica->DaCloud = false;
    } else if (azione == AzioneSalvataggio::SalvaCloud) {
        pratica->ImpostaFileDocumento(destinazione);
    }
    pratica->ImpostaModificato(false);
    principale.SalvataggioRiuscito() = true;
    return true;
}

bool ApriDocumentoDaWeb(FinestraDocumenti& principale)
{
    if (!InterfacceDocumento::EseguiApriDocumentoDaWeb)
        return false;
    principale.CartellaFTP().clear();
    QString risultato;
    InterfacceDocumento::EseguiApriDocumentoDaWeb(principale.CartellaFTP(), true, QString(), risultato, {});
    const QString nome = NomeNudo(risultato);
    if (nome.isEmpty())
        return false;
    principale.FileDialogoApertura = QDir(Settaggi::TempPath).filePath(nome);
    return ApriDocumento(principale, Mittente::ApriWeb);
}

bool SalvaDocumentoSuWeb(FinestraDocumenti& principale)
{
    TPraticaForm* pratica = PraticaAttiva(principale);
    if (!pratica || !InterfacceDocumento::EseguiApriDocumentoDaWeb)
        return false;
    QString risultato;
    const QString filePrecedente = pratica->FileDocumento();
    bool impacchettato = false;
    const auto salva = [&](const QString& file) {
        pratica->ImpostaFileDocumento(file);
        impacchettato = SalvaDocumento(principale, AzioneSalvataggio::SalvaWeb, pratica);
        return impacchettato;
    };
    InterfacceDocumento::EseguiApriDocumentoDaWeb(principale.CartellaFTP(), false, NomeNudo(filePrecedente), risultato,
                                                  salva);
    const QString nome = NomeNudo(risultato);
    if (nome.isEmpty()) {
        // Nothing reached the server: the document keeps its name and its changes.
        pratica->ImpostaFileDocumento(filePrecedente);
        if (impacchettato)
            pratica->ImpostaModificato(true);
        principale.SalvataggioRiuscito() = false;
        return false;
    }
    pratica->ImpostaFileDocumento(QDir(Settaggi::DataPath).filePath(nome));
    ImpostaTitoloPratica(principale, *pratica, TitoloDocumento(nome));
    pratica->DaWeb = true;
    pratica->DaCloud = false;
    return principale.SalvataggioRiuscito();
}
