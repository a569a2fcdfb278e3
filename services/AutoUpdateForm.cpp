/*
 * Builds the update wizard: three stacked pages (welcome, check and offer, download done), a
 * hidden download-status panel and three buttons. Avanti works by the current page: page 0 moves
 * to page 1 and runs the check, page 1 downloads and page 2 installs. Annulla decides by the
 * button's caption and by the page. Risultato is the state they share. The destructor deletes the
 * downloaded installer and its signature only when Risultato says Annullato. EseguiAutoUpdate
 * returns Risultato after the modal run.
 */
#include "AutoUpdateForm.h"

#include "ApriFileAssociato.h"
#include "Messaggi.h"
#include "Pulsante.h"
#include "TitoloPanelVramt.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Makes a word-wrapped label with the given object name and parent, in bold on request; the caller
// puts it in a layout.
QLabel* Etichetta(const QString& testo, const QString& nome, QWidget* parent, bool grassetto = false)
{
    auto* l = new QLabel(testo, parent);
    l->setObjectName(nome);
    l->setWordWrap(true);
    if (grassetto) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// "Premere <b>key</b> action": the key in bold, as the pages show it.
QString Premere(const QString& tasto, const QString& azione)
{
    return QStringLiteral("Premere <b>") + tasto + QStringLiteral("</b> ") + azione;
}

} // namespace

TAutoUpdateForm::TAutoUpdateForm(QWidget* parent)
    : QDialog(parent ? parent : ui::dialogParent())
    , Impostazioni(LeggiImpostazioniAggiornamento())
{
    setObjectName(QStringLiteral("AutoUpdateForm"));
    setWindowTitle(QStringLiteral("Auto aggiornamento"));
    // Only a title and a close button, with no minimise or maximise, on a fixed-size dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(520, 360);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addWidget(CreaPagina0());
    PageControl->addWidget(CreaPagina1());
    PageControl->addWidget(CreaPagina2());

    PanelStato = new QWidget(this);
    PanelStato->setObjectName(QStringLiteral("PanelStato"));
    auto* stato = new QVBoxLayout(PanelStato);
    stato->setContentsMargins(0, 0, 0, 0);
    stato->addWidget(new TTitoloPanelVramt(QStringLiteral(" Stato download"), PanelStato));
    ProgressBar = new QProgressBar(PanelStato);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setValue(0);
    stato->addWidget(ProgressBar);
    LabelStato = Etichetta(QString(), QStringLiteral("LabelStato"), PanelStato);
    stato->addWidget(LabelStato);
    // The status panel stays hidden until a download starts.
    PanelStato->hide();

    cxButtonNOVITA = Pulsante(QStringLiteral("Novità"), QStringLiteral("cxButtonNOVITA"), this);
    // Novità stays hidden until a free update is offered.
    cxButtonNOVITA->hide();
    cxButtonAVANTI = Pulsante(QStringLiteral("Avanti >>"), QStringLiteral("cxButtonAVANTI"), this);
    cxButtonANNULLA = Pulsante(QStringLiteral("Annulla"), QStringLiteral("cxButtonANNULLA"), this);
    UnPassoPerClic(cxButtonAVANTI);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxButtonNOVITA);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonAVANTI);
    pulsanti->addWidget(cxButtonANNULLA);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(PanelStato);
    layout->addLayout(pulsanti);

    connect(cxButtonAVANTI, &QPushButton::clicked, this, &TAutoUpdateForm::Avanti);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &TAutoUpdateForm::Annulla);
    connect(cxButtonNOVITA, &QPushButton::clicked, this, &TAutoUpdateForm::Novita);
    // The wizard always opens on the welcome page.
    MostraPagina(0);
}

TAutoUpdateForm::~TAutoUpdateForm()
{
    // A cancelled or refused download leaves nothing behind.
    if (Risultato == RisultatoAggiornamento::Annullato && !FileSetup.isEmpty()) {
        QFile::remove(FileSetup);
        QFile::remove(FileSetup + QStringLiteral(".sig"));
    }
}

QWidget* TAutoUpdateForm::CreaPagina0()
{
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(Etichetta(QStringLiteral("Benvenuti nella funzione di auto aggiornamento"), QStringLiteral("LabelBenvenuti"),
                           pagina, true));
    l->addWidget(Etichetta(QStringLiteral("La funzione di auto-aggiornamento utilizzerà la connessione ad internet per "
                                          "verificare la disponibilità di eventuali service pack."),
                           QStringLiteral("LabelDescrizione"), pagina));
    l->addWidget(Etichetta(Premere(QStringLiteral("Avanti"),
                                   QStringLiteral("per visualizzare gli aggiornamenti disponibili e le relative novità.")),
                           QStringLiteral("LabelPremereAvanti"), pagina));
    l->addStretch();
    // Kept as a member so ImpostaMostraDisattiva can show or hide it; it is hidden until then.
    LabelDisattiva = Etichetta(
        QStringLiteral("E' possibile disabilitare questa funzione tramite il menù Strumenti | Parametri generali ..."),
        QStringLiteral("LabelDisattiva"), pagina);
    LabelDisattiva->hide();
    l->addWidget(LabelDisattiva);
    return pagina;
}

QWidget* TAutoUpdateForm::CreaPagina1()
{
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    // Page 1 starts with empty labels that the check fills in; the two hint panels stay hidden
    // until an offer is shown.
    LabelConnessione = Etichetta(QString(), QStringLiteral("LabelConnessione"), pagina, true);
    LabelEsito = Etichetta(QString(), QStringLiteral("LabelEsito"), pagina);
    LabelDimensione = Etichetta(QString(), QStringLiteral("LabelDimensione"), pagina);
    PanelSuggerimento1 = Etichetta(QString(), QStringLiteral("PanelSuggerimento1"), pagina);
    PanelSuggerimento2 = Etichetta(QString(), QStringLiteral("PanelSuggerimento2"), pagina);
    for (QLabel* e : {LabelConnessione, LabelEsito, LabelDimensione})
        l->addWidget(e);
    l->addStretch();
    for (QLabel* e : {PanelSuggerimento1, PanelSuggerimento2}) {
        e->hide();
        l->addWidget(e);
    }
    return pagina;
}

QWidget* TAutoUpdateForm::CreaPagina2()
{
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(Etichetta(QStringLiteral("Congratulazioni il download dell'aggiornamento è andato a buon fine."),
                           QStringLiteral("LabelCongratulazioni"), pagina, true));
    LabelFileSalvato = Etichetta(QString(), QStringLiteral("LabelFileSalvato"), pagina);
    l->addWidget(LabelFileSalvato);
    l->addWidget(Etichetta(
        Premere(QStringLiteral("Avanti"),
                QStringLiteral("per installare subito il service pack (il programma dovrà essere chiuso)")),
        QStringLiteral("LabelInstalla"), pagina));
    l->addWidget(Etichetta(Premere(QStringLiteral("Annulla"), QStringLiteral("per installare manualmente il service pack")),
                           QStringLiteral("LabelManuale"), pagina));
    l->addStretch();
    return pagina;
}

void TAutoUpdateForm::ImpostaMostraDisattiva(bool mostra)
{
    MostraDisattiva = mostra;
    // The flag and the label's visibility are always set together.
    LabelDisattiva->setVisible(mostra);
}

void TAutoUpdateForm::MostraPagina(int pagina)
{
    PageControl->setCurrentIndex(pagina);
}

void TAutoUpdateForm::MostraSuggerimento(QLabel* panel, const QString& testo, bool grassetto)
{
    // The weight is set on every call, so a panel reused for another hint never keeps the previous
    // one's bold.
    QFont f = panel->font();
    f.setBold(grassetto);
    panel->setFont(f);
    panel->setText(testo);
    panel->show();
}

void TAutoUpdateForm::Avanti()
{
    // Clicks that come while a request runs are ignored, so a second request never starts on top
    // of the first.
    if (m_chiamata.InCorso())
        return;
    switch (PageControl->currentIndex()) {
    case 0:
        // Avanti is disabled before the check runs; only a free offer turns it back on.
        cxButtonAVANTI->setEnabled(false);
        MostraPagina(1);
        CheckUpdate();
        break;
    case 1:
        Scarica();
        break;
    case 2:
        Installa();
        break;
    }
}

void TAutoUpdateForm::Annulla()
{
    const QString caption = cxButtonANNULLA->text();
    // After "Nessun aggiornamento" the caption is "Fine", after a failure it is "Chiudi"; either
    // closes without a question and returns NOUPDATE.
    if (caption == QLatin1String("Fine") || caption == QLatin1String("Chiudi")) {
        Risultato = RisultatoAggiornamento::NessunAggiornamento;
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Only page 1 asks for confirmation. Elsewhere the wizard just closes and leaves Risultato as
    // it was. On page 2 the installer is therefore kept for a manual install.
    if (PageControl->currentIndex() == 1) {
        // Answering no keeps the wizard open and lets the running request go on.
        if (!ConfermaOkAnnulla(QStringLiteral("Annullare il download del service pack?"), QStringLiteral("CANCEL")))
            return;
        // A running request stops at once; the wizard closes as it returns.
        Risultato = RisultatoAggiornamento::Annullato;
        // Risultato is set before the switch, so the progress callback and every Annullato check
        // already see the cancel when the call returns.
        m_chiamata.Interrompi();
    }
    QDialog::done(QDialog::Rejected);
}

void TAutoUpdateForm::reject()
{
    Annulla();
}

void TAutoUpdateForm::Novita()
{
    // Opens the settings' Novità page with ApriFileAssociato.
    ApriFileAssociato(Impostazioni.PaginaNovita);
}

QString EseguiAutoUpdate(bool mostraDisattiva)
{
    TAutoUpdateForm form;
    // Cleared so that a wizard closed from page 0 or page 2 without installing returns an empty
    // text.
    form.Risultato.clear();
    form.ImpostaMostraDisattiva(mostraDisattiva);
    form.exec();
    // One of: the installer's path after a verified install, "NOUPDATE", "ANNULLAOP" or an empty
    // text.
    return form.Risultato;
}
