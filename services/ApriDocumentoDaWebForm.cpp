/*
 * Runs a two-page dialog that opens a document from an FTP space or saves one to it. Page 0 takes
 * the host, user and password, and the single Connetti button logs in from there. After login,
 * page 1 lists the current folder, and the button becomes Apri or Salva according to the mode set
 * by Prepara. Every network step goes through Chiama, which runs it under m_chiamata while the
 * controls are disabled; after each step, Interrotta decides whether the dialog closes as
 * cancelled. EseguiApriDocumentoDaWeb drives one run and hands back the folder reached and
 * FileRisultato.
 */
#include "ApriDocumentoDaWebForm.h"

#include "CredenzialiFTP.h"
#include "CursoreAttesa.h"
#include "LimitiRete.h"
#include "Messaggi.h"
#include "Pulsante.h"
#include "Settaggi.h"
#include "TitoloPanelVramt.h"
#include "ValoriMacchina.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Only listed names ending in this, in any letter case, appear among the documents.
const QString kEstensioneDocumento = QStringLiteral(".QK5");
// Always the first entry of the folder list; opening it moves to the parent folder.
const QString kSu = QStringLiteral("..");
const QString kAccessoNonEffettuato = QStringLiteral("Accesso non effettuato! Controllare i dati inseriti");
// Separates a message's headline from its detail.
const QString kDueRighe = QStringLiteral("\r\n\r\n");

QLineEdit* Campo(const QString& nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

QListWidget* Lista(const QString& nome, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(nome);
    return l;
}

} // namespace

QString FileCAFTP()
{
    // The CA file handed to the FTP client, read from the machine's FTP settings.
    return ValoriMacchina(QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\FTP")).Testo(QStringLiteral("FileCA"));
}

// Both pages are built before any connect, because the connections use the lists and fields that
// CreaPagina0 and CreaPagina1 create.
TApriDocumentoDaWebForm::TApriDocumentoDaWebForm(QWidget* parent)
    : QDialog(parent ? parent : ui::dialogParent())
    , CartellaChiave(Settaggi::SystemPath)
    , FileChiave(secrets::defaultKeyFile())
    , FileCA(FileCAFTP())
    , Limiti(LeggiLimitiRete())
{
    setObjectName(QStringLiteral("ApriDocumentoDaWebForm"));
    setWindowTitle(QStringLiteral("Apri documento da spazio FTP"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(460, 380);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Index 0 is the login page and index 1 the browsing page; Connetti and AggiornaPulsante tell
    // the pages apart by these indexes.
    PageControl->addWidget(CreaPagina0());
    PageControl->addWidget(CreaPagina1());

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    // Shown only while a file moves, from IniziaTrasferimento onward.
    ProgressBar->hide();

    ButtonConnetti = new QPushButton(QStringLiteral("Connetti"), this);
    ButtonConnetti->setObjectName(QStringLiteral("ButtonConnetti"));
    ButtonConnetti->setDefault(true);
    UnPassoPerClic(ButtonConnetti);
    ButtonAnnulla = Pulsante(QStringLiteral("Annulla"), QStringLiteral("ButtonAnnulla"), this);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonConnetti);
    pulsanti->addWidget(ButtonAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(ProgressBar);
    layout->addLayout(pulsanti);

    connect(ButtonConnetti, &QPushButton::clicked, this, &TApriDocumentoDaWebForm::Connetti);
    // Annulla goes through reject, which stops a running call instead of closing.
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TApriDocumentoDaWebForm::reject);
    connect(ListaCartelle, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* voce) { ApriCartella(voce->text()); });
    connect(ListaDocumenti, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* voce) { SelezionaDocumento(voce->text()); });
    // In open mode a double click selects and opens in one step; in save mode the list is
    // disabled.
    connect(ListaDocumenti, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* voce) {
        SelezionaDocumento(voce->text());
        if (ModalitaApertura)
            Apri();
    });
    connect(EditNome, &QLineEdit::textChanged, this, &TApriDocumentoDaWebForm::AggiornaPulsante);
    // The button's state depends on the page, so each page change recomputes it.
    connect(PageControl, &QStackedWidget::currentChanged, this, &TApriDocumentoDaWebForm::AggiornaPulsante);
}

TApriDocumentoDaWebForm::~TApriDocumentoDaWebForm() = default;

QWidget* TApriDocumentoDaWebForm::CreaPagina0()
{
    auto* pagina = new QWidget(this);
    auto* layout = new QVBoxLayout(pagina);
    LabelTitolo0 = new TTitoloPanelVramt(QStringLiteral(" Accesso allo spazio FTP"), pagina);
    LabelTitolo0->setObjectName(QStringLiteral("LabelTitolo0"));
    layout->addWidget(LabelTitolo0);
    auto* campi = new QFormLayout;
    EditSito = Campo(QStringLiteral("EditSito"), pagina);
    EditUtente = Campo(QStringLiteral("EditUtente"), pagina);
    EditPassword = Campo(QStringLiteral("EditPassword"), pagina);
    EditPassword->setEchoMode(QLineEdit::Password);
    campi->addRow(QStringLiteral(" Spazio ftp:"), EditSito);
    campi->addRow(QStringLiteral(" Nome utente:"), EditUtente);
    campi->addRow(QStringLiteral(" Password:"), EditPassword);
    layout->addLayout(campi);
    CheckMemorizza = new QCheckBox(QStringLiteral("Memorizza password"), pagina);
    CheckMemorizza->setObjectName(QStringLiteral("CheckMemorizza"));
    layout->addWidget(CheckMemorizza);
    layout->addStretch();
    return pagina;
}

QWidget* TApriDocumentoDaWebForm::CreaPagina1()
{
    auto* pagina = new QWidget(this);
    auto* layout = new QVBoxLayout(pagina);
    LabelTitolo1 = new TTitoloPanelVramt(QStringLiteral(" Apertura file"), pagina);
    LabelTitolo1->setObjectName(QStringLiteral("LabelTitolo1"));
    layout->addWidget(LabelTitolo1);
    auto* liste = new QHBoxLayout;
    ListaCartelle = Lista(QStringLiteral("ListaCartelle"), pagina);
    ListaDocumenti = Lista(QStringLiteral("ListaDocumenti"), pagina);
    liste->addWidget(ListaCartelle);
    liste->addWidget(ListaDocumenti);
    layout->addLayout(liste, 1);
    auto* campi = new QFormLayout;
    EditPercorso = Campo(QStringLiteral("EditPercorso"), pagina);
    EditPercorso->setReadOnly(true);
    campi->addRow(QStringLiteral(" Percorso:"), EditPercorso);
    LabelNome = new QLabel(QStringLiteral(" Nome file da salvare: "), pagina);
    EditNome = Campo(QStringLiteral("EditNome"), pagina);
    campi->addRow(LabelNome, EditNome);
    layout->addLayout(campi);
    return pagina;
}

// Must run before exec: it sets the mode, clears the result and fills page 0 with the stored
// credentials.
void TApriDocumentoDaWebForm::Prepara(bool apri, const QString& cartellaFTP, const QString& nomeDocumento)
{
    ModalitaApertura = apri;
    FileRisultato.clear();
    CartellaFTP = cartellaFTP;
    MostraPercorso();
    if (apri) {
        setWindowTitle(QStringLiteral("Apri documento da spazio FTP"));
        LabelNome->hide();
        EditNome->hide();
    } else {
        setWindowTitle(QStringLiteral("Salvataggio documento su spazio FTP"));
        NomeDocumento = nomeDocumento;
        LabelTitolo0->setText(QStringLiteral(" Salvataggio file"));
        LabelTitolo1->setText(QStringLiteral(" Salvataggio file"));
        ListaDocumenti->setEnabled(false);
        const QString suffisso = QFileInfo(NomeDocumento).suffix();
        // The saved name keeps the document's own extension; a name without a suffix gets none.
        EstensioneDocumento = suffisso.isEmpty() ? QString() : QStringLiteral(".") + suffisso;
        // Four characters are dropped from the end, so "Bilancio.QK5" gives "Bilancio". A name
        // containing "Nuovo documento" starts with an empty field.
        EditNome->setText(NomeDocumento.contains(QStringLiteral("Nuovo documento")) ? QString()
                                                                                     : NomeDocumento.left(NomeDocumento.size() - 4));
    }
    CredenzialiFTP credenziali;
    LeggiCredenzialiFTP(CartellaChiave, &credenziali, nullptr, FileChiave);
    EditSito->setText(credenziali.Sito);
    EditUtente->setText(credenziali.NomeUtente);
    // An empty stored password leaves whatever the field already holds.
    if (!credenziali.Password.isEmpty())
        EditPassword->setText(credenziali.Password);
    CheckMemorizza->setChecked(true);
    PageControl->setCurrentIndex(0);
    AggiornaPulsante();
}

void TApriDocumentoDaWebForm::MostraPercorso()
{
    // The path is always shown with a trailing slash.
    EditPercorso->setText(CartellaFTP.endsWith(u'/') ? CartellaFTP : CartellaFTP + u'/');
}

void TApriDocumentoDaWebForm::AggiornaPulsante()
{
    // While a transfer runs nothing may start another.
    const bool libero = !m_chiamata.InCorso();
    PageControl->setEnabled(libero);
    if (!libero)
        ButtonConnetti->setEnabled(false);
    else if (PageControl->currentIndex() != 1)
        ButtonConnetti->setEnabled(true);
    else if (!ModalitaApertura)
        ButtonConnetti->setEnabled(!EditNome->text().isEmpty());
    else
        ButtonConnetti->setEnabled(m_documentoScelto);
}

bool TApriDocumentoDaWebForm::Chiama(const std::function<bool()>& chiamata)
{
    CursoreAttesa attesa;
    const bool riuscito = m_chiamata.Esegui([&] {
        // This runs inside Esegui, so the call already counts as running and the controls are
        // disabled.
        AggiornaPulsante();
        return chiamata();
    });
    // Re-enables the controls once the call has ended, whatever its outcome.
    AggiornaPulsante();
    return riuscito;
}

bool TApriDocumentoDaWebForm::Interrotta() const
{
    // Stopped by "Annulla", or by the program's end.
    return m_chiamata.Interrotta() || (m_client && m_client->lastFailure() == net::FtpFailure::Cancelled);
}

void TApriDocumentoDaWebForm::reject()
{
    // While a call runs, Annulla or closing only asks it to stop. The dialog then closes through
    // the Interrotta check that follows the call.
    if (m_chiamata.Interrompi())
        return;
    QDialog::reject();
}

void TApriDocumentoDaWebForm::Connetti()
{
    if (m_chiamata.InCorso())
        return;
    if (PageControl->currentIndex() == 0)
        Accedi();
    else if (ModalitaApertura)
        Apri();
    else
        Salva();
}

void TApriDocumentoDaWebForm::Accedi()
{
    // Host and user are trimmed; the password is taken exactly as typed.
    CredenzialiFTP credenziali{EditSito->text().trimmed(), EditUtente->text().trimmed(), EditPassword->text()};
    QString errore;
    // A host that cannot be one is neither remembered nor tried, and the user is told why.
    if (!net::isFtpHost(credenziali.Sito, &errore)) {
        MessaggioInformazione(kAccessoNonEffettuato + kDueRighe + errore);
        return;
    }
    // Credentials are stored before the login is tried. A failure to store them is reported, but
    // the login goes ahead.
    if (!MemorizzaCredenzialiFTP(CartellaChiave, credenziali, CheckMemorizza->isChecked(), &errore, FileChiave))
        MessaggioErrore(QStringLiteral("Impossibile memorizzare i dati di accesso\r\n") + errore);

    net::FtpOptions opzioni;
    opzioni.host = credenziali.Sito;
    opzioni.userName = credenziali.NomeUtente;
    opzioni.password = credenziali.Password;
    opzioni.caFile = FileCA;
    opzioni.limits = Limiti;
    // The client shares m_chiamata's stop switch, so reject can stop it in the middle of a
    // transfer.
    opzioni.cancel = m_chiamata.Interruttore();
    // Progress moves the bar only during a download or an upload.
    opzioni.progress = [this](qint64 spostati, qint64 totale) { return Avanzamento(spostati, totale); };
    // Each login builds a new client and drops any earlier one.
    m_client = std::make_unique<net::FtpClient>(opzioni);
    QString cartellaIniziale;
    const bool riuscito = Chiama([&] { return m_client->login(&cartellaIniziale, &errore); });
    // Checked before the result: a stopped login closes the dialog whatever login returned.
    if (Interrotta()) {
        m_client.reset();
        QDialog::reject();
        return;
    }
    if (!riuscito) {
        // A refused password is the user's to check; any other failure says what happened.
        const bool password = m_client->lastFailure() == net::FtpFailure::Login;
        m_client.reset();
        MessaggioInformazione(password ? kAccessoNonEffettuato : kAccessoNonEffettuato + kDueRighe + errore);
        return;
    }
    // In open mode the server's starting folder is always used. In save mode the caller's folder
    // is kept unless none was given.
    if (ModalitaApertura || CartellaFTP.isEmpty())
        CartellaFTP = cartellaIniziale;
    CartellaFTP = net::normalizeFtpFolder(CartellaFTP);
    PageControl->setCurrentIndex(1);
    ButtonConnetti->setText(ModalitaApertura ? QStringLiteral("Apri") : QStringLiteral("Salva"));
    // Page 1 is shown and the button relabelled before the listing, so a failed listing leaves the
    // user on page 1 with empty lists.
    const bool elencata = Chiama([&] { return ElencaCartella(&errore); });
    if (Interrotta()) {
        QDialog::reject();
        return;
    }
    if (!elencata)
        MessaggioErrore(errore);
    MostraPercorso();
    AggiornaPulsante();
}

bool TApriDocumentoDaWebForm::ElencaCartella(QString* errore)
{
    ListaCartelle->clear();
    ListaDocumenti->clear();
    // Clearing first means a failed listing leaves empty lists and no chosen document.
    m_documentoScelto = false;
    QStringList nomi, righe;
    // Both forms are needed: the bare names are the entries themselves, and the detail lines tell
    // folders from files.
    if (!m_client || !m_client->listNames(CartellaFTP, &nomi, errore) || !m_client->listDetails(CartellaFTP, &righe, errore))
        return false;
    QStringList cartelle, documenti;
    for (const QString& nome : nomi) {
        // Only bare names are ever used as names of folders or files.
        if (!net::isBareFileName(nome))
            continue;
        // A name counts as a folder when any detail line marks it as one.
        const bool cartella = std::any_of(righe.cbegin(), righe.cend(),
                                          [&](const QString& riga) { return net::listingLineIsFolder(riga, nome); });
        if (cartella)
            cartelle.append(nome);
        else if (nome.endsWith(kEstensioneDocumento, Qt::CaseInsensitive))
            documenti.append(nome);
    }
    cartelle.sort(Qt::CaseInsensitive);
    documenti.sort(Qt::CaseInsensitive);
    // ".." always heads the list, even at the top folder.
    ListaCartelle->addItem(kSu);
    ListaCartelle->addItems(cartelle);
    ListaDocumenti->addItems(documenti);
    return true;
}

void TApriDocumentoDaWebForm::ApriCartella(const QString& nome)
{
    // Any name other than ".." must be bare, so a listed name cannot reach beyond the current
    // folder.
    if (m_chiamata.InCorso() || (nome != kSu && !net::isBareFileName(nome)))
        return;
    const QString precedente = CartellaFTP;
    CartellaFTP = net::normalizeFtpFolder(CartellaFTP + u'/' + nome + u'/');
    QString errore;
    // When the new folder cannot be listed, the previous one is restored and listed again. The
    // second listing's error is ignored, and the first one is shown.
    if (!Chiama([&] { return ElencaCartella(&errore); }) && !Interrotta()) {
        CartellaFTP = precedente;
        Chiama([&] { return ElencaCartella(nullptr); });
        if (!Interrotta())
            MessaggioErrore(errore);
    }
    // A stop during either listing closes the dialog.
    if (Interrotta()) {
        QDialog::reject();
        return;
    }
    MostraPercorso();
}

void TApriDocumentoDaWebForm::SelezionaDocumento(const QString& nome)
{
    if (m_chiamata.InCorso())
        return;
    m_documentoScelto = net::isBareFileName(nome);
    AggiornaPulsante();
}

// Always returns true, so the bar never stops a transfer. Both the maximum and the value are
// capped at INT_MAX because QProgressBar counts in int; a 3 GB total sets a maximum of 2147483647.
bool TApriDocumentoDaWebForm::Avanzamento(qint64 spostati, qint64 totale)
{
    if (!InTrasferimento)
        return true;
    if (totale > 0 && ProgressBar->maximum() != int(qMin<qint64>(totale, INT_MAX)))
        ProgressBar->setMaximum(int(qMin<qint64>(totale, INT_MAX)));
    ProgressBar->setValue(int(qMin<qint64>(spostati, ProgressBar->maximum())));
    return true;
}

void TApriDocumentoDaWebForm::IniziaTrasferimento()
{
    InTrasferimento = true;
    // The bar starts at 0 of 100 until the first report with a known total sets the real maximum.
    ProgressBar->setMaximum(100);
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void TApriDocumentoDaWebForm::FineTrasferimento(bool riuscito)
{
    // A full bar says the file arrived; one that did not leaves no bar.
    if (riuscito)
        ProgressBar->setValue(ProgressBar->maximum());
    else
        ProgressBar->hide();
    InTrasferimento = false;
}

void TApriDocumentoDaWebForm::Apri()
{
    QListWidgetItem* voce = ListaDocumenti->currentItem();
    if (m_chiamata.InCorso() || !m_client || !voce || !net::isBareFileName(voce->text()))
        return;
    const QString nome = voce->text();
    // The download goes into the program's temporary folder under the server's file name.
    const QString destinazione = QDir(Settaggi::TempPath).filePath(nome);
    QString errore;
    IniziaTrasferimento();
    const bool riuscito = Chiama([&] { return m_client->download(CartellaFTP, nome, destinazione, &errore); });
    FineTrasferimento(riuscito);
    if (Interrotta()) {
        // Stopped by the user: nothing is opened, and a copy that arrived all the same goes.
        if (riuscito)
            QFile::remove(destinazione);
        MessaggioInformazione(QStringLiteral("Trasferimento annullato: il documento non è stato aperto"));
        QDialog::reject();
        return;
    }
    // On failure the dialog still closes with accept, but FileRisultato stays empty, so the caller
    // opens nothing.
    if (riuscito)
        FileRisultato = destinazione;
    else
        MessaggioErrore(errore);
    accept();
}

void TApriDocumentoDaWebForm::Salva()
{
    if (m_chiamata.InCorso())
        return;
    // The typed name is trimmed and given the document's own extension.
    const QString nome = EditNome->text().trimmed();
    const QString nomeFile = nome + EstensioneDocumento;
    if (nome.isEmpty() || !net::isBareFileName(nomeFile)) {
        MessaggioInformazione(QStringLiteral("Indicare un nome file valido"));
        return;
    }
    // The server's names are compared in any case: "report.qk5" is the same document.
    if (!ListaDocumenti->findItems(nomeFile, Qt::MatchFixedString).isEmpty()
        && !ConfermaSiNo(QStringLiteral("Il documento \"") + nomeFile
                             + QStringLiteral("\" è già presente sul server FTP. Si desidera sovrascrivere?"),
                         QStringLiteral("NO")))
        return;
    // Without a client, nothing is saved.
    if (!m_client)
        return;
    const QString locale = QDir(Settaggi::TempPath).filePath(nomeFile);
    // SalvaDocumento writes the document to the local temporary file. When it is unset or fails,
    // no upload is attempted.
    bool riuscito = SalvaDocumento && SalvaDocumento(locale);
    bool interrotto = false;
    QString errore;
    if (riuscito) {
        IniziaTrasferimento();
        riuscito = Chiama([&] { return m_client->upload(locale, CartellaFTP, nomeFile, &errore); });
        FineTrasferimento(riuscito);
        // An upload that completed before the request to stop counts as done.
        interrotto = Interrotta() && !riuscito;
        if (!riuscito && !interrotto)
            MessaggioErrore(errore);
    }
    // The temporary copy under the document's original name is removed. The file just written is
    // removed too, unless it is at the same path.
    const QString scaricato = QDir(Settaggi::TempPath).filePath(NomeDocumento);
    if (!NomeDocumento.isEmpty())
        QFile::remove(scaricato);
    if (locale != scaricato)
        QFile::remove(locale);
    if (interrotto) {
        MessaggioInformazione(QStringLiteral("Trasferimento annullato: il documento non è stato salvato sul server FTP"));
        QDialog::reject();
        return;
    }
    // The result is the bare file name on the server, not a local path.
    if (riuscito)
        FileRisultato = nomeFile;
    accept();
}

void EseguiApriDocumentoDaWeb(QString& cartellaFTP, bool apri, const QString& nomeFile, QString& risultato,
                              const SalvataggioPerFTP& salva)
{
    TApriDocumentoDaWebForm form;
    // Set before Prepara and exec, because Salva calls it while the dialog runs.
    form.SalvaDocumento = salva;
    form.Prepara(apri, cartellaFTP, nomeFile);
    form.exec();
    // The folder reached is handed back even when the dialog was cancelled.
    cartellaFTP = form.CartellaFTP;
    risultato = form.FileRisultato;
}
