#include "AssistenzaForm.h"

#include "ApriFileAssociato.h"
#include "ConsensoTicketForm.h"
#include "CursoreAttesa.h"
#include "InfoSistemaForm.h"
#include "Messaggi.h"
#include "Pulsante.h"
#include "ServizioAssistenza.h"
#include "Settaggi.h"
#include "TicketAssistenza.h"
#include "TitoloPanelVramt.h"
#include "net/KeepAlive.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kConnessioneNonDisponibile = QStringLiteral("Connessione non disponibile");
// How often the window hears of the packing of the attachments.
constexpr qint64 kIntervalloAvanzamentoMs = 50;

// The icon of the file's type, looked up by its extension alone.
QIcon IconaTipo(const QString& percorso)
{
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(QFileInfo(percorso).fileName(), QMimeDatabase::MatchExtension);
    const QIcon icona = QIcon::fromTheme(tipo.iconName(), QIcon::fromTheme(tipo.genericIconName()));
    // Without an icon theme every file gets the style's file icon.
    return icona.isNull() ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : icona;
}

QLabel* Testo(const QString& testo, QWidget* parent)
{
    auto* l = new QLabel(testo, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

TAssistenzaForm::TAssistenzaForm(QWidget* parent)
    : QDialog(parent ? parent : ui::dialogParent())
    , Impostazioni(LeggiImpostazioniAssistenza())
    , CartellaChiave(Settaggi::SystemPath)
    , Consenso(EseguiConsensoTicket)
    , ApriIndirizzo(ApriFileAssociato)
    , Report([] {
        QString testo;
        ReportSistema(false, testo);
        return testo;
    })
{
    setObjectName(QStringLiteral("AssistenzaForm"));
    setWindowTitle(QStringLiteral("Creazione ticket di assistenza tecnica"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(620, 460);
    setAcceptDrops(true);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addWidget(CreaConnessione());
    PageControl->addWidget(CreaAccesso());
    PageControl->addWidget(CreaDescrizione());
    PageControl->addWidget(CreaAllegati());

    ButtonIndietro = Pulsante(QStringLiteral("&Indietro"), QStringLiteral("ButtonIndietro"), this);
    ButtonAvanti = Pulsante(QStringLiteral("&Connetti"), QStringLiteral("ButtonAvanti"), this);
    ButtonInvia = Pulsante(QStringLiteral("&Invia"), QStringLiteral("ButtonInvia"), this);
    ButtonAnnulla = Pulsante(QStringLiteral("&Annulla"), QStringLiteral("ButtonAnnulla"), this);
    UnPassoPerClic(ButtonAvanti);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonIndietro);
    pulsanti->addWidget(ButtonAvanti);
    pulsanti->addWidget(ButtonInvia);
    pulsanti->addWidget(ButtonAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(pulsanti);

    connect(ButtonAvanti, &QPushButton::clicked, this, &TAssistenzaForm::Avanti);
    connect(ButtonIndietro, &QPushButton::clicked, this, &TAssistenzaForm::Indietro);
    connect(ButtonInvia, &QPushButton::clicked, this, &TAssistenzaForm::Invia);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TAssistenzaForm::reject);
    connect(ButtonAggiungi, &QPushButton::clicked, this, &TAssistenzaForm::Aggiungi);
    connect(ButtonElimina, &QPushButton::clicked, this, &TAssistenzaForm::Elimina);

    // Leftovers of an earlier ticket go first.
    PulisciTicket(Settaggi::TempPath);
    ButtonAvanti->setEnabled(false);
    ButtonIndietro->setEnabled(false);
    MostraPagina(PaginaConnessione);
    m_ricerca = new QTimer(this);
    m_ricerca->setSingleShot(true);
    m_ricerca->setInterval(500);
    connect(m_ricerca, &QTimer::timeout, this, &TAssistenzaForm::Cerca);
}

TAssistenzaForm::~TAssistenzaForm() = default;

void TAssistenzaForm::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The lookup starts half a second after the wizard appears.
    if (!m_ricercaAvviata) {
        m_ricercaAvviata = true;
        m_ricerca->start();
    }
}

QWidget* TAssistenzaForm::Pagina(const QString& titolo, const QString& descrizione, QWidget* contenuto)
{
    auto* pagina = new QWidget(this);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(new TTitoloPanelVramt(QStringLiteral(" ") + titolo, pagina));
    QLabel* spiegazione = Testo(descrizione, pagina);
    spiegazione->setObjectName(QStringLiteral("LabelDescrizionePagina"));
    layout->addWidget(spiegazione);
    contenuto->setParent(pagina);
    layout->addWidget(contenuto, 1);
    return pagina;
}

QWidget* TAssistenzaForm::CreaConnessione()
{
    auto* contenuto = new QWidget;
    auto* layout = new QVBoxLayout(contenuto);
    LabelConnessione = Testo(QStringLiteral("Connessione in corso..."), contenuto);
    LabelConnessione->setObjectName(QStringLiteral("LabelConnessione"));
    layout->addWidget(LabelConnessione);
    layout->addStretch();
    return Pagina(QStringLiteral("Connessione"),
                  QStringLiteral("Connessione al sito in corso. In caso di mancata connessione premere il pulsante "
                                 "Connetti"),
                  contenuto);
}

QWidget* TAssistenzaForm::CreaAccesso()
{
    auto* contenuto = new QWidget;
    auto* campi = new QFormLayout(contenuto);
    EditEmail = new QLineEdit(contenuto);
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    EditPassword = new QLineEdit(contenuto);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    campi->addRow(QStringLiteral("Email:"), EditEmail);
    campi->addRow(QStringLiteral("Password:"), EditPassword);
    QWidget* pagina = Pagina(QStringLiteral("Accesso al sito"),
                             QStringLiteral("Indicare i dati di accesso al sito ") + Impostazioni.NomeSito
                                 + QStringLiteral(" e premere Login"),
                             contenuto);
    LabelDescrizioneAccesso = pagina->findChild<QLabel*>(QStringLiteral("LabelDescrizionePagina"));
    return pagina;
}

QWidget* TAssistenzaForm::CreaDescrizione()
{
    auto* contenuto = new QWidget;
    auto* layout = new QVBoxLayout(contenuto);
    MemoDescrizione = new QPlainTextEdit(contenuto);
    MemoDescrizione->setObjectName(QStringLiteral("MemoDescrizione"));
    layout->addWidget(MemoDescrizione, 1);
    auto* contatto = new QFormLayout;
    EditEmailContatto = new QLineEdit(contenuto);
    EditEmailContatto->setObjectName(QStringLiteral("EditEmailContatto"));
    contatto->addRow(QStringLiteral("e-mail di contatto:"), EditEmailContatto);
    layout->addLayout(contatto);
    return Pagina(QStringLiteral("Descrizione assistenza"),
                  QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato"), contenuto);
}

QWidget* TAssistenzaForm::CreaAllegati()
{
    auto* contenuto = new QWidget;
    auto* layout = new QVBoxLayout(contenuto);
    auto* barra = new QHBoxLayout;
    ButtonAggiungi = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), QStringLiteral("Aggiungi"), contenuto);
    ButtonElimina = new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")), QStringLiteral("Elimina"), contenuto);
    ButtonAggiungi->setAutoDefault(false);
    ButtonElimina->setAutoDefault(false);
    barra->addWidget(ButtonAggiungi);
    barra->addWidget(ButtonElimina);
    barra->addStretch();
    layout->addLayout(barra);
    LabelTrascina = Testo(QStringLiteral("Trascinare i file qui per allegarli al ticket.  E' anche possibile aggiungere "
                                         "file usando la funzione Aggiungi (Ctrl+Ins) associata\n"
                                         "al tasto destro del mouse, oppure il relativo pulsante della toolbar"),
                          contenuto);
    LabelTrascina->setObjectName(QStringLiteral("LabelTrascina"));
    LabelTrascina->setAlignment(Qt::AlignCenter);
    LabelTrascina->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(LabelTrascina, 1);
    GrigliaAllegati = new QTableWidget(0, 2, contenuto);
    GrigliaAllegati->setObjectName(QStringLiteral("GrigliaAllegati"));
    GrigliaAllegati->horizontalHeader()->hide();
    GrigliaAllegati->verticalHeader()->hide();
    GrigliaAllegati->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    GrigliaAllegati->horizontalHeader()->setStretchLastSection(true);
    GrigliaAllegati->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrigliaAllegati->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrigliaAllegati->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(GrigliaAllegati, 1);
    auto* aggiungi = new QAction(QStringLiteral("Aggiungi"), contenuto);
    aggiungi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    auto* elimina = new QAction(QStringLiteral("Elimina"), contenuto);
    elimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* a : {aggiungi, elimina}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        GrigliaAllegati->addAction(a);
        contenuto->addAction(a);
    }
    LabelTrascina->setContextMenuPolicy(Qt::ActionsContextMenu);
    LabelTrascina->addAction(aggiungi);
    connect(aggiungi, &QAction::triggered, this, &TAssistenzaForm::Aggiungi);
    connect(elimina, &QAction::triggered, this, &TAssistenzaForm::Elimina);
    PanelCreazione = new QWidget(contenuto);
    auto* creazione = new QHBoxLayout(PanelCreazione);
    creazione->setContentsMargins(0, 0, 0, 0);
    creazione->addWidget(new QLabel(QStringLiteral("Creazione ticket in corso:"), PanelCreazione));
    ProgressBar = new QProgressBar(PanelCreazione);
    ProgressBar->setTextVisible(false);
    creazione->addWidget(ProgressBar, 1);
    PanelCreazione->hide();
    layout->addWidget(PanelCreazione);
    AggiornaAllegati();
    return Pagina(QStringLiteral("Allega file"),
                  QStringLiteral("Qualora lo si ritenga necessario, allegare uno o più file che possano essere d'aiuto "
                                 "per la risoluzione del problema"),
                  contenuto);
}

void TAssistenzaForm::MostraPagina(int pagina)
{
    PageControl->setCurrentIndex(pagina);
    ButtonInvia->setEnabled(pagina == PaginaAllegati);
    if (pagina == PaginaAllegati)
        ButtonAvanti->setEnabled(false);
    if (pagina == PaginaDescrizione)
        MemoDescrizione->setFocus();
}

void TAssistenzaForm::reject()
{
    if (m_chiamata.Interrompi())
        return;
    QDialog::reject();
}

void TAssistenzaForm::Cerca()
{
    m_ricerca->stop();
    if (m_chiamata.InCorso())
        return;
    if (Impostazioni.CodiceCliente.isEmpty()) {
        ButtonAvanti->setText(QStringLiteral("&Login"));
        ButtonAvanti->setEnabled(true);
        ButtonIndietro->setEnabled(false);
        MostraPagina(PaginaAccesso);
        return;
    }
    LabelConnessione->setText(QStringLiteral("Connessione in corso..."));
    ButtonAvanti->setEnabled(false);
    ServizioAssistenza::Cliente cliente;
    {
        CursoreAttesa attesa;
        cliente = m_chiamata.Esegui([this] {
            return ServizioAssistenza::CercaCliente(Impostazioni, Impostazioni.CodiceCliente, m_chiamata.Interruttore());
        });
    }
    if (m_chiamata.Interrotta() || cliente.esito == ServizioAssistenza::Esito::Annullato) {
        QDialog::reject();
        return;
    }
    switch (cliente.esito) {
    case ServizioAssistenza::Esito::Riuscito:
        CodiceSelvane = cliente.CodiceSelvane;
        EmailCliente = cliente.EmailCliente;
        EditEmailContatto->setText(cliente.EmailCliente);
        ButtonAvanti->setText(QStringLiteral("A&vanti"));
        ButtonAvanti->setEnabled(true);
        MostraPagina(PaginaDescrizione);
        ButtonIndietro->setEnabled(false);
        break;
    case ServizioAssistenza::Esito::NonRiconosciuto:
        ButtonAvanti->setText(QStringLiteral("&Login"));
        ButtonAvanti->setEnabled(true);
        ButtonIndietro->setEnabled(false);
        MostraPagina(PaginaAccesso);
        break;
    default:
        ButtonAvanti->setEnabled(true);
        LabelConnessione->setText(cliente.esito == ServizioAssistenza::Esito::RispostaNonValida ? cliente.errore
                                                                                               : kConnessioneNonDisponibile);
        break;
    }
}

void TAssistenzaForm::Login()
{
    if (m_chiamata.InCorso())
        return;
    ServizioAssistenza::Cliente cliente;
    {
        CursoreAttesa attesa;
        ButtonAvanti->setEnabled(false);
        cliente = m_chiamata.Esegui([this] {
            return ServizioAssistenza::Accedi(Impostazioni, EditEmail->text().trimmed(), EditPassword->text(),
                                              m_chiamata.Interruttore());
        });
        ButtonAvanti->setEnabled(true);
    }
    if (m_chiamata.Interrotta() || cliente.esito == ServizioAssistenza::Esito::Annullato) {
        QDialog::reject();
        return;
    }
    switch (cliente.esito) {
    case ServizioAssistenza::Esito::NonRiconosciuto:
        MessaggioInformazione(QStringLiteral("Indirizzo email o password non validi"));
        return;
    case ServizioAssistenza::Esito::NonDisponibile:
    case ServizioAssistenza::Esito::Annullato:
        MessaggioInformazione(kConnessioneNonDisponibile);
        return;
    case ServizioAssistenza::Esito::RispostaNonValida:
        MessaggioInformazione(cliente.errore);
        return;
    case ServizioAssistenza::Esito::AltraRisposta:
        return;
    case ServizioAssistenza::Esito::Riuscito:
        break;
    }
    EmailCliente = cliente.EmailCliente;
    CodiceSelvane = cliente.CodiceSelvane;
    ButtonAvanti->setText(QStringLiteral("A&vanti"));
    ButtonIndietro->setEnabled(false);
    MostraPagina(PaginaDescrizione);
}

void TAssistenzaForm::Avanti()
{
    if (m_chiamata.InCorso())
        return;
    switch (PageControl->currentIndex()) {
    case PaginaConnessione:
        Cerca();
        break;
    case PaginaAccesso:
        Login();
        break;
    case PaginaDescrizione:
        if (MemoDescrizione->toPlainText().trimmed().isEmpty()) {
            MessaggioInformazione(QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato"));
            return;
        }
        ButtonIndietro->setEnabled(true);
        MostraPagina(PaginaAllegati);
        break;
    default:
        break;
    }
}

void TAssistenzaForm::Indietro()
{
    if (PageControl->currentIndex() == PaginaAllegati) {
        ButtonAvanti->setEnabled(true);
        MostraPagina(PaginaDescrizione);
    }
    ButtonIndietro->setEnabled(false);
}

void TAssistenzaForm::AggiungiFile(const QString& percorso)
{
    if (!QFileInfo(percorso).isFile())
        return;
    const int riga = GrigliaAllegati->rowCount();
    GrigliaAllegati->insertRow(riga);
    GrigliaAllegati->setItem(riga, 0, new QTableWidgetItem(IconaTipo(percorso), QString()));
    GrigliaAllegati->setItem(riga, 1, new QTableWidgetItem(QFileInfo(percorso).absoluteFilePath()));
    GrigliaAllegati->setCurrentCell(riga, 1);
    AggiornaAllegati();
}

void TAssistenzaForm::Aggiungi()
{
    ui::FileRequest richiesta;
    richiesta.caption = QStringLiteral("Aggiungi");
    richiesta.filter = QStringLiteral("Tutti i file(*.*) (*)");
    const QString scelto = ui::dialogs().openFileName(richiesta);
    if (!scelto.isEmpty())
        AggiungiFile(scelto);
}

void TAssistenzaForm::Elimina()
{
    const int riga = GrigliaAllegati->currentRow();
    if (riga < 0)
        return;
    const QString percorso = GrigliaAllegati->item(riga, 1)->text();
    if (!ConfermaSiNo(QStringLiteral("Eliminare il file ") + percorso + u'?', QStringLiteral("NO")))
        return;
    GrigliaAllegati->removeRow(riga);
    AggiornaAllegati();
}

QStringList TAssistenzaForm::Allegati() const
{
    QStringList elenco;
    for (int riga = 0; riga < GrigliaAllegati->rowCount(); ++riga)
        elenco << GrigliaAllegati->item(riga, 1)->text();
    return elenco;
}

void TAssistenzaForm::AggiornaAllegati()
{
    const bool vuota = GrigliaAllegati->rowCount() == 0;
    LabelTrascina->setVisible(vuota);
    GrigliaAllegati->setVisible(!vuota);
}

void TAssistenzaForm::dragEnterEvent(QDragEnterEvent* evento)
{
    if (PageControl->currentIndex() == PaginaAllegati && evento->mimeData()->hasUrls())
        evento->acceptProposedAction();
}

void TAssistenzaForm::dropEvent(QDropEvent* evento)
{
    for (const QUrl& indirizzo : evento->mimeData()->urls())
        if (indirizzo.isLocalFile())
            AggiungiFile(indirizzo.toLocalFile());
    evento->acceptProposedAction();
}

void TAssistenzaForm::AbilitaPulsanti(bool abilitati)
{
    // "&Annulla" stays on: during the send it stops it.
    ButtonIndietro->setEnabled(abilitati);
    ButtonInvia->setEnabled(abilitati);
}

void TAssistenzaForm::TogliAllegatiMancanti()
{
    QStringList mancanti;
    for (int riga = GrigliaAllegati->rowCount() - 1; riga >= 0; --riga) {
        const QString percorso = GrigliaAllegati->item(riga, 1)->text();
        if (QFileInfo(percorso).isFile())
            continue;
        mancanti.prepend(percorso);
        GrigliaAllegati->removeRow(riga);
    }
    if (mancanti.isEmpty())
        return;
    AggiornaAllegati();
    MessaggioInformazione(mancanti.size() == 1
                              ? QStringLiteral("Il file ") + mancanti.first()
                                    + QStringLiteral(" non esiste più: non verrà allegato al ticket.")
                              : QStringLiteral("I file seguenti non esistono più:\r\n") + mancanti.join(QStringLiteral("\r\n"))
                                    + QStringLiteral("\r\n\r\nNon verranno allegati al ticket."));
}

EsitoArchivioTicket TAssistenzaForm::ImpacchettaAllegati(const QStringList& allegati, const QString& archivio,
                                                         QString* errore)
{
    CursoreAttesa attesa;
    PanelCreazione->show();
    ProgressBar->setRange(0, 0);
    const net::Cancel interruttore = m_chiamata.Interruttore();
    return m_chiamata.Esegui([&] {
        EsitoArchivioTicket esito = EsitoArchivioTicket::NonCreato;
        // Packed beside the window, which stays alive: "&Annulla" stops it, as does the program's end.
        net::runKeepingWindowsAlive(
            [&](net::Caller& finestra) {
                QElapsedTimer sentito;
                const auto avanzamento = [&](qint64 scritti) {
                    if (sentito.isValid() && sentito.elapsed() < kIntervalloAvanzamentoMs)
                        return !interruttore.requested();
                    sentito.start();
                    return finestra.ask([&] { return emit Impacchettamento(scritti), true; }) && !interruttore.requested();
                };
                esito = CreaArchivioTicket(allegati, archivio, avanzamento, errore);
            },
            [&] { interruttore.request(); });
        return esito;
    });
}

void TAssistenzaForm::Invia()
{
    if (m_chiamata.InCorso())
        return;
    // Files gone since they were chosen are named and dropped; when none is
    // left the page stays, for the user to add others or to send without.
    const bool conAllegati = GrigliaAllegati->rowCount() > 0;
    TogliAllegatiMancanti();
    const QStringList allegati = Allegati();
    if (conAllegati && allegati.isEmpty())
        return;
    if (!allegati.isEmpty() && !(Consenso && Consenso(false)))
        return;
    AbilitaPulsanti(false);
    QString archivio;
    if (!allegati.isEmpty()) {
        archivio = NomeArchivioTicket(Settaggi::TempPath, QDateTime::currentDateTime());
        QString errore;
        switch (ImpacchettaAllegati(allegati, archivio, &errore)) {
        case EsitoArchivioTicket::Creato:
            break;
        case EsitoArchivioTicket::Vuoto:
            // Files all held by other programs leave nothing to attach: no empty archive goes.
            archivio.clear();
            break;
        case EsitoArchivioTicket::TroppoGrande:
            PanelCreazione->hide();
            MessaggioInformazione(MessaggioDimensioneTicket());
            AbilitaPulsanti(true);
            return;
        case EsitoArchivioTicket::Annullato:
            InvioAnnullato();
            return;
        case EsitoArchivioTicket::NonCreato:
            PanelCreazione->hide();
            AbilitaPulsanti(true);
            MessaggioErrore(QStringLiteral("Impossibile creare l'archivio degli allegati\r\n") + errore);
            return;
        }
        if (!Settaggi::BinPath.isEmpty())
            QDir::setCurrent(Settaggi::BinPath);
    }
    ServizioAssistenza::Ticket ticket;
    ticket.EmailCliente = EmailCliente;
    ticket.CodiceCliente = Impostazioni.CodiceCliente;
    ticket.CodiceSelvane = CodiceSelvane;
    ticket.Testo = TestoTicket(MemoDescrizione->toPlainText(), Report(),
                               BloccoCliente(CartellaChiave, Impostazioni.CodiceCliente), EditEmailContatto->text());
    ticket.Archivio = archivio;
    PanelCreazione->show();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ServizioAssistenza::Esito esito;
    QString errore;
    {
        CursoreAttesa attesa;
        esito = m_chiamata.Esegui([&] {
            return ServizioAssistenza::InviaTicket(
                Impostazioni, ticket,
                [this](qint64 fatti, qint64 totale) {
                    if (totale > 0) {
                        ProgressBar->setMaximum(int(qMin<qint64>(totale, INT_MAX)));
                        ProgressBar->setValue(int(qMin<qint64>(fatti, INT_MAX)));
                    }
                    return true;
                },
                m_chiamata.Interruttore(), &errore);
        });
    }
    // The next attempt packs the files again.
    if (!archivio.isEmpty())
        QFile::remove(archivio);
    if (esito == ServizioAssistenza::Esito::Riuscito) {
        MessaggioInformazione(QStringLiteral("Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà "
                                             "in carico la tua richiesta e ti risponderà nel più breve tempo possibile."));
        accept();
        return;
    }
    if (m_chiamata.Interrotta() || esito == ServizioAssistenza::Esito::Annullato) {
        InvioAnnullato();
        return;
    }
    InvioNonRiuscito(esito == ServizioAssistenza::Esito::RispostaNonValida ? errore : QString());
}

void TAssistenzaForm::InvioAnnullato()
{
    // What was typed and attached stays: the ticket can be sent again, or the wizard closed.
    PanelCreazione->hide();
    MessaggioInformazione(QStringLiteral("Invio annullato: la richiesta di assistenza NON è stata inviata"));
    AbilitaPulsanti(true);
}

void TAssistenzaForm::InvioNonRiuscito(const QString& motivo)
{
    ButtonAnnulla->setEnabled(true);
    PanelCreazione->hide();
    if (ConfermaSiNo(QStringLiteral("Errore in fase di creazione del ticket. La richiesta di assistenza NON è stata "
                                    "inviata.")
                         + (motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + motivo)
                         + QStringLiteral("\r\n\r\nSi desidera inviare una mail all'indirizzo ")
                         + Impostazioni.EmailAssistenza + u'?',
                     QStringLiteral("NO")))
        ApriIndirizzo(IndirizzoMailAssistenza(Impostazioni.EmailAssistenza, Impostazioni.CodiceCliente, Report()));
    AbilitaPulsanti(true);
}

void EseguiAssistenza()
{
    TAssistenzaForm form;
    form.exec();
}
