/*
 * A modal dialog that lets the user browse one cloud storage service, chosen by nCloudService, and
 * either pick a document to open or pick a folder and a name to save under. It also serves direct
 * saves and downloads that skip the browsing step. ConnettiCloud picks the component, loads or
 * renews its tokens, makes sure the documents folder exists and builds the folder tree from the
 * component's Drive listing. Selecting a tree node fills the grid from that folder's items and
 * keeps aCloudItemGRID in the same row order. Opening downloads into cTempPath and saving uploads
 * from there, and the outcome is left in cResult and cParentFolderPath for the caller. Tree nodes
 * and grid rows hold raw pointers to items in the client's listing, so every new folder or
 * deletion rebuilds the tree.
 */
#include "CloudForm.h"

#include "CloudDropBox.h"
#include "CloudCustomSkyDrive.h"
#include "DropBoxArg.h"
#include "CloudGDrive.h"
#include "CloudSettings.h"
#include "Impostazioni.h"
#include "LetturaPercorso.h"
#include "LogicaCloud.h"
#include "MessaggiLibreria.h"
#include "ProgressBarForm.h"
#include "RoutineLibreria.h"
#include "IconeServizi.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The hourglass for the life of the object.
class Clessidra {
public:
    // The constructor sets the wait cursor and the destructor restores it. Every return inside a
    // scope that declares one therefore restores the cursor, and because Qt stacks override
    // cursors, nested hourglasses unwind in order.
    Clessidra() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QGuiApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;
};

// Calls with a depth above this return at once, so the tree shows at most 65 levels and recursion
// stays bounded on a deeply nested listing.
constexpr int kProfonditaMassima = 64;

// A plain square swatch used as the icon of a row or node. Kind 0 (folders) gets one colour and
// every other kind gets the second.
QPixmap immagineTipo(int tipo)
{
    QPixmap p(16, 16);
    p.fill(tipo == 0 ? QColor(0xe8, 0xb7, 0x3a) : QColor(0x4a, 0x7d, 0xc4));
    return p;
}

} // namespace

// The three service components are children of the dialog and live as long as it does;
// ConnettiCloud later points Storage at one of them.
TCloudForm::TCloudForm(QWidget* parent)
    : QDialog(parent)
    , AdvGDrive1(new TAdvGDrive(this))
    , AdvOneDrive1(new TAdvOneDrive(this))
    , AdvDropBox1(new TAdvDropBox(this))
{
    // The widgets are built before the components are configured, so any handler a component fires
    // already finds the tree, grid and progress bar in place.
    build();
    impostaComponente(AdvGDrive1);
    impostaComponente(AdvOneDrive1);
    impostaComponente(AdvDropBox1);
    // These two settings go to the Dropbox component only; the other two keep whatever defaults
    // their classes have.
    AdvDropBox1->Mode = TDropBoxMode::dmRoot;
    AdvDropBox1->ExternalBrowser = false;
}

// Gives each component the same agent string, logging, login-window caption and size, and the same
// four handlers. Although the handlers carry one service's name, all three components share them,
// and each handler receives the firing component as its sender.
void TCloudForm::impostaComponente(TCloudStorageWin* componente)
{
    componente->Agent = QStringLiteral("Mozilla/5.001 (windows; U; NT4.0; en-US; rv:1.0) Gecko/25250101");
    componente->Logging = true;
    componente->AuthFormSettings().Caption = QStringLiteral("Richiesta autorizzazione");
    componente->AuthFormSettings().Width = 900;
    componente->AuthFormSettings().Height = 600;
    componente->OnReceivedAccessToken = [this](TCloudBase* s) { AdvDropBox1ReceivedAccessToken(s); };
    componente->OnAccessDenied = [this](TCloudBase* s) { AdvGDrive1AccessDenied(s); };
    componente->OnUploadProgress = [this](TCloudBase* s, const QString& f, qint64 p, qint64 t) {
        AdvDropBox1UploadProgress(s, f, p, t);
    };
    componente->OnDownloadProgress = [this](TCloudBase* s, const QString& f, qint64 p, qint64 t) {
        AdvDropBox1DownloadProgress(s, f, p, t);
    };
}

TCloudForm::~TCloudForm()
{
    aCloudItemGRID.clear(); // the items belong to the client
}

// Lays out the tree on the left (one part of the width) and, on the right (two parts), a stack
// that shows either the grid or the empty-folder label. Below them come the file name row and the
// button bar, and the dialog ends in open mode.
void TCloudForm::build()
{
    setObjectName(QStringLiteral("CloudForm"));
    TreeViewSTRUTTURA = new QTreeWidget(this);
    TreeViewSTRUTTURA->setObjectName(QStringLiteral("TreeViewSTRUTTURA"));
    TreeViewSTRUTTURA->setHeaderHidden(true);
    TreeViewSTRUTTURA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree drives the grid: every change of current node refills it through
    // TreeViewSTRUTTURAChange.
    connect(TreeViewSTRUTTURA, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { TreeViewSTRUTTURAChange(node); });

    // Column 0 holds the kind icon and, in UserRole, the kind number that righeGriglia and the
    // click handlers read. Column 1 holds the name, column 2 the size and column 3 the
    // modification time.
    cxGridSTRUTTURA = new QTableWidget(0, 4, this);
    cxGridSTRUTTURA->setObjectName(QStringLiteral("cxGridSTRUTTURA"));
    cxGridSTRUTTURA->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Nome file"), QStringLiteral("Dimensione file"), QStringLiteral("Ultima modifica")});
    cxGridSTRUTTURA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridSTRUTTURA->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridSTRUTTURA->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridSTRUTTURA->setShowGrid(false);
    cxGridSTRUTTURA->verticalHeader()->hide();
    cxGridSTRUTTURA->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGridSTRUTTURA->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    cxGridSTRUTTURA->setColumnWidth(0, 28);
    cxGridSTRUTTURA->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridSTRUTTURA, &QTableWidget::cellClicked, this, [this](int row, int) { cxGridSTRUTTURATableView1CellClick(row); });
    connect(cxGridSTRUTTURA, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { cxGridSTRUTTURATableView1CellDblClick(row); });

    cxLabelNESSUNFILE = new QLabel(QStringLiteral("Nessun file per la cartella selezionata"), this);
    cxLabelNESSUNFILE->setObjectName(QStringLiteral("cxLabelNESSUNFILE"));
    cxLabelNESSUNFILE->setAlignment(Qt::AlignCenter);
    // The stack becomes the grid's parent widget. TreeViewSTRUTTURAChange relies on this when it
    // casts cxGridSTRUTTURA->parentWidget() to switch pages.
    auto* griglia = new QStackedWidget(this);
    griglia->addWidget(cxGridSTRUTTURA);
    griglia->addWidget(cxLabelNESSUNFILE);
    griglia->setCurrentWidget(cxLabelNESSUNFILE);

    PopupMenuGRID = new QMenu(this);
    MenuItemAPRI = PopupMenuGRID->addAction(QStringLiteral("Apri"), this, [this] { cxButtonAPRIClick(); });
    PopupMenuGRID->addSeparator();
    MenuItemNUOVACARTELLA =
        PopupMenuGRID->addAction(QStringLiteral("Nuova cartella"), this, [this] { MenuItemNUOVACARTELLAClick(); });
    MenuItemELIMINA = PopupMenuGRID->addAction(QStringLiteral("Elimina"), this, [this] { MenuItemELIMINAClick(); });
    // One handler serves both the grid and the empty label, so "Nuova cartella" is reachable in an
    // empty folder. Elimina is enabled only when the grid has rows.
    const auto popup = [this](const QPoint& at) {
        MenuItemELIMINA->setEnabled(cxGridSTRUTTURA->rowCount() > 0);
        PopupMenuGRID->popup(static_cast<QWidget*>(sender())->mapToGlobal(at));
    };
    connect(cxGridSTRUTTURA, &QWidget::customContextMenuRequested, this, popup);
    cxLabelNESSUNFILE->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxLabelNESSUNFILE, &QWidget::customContextMenuRequested, this, popup);

    dxLayoutItemFILENAME = new QWidget(this);
    auto* rigaNome = new QHBoxLayout(dxLayoutItemFILENAME);
    rigaNome->setContentsMargins(0, 0, 0, 0);
    rigaNome->addWidget(new QLabel(QStringLiteral("Nome file:"), dxLayoutItemFILENAME));
    cxTextEditFILE = new QLineEdit(dxLayoutItemFILENAME);
    cxTextEditFILE->setObjectName(QStringLiteral("cxTextEditFILE"));
    rigaNome->addWidget(cxTextEditFILE);

    cxButtonLOGOUT = new QPushButton(QStringLiteral("Disconnetti"), this);
    cxButtonLOGOUT->setObjectName(QStringLiteral("cxButtonLOGOUT"));
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->hide();
    cxButtonSALVA = new QPushButton(QStringLiteral("Salva"), this);
    cxButtonSALVA->setObjectName(QStringLiteral("cxButtonSALVA"));
    cxButtonAPRI = new QPushButton(QStringLiteral("Apri"), this);
    cxButtonAPRI->setObjectName(QStringLiteral("cxButtonAPRI"));
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    connect(cxButtonLOGOUT, &QPushButton::clicked, this, [this] { cxButtonLOGOUTClick(); });
    connect(cxButtonSALVA, &QPushButton::clicked, this, [this] { cxButtonSALVAClick(); });
    connect(cxButtonAPRI, &QPushButton::clicked, this, [this] { cxButtonAPRIClick(); });
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto* centro = new QHBoxLayout;
    centro->addWidget(TreeViewSTRUTTURA, 1);
    centro->addWidget(griglia, 2);
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(cxButtonLOGOUT);
    fondo->addWidget(cxProgressBar1, 1);
    fondo->addStretch();
    fondo->addWidget(cxButtonSALVA);
    fondo->addWidget(cxButtonAPRI);
    fondo->addWidget(cxButtonANNULLA);
    auto* tutto = new QVBoxLayout(this);
    tutto->addLayout(centro, 1);
    tutto->addWidget(dxLayoutItemFILENAME);
    tutto->addLayout(fondo);
    // The size is fixed; showEvent centres the dialog on its screen.
    setFixedSize(820, 520);
    // Starts in open mode; a caller that wants to save calls ImpostaModoSalva(true).
    ImpostaModoSalva(false);
}

// Save mode shows the file name row and Salva and hides Apri; open mode does the reverse.
// lSalvaConNome, set here, is read by the click, double-click and progress code. The default
// button follows the visible one, so Enter triggers whichever of the two is shown.
void TCloudForm::ImpostaModoSalva(bool salva)
{
    lSalvaConNome = salva;
    dxLayoutItemFILENAME->setVisible(salva);
    cxButtonSALVA->setVisible(salva);
    cxButtonAPRI->setVisible(!salva);
    (salva ? cxButtonSALVA : cxButtonAPRI)->setDefault(true);
}

// m_shown makes the user and version suffix go onto the caption only on the first exec, so later
// calls do not append it again. UtenteCloud asks the service selected by Storage; with no service
// selected it returns empty and the caption gets only the version.
int TCloudForm::exec()
{
    // The caption is made before the window shows: asking for the user is a
    // request, and nothing may run inside the window's own show.
    if (!m_shown) {
        m_shown = true;
        const QString utente = UtenteCloud();
        QString titolo = windowTitle();
        if (!utente.isEmpty())
            titolo += QStringLiteral(" (") + utente + u')';
        setWindowTitle(titolo + QStringLiteral(" - v. ") + QStringLiteral("1.02e"));
    }
    return QDialog::exec();
}

void TCloudForm::showEvent(QShowEvent* event)
{
    // The offset is the centre of the available screen area minus the dialog's own centre. For
    // example, an available area of 1920x1040 at the origin has centre (959,519), and the 820x520
    // dialog has centre (409,259), so the dialog moves to (550,260).
    if (const QScreen* schermo = screen())
        move(schermo->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Services 1, 2 and 3 are handled; any other nCloudService returns false with nothing changed. The
// attempts run in order: stored tokens, then a refresh, then a full interactive login. The first
// two steps fall through to the next only when AccessoDaRifare accepts the failure. Once
// connected, the documents folder is checked, the tree is built and the first node is selected.
bool TCloudForm::ConnettiCloud()
{
    // Each service: its component, its token file and its section of app registrations.
    QString fileToken;
    QString sezione;
    switch (nCloudService) {
    case 1:
        Storage = AdvGDrive1;
        fileToken = QStringLiteral("GDTOKENS.INI");
        sezione = QStringLiteral("GoogleDrive");
        break;
    case 2:
        Storage = AdvOneDrive1;
        fileToken = QStringLiteral("ODTOKENS.INI");
        sezione = QStringLiteral("OneDrive");
        break;
    case 3:
        Storage = AdvDropBox1;
        fileToken = QStringLiteral("DBTOKENS.INI");
        sezione = QStringLiteral("Dropbox");
        break;
    default:
        return false;
    }
    // The tokens live in the user's own configuration folder, not in the system folder.
    Storage->SetPersistTokens(TokenUtente(fileToken));
    const CloudSettings& settings = CloudSettings::current();
    // Only calling software numbers 1 to 5 read a key pair from the service's settings section.
    // For example, nCallingSoftware 3 with Dropbox reads ClientId3 and ClientSecret3 from section
    // "Dropbox". Any other number leaves the key and secret empty.
    const bool prodotto = nCallingSoftware >= 1 && nCallingSoftware <= 5;
    Storage->App().SetKey(prodotto ? settings.value(sezione, QStringLiteral("ClientId%1").arg(nCallingSoftware)).toString()
                                   : QString());
    Storage->App().SetSecret(
        prodotto ? settings.value(sezione, QStringLiteral("ClientSecret%1").arg(nCallingSoftware)).toString() : QString());

    const QString connessione = QStringLiteral("Riscontrato un errore durante la connessione a ") + cTipoCloud;
    const QString lettura = QStringLiteral("Riscontrato un errore durante la lettura delle cartelle di ") + cTipoCloud;
    // The flags are reset before each attempt because the access-denied and token-received
    // handlers set them during DoAuth, and the code after DoAuth reads them. m_elencoLetto starts
    // true, so only a listing that fails inside the token handler turns it false.
    m_accessoNegato = false;
    m_elencoLetto = true;
    {
        Clessidra clessidra;
        // Only a token the service refused leads to a new login (which
        // empties the token file); a service out of reach keeps the tokens.
        Storage->LoadTokens();
        bool connesso = Storage->TestTokens();
        if (!connesso && !AccessoDaRifare(Storage->LastFailure()))
            return connessioneFallita(connessione);
        if (!connesso) {
            connesso = Storage->RefreshAccess();
            if (!connesso && !AccessoDaRifare(Storage->LastFailure()))
                return connessioneFallita(connessione);
        }
        if (connesso) {
            // A listing that did not come back whole is not shown as if it were.
            if (!VerificaCartellaDocumenti())
                return connessioneFallita(lettura);
            AggiornaTreeViewSTRUTTURA();
            SelezionaPrimoNodo();
            return true;
        }
    }
    // Outside the hourglass: the login window may wait for the user.
    if (!Storage->DoAuth())
        return connessioneFallita(QStringLiteral("Impossibile avviare l'autenticazione a ") + cTipoCloud);
    // After DoAuth the tokens are tested again. A refusal that AdvGDrive1AccessDenied has already
    // reported (m_accessoNegato) is not reported a second time.
    MessaggioInformazione(QStringLiteral("Attendere la conclusione della procedura di autenticazione"));
    if (!Storage->TestTokens()) {
        if (!m_accessoNegato)
            MessaggioInformazione(QStringLiteral("Autenticazione a ") + cTipoCloud + QStringLiteral(" non riuscita"));
        return false;
    }
    // A false value here means the token handler ran but VerificaCartellaDocumenti failed inside
    // it.
    if (!m_elencoLetto)
        return connessioneFallita(lettura);
    return true;
}

// The common failure exit empties the tree so no stale folders stay selectable. It shows the text
// with the reason taken from the component's last failure and returns false, so callers can write
// return connessioneFallita(...).
bool TCloudForm::connessioneFallita(const QString& testo)
{
    TreeViewSTRUTTURA->clear();
    MessaggioInformazione(ConMotivo(testo, MotivoGuasto(Storage->LastFailure())));
    return false;
}

// Makes sure cCartellaDocumenti exists at the root, then reads the whole drive listing. The result
// comes from GetDriveInfo alone, so a creation refused by the other services does not stop it.
// Google Drive accepts two folders with the same name, which is why it alone is searched before
// creating.
bool TCloudForm::VerificaCartellaDocumenti()
{
    if (!Storage)
        return false;
    if (Storage == AdvGDrive1) {
        // A search that failed says nothing about the folder: none is made then.
        if (!AdvGDrive1->SearchFolder(cCartellaDocumenti, true)) {
            if (AdvGDrive1->LastFailure().Kind != TFailureKind::None)
                return false;
            AdvGDrive1->CreateFolder(nullptr, cCartellaDocumenti);
        }
    } else {
        // The service refuses a folder that exists; nothing changes then.
        Storage->CreateFolder(nullptr, cCartellaDocumenti);
    }
    return Storage->GetDriveInfo();
}

// Signals are blocked so that clearing and refilling do not fire currentItemChanged for each node.
// Callers then call SelezionaPrimoNodo to refill the grid once.
void TCloudForm::AggiornaTreeViewSTRUTTURA()
{
    const QSignalBlocker blocco(TreeViewSTRUTTURA);
    TreeViewSTRUTTURA->clear();
    if (Storage && Storage->Drive())
        aggiungiNodiCartelle(nullptr, Storage->Drive(), 0);
}

// Adds one node per folder item and recurses into its Folder() listing; files are skipped because
// the tree shows folders only. Each node stores its TCloudItem pointer in UserRole, which
// itemDelNodo and nodoDi read back.
void TCloudForm::aggiungiNodiCartelle(QTreeWidgetItem* parent, const TCloudItems* items, int depth)
{
    if (depth > kProfonditaMassima)
        return;
    for (int i = 0; i < items->Count(); ++i) {
        TCloudItem* item = items->Items(i);
        if (item->ItemType != TCloudItemType::ciFolder)
            continue;
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeViewSTRUTTURA);
        node->setText(0, item->FileName);
        node->setIcon(0, immagineTipo(0));
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(item)));
        if (item->Folder())
            aggiungiNodiCartelle(node, item->Folder(), depth + 1);
    }
}

// Takes a name and kind snapshot of every grid row, used by VerificaNomeGriglia and by the
// replacement check in cxButtonSALVAClick.
QList<RigaGriglia> TCloudForm::righeGriglia() const
{
    QList<RigaGriglia> righe;
    for (int r = 0; r < cxGridSTRUTTURA->rowCount(); ++r)
        righe.append({cxGridSTRUTTURA->item(r, 1)->text(), cxGridSTRUTTURA->item(r, 0)->data(Qt::UserRole).toInt()});
    return righe;
}

TCloudItem* TCloudForm::itemDelNodo(const QTreeWidgetItem* node) const
{
    return node ? static_cast<TCloudItem*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Walks every node and returns the first one bound to the item. It returns null when the folder is
// not in the tree, for example below the depth limit.
QTreeWidgetItem* TCloudForm::nodoDi(const TCloudItem* item) const
{
    for (QTreeWidgetItemIterator it(TreeViewSTRUTTURA); *it; ++it)
        if (itemDelNodo(*it) == item)
            return *it;
    return nullptr;
}

// When the first node is already current, setCurrentItem would emit no change, so the grid is
// refilled by calling the handler directly. With no nodes at all the grid is emptied the same way.
void TCloudForm::SelezionaPrimoNodo()
{
    QTreeWidgetItem* primo = TreeViewSTRUTTURA->topLevelItem(0);
    if (!primo) {
        TreeViewSTRUTTURAChange(nullptr);
        return;
    }
    primo->setExpanded(true);
    if (TreeViewSTRUTTURA->currentItem() == primo)
        TreeViewSTRUTTURAChange(primo);
    else
        TreeViewSTRUTTURA->setCurrentItem(primo);
}

// Refills the grid and aCloudItemGRID together, so grid row r and list element r are always the
// same item. Folders get kind 0, other files take their kind from TipoDaNomeFile, and files with a
// negative kind are left out. Example: a folder x and documents b (kind 2), a (kind 1) and c (kind
// 2) listed as b, x, a, c show as x, a, b, c. b stays before c because the sort is stable.
void TCloudForm::TreeViewSTRUTTURAChange(QTreeWidgetItem* node)
{
    cxGridSTRUTTURA->setUpdatesEnabled(false);
    aCloudItemGRID.clear();
    cxGridSTRUTTURA->setRowCount(0);
    TCloudItem* cartella = itemDelNodo(node);
    if (cartella && cartella->ItemType == TCloudItemType::ciFolder && cartella->Folder()) {
        QList<QPair<int, TCloudItem*>> righe;
        for (int i = 0; i < cartella->Folder()->Count(); ++i) {
            TCloudItem* item = cartella->Folder()->Items(i);
            const int tipo = item->ItemType == TCloudItemType::ciFolder ? 0 : TipoDaNomeFile(item->FileName);
            if (tipo >= 0)
                righe.append({tipo, item});
        }
        // Sorted on the kind: folders first, then the documents grouped by kind.
        std::stable_sort(righe.begin(), righe.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [tipo, item] : righe) {
            const int riga = cxGridSTRUTTURA->rowCount();
            cxGridSTRUTTURA->insertRow(riga);
            auto* icona = new QTableWidgetItem;
            icona->setData(Qt::DecorationRole, immagineTipo(tipo));
            icona->setData(Qt::UserRole, tipo);
            cxGridSTRUTTURA->setItem(riga, 0, icona);
            cxGridSTRUTTURA->setItem(riga, 1, new QTableWidgetItem(item->FileName));
            auto* dimensione =
                new QTableWidgetItem(cxGridSTRUTTURATableView1ColumnDIMGetDisplayText(tipo == 0 ? 0 : item->Size));
            dimensione->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cxGridSTRUTTURA->setItem(riga, 2, dimensione);
            cxGridSTRUTTURA->setItem(riga, 3, new QTableWidgetItem(item->ModifiedDate.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
            aCloudItemGRID.append(item);
        }
    }
    // Shows the grid when it has rows and the "no files" label otherwise.
    static_cast<QStackedWidget*>(cxGridSTRUTTURA->parentWidget())
        ->setCurrentWidget(cxGridSTRUTTURA->rowCount() > 0 ? static_cast<QWidget*>(cxGridSTRUTTURA) : cxLabelNESSUNFILE);
    cxGridSTRUTTURA->setUpdatesEnabled(true);
}

// Returns empty text for zero or negative sizes. Otherwise it gives the byte count with Italian
// digit grouping, so 1234567 becomes "1.234.567".
QString TCloudForm::cxGridSTRUTTURATableView1ColumnDIMGetDisplayText(qint64 size)
{
    if (size <= 0)
        return {};
    QLocale italiano(QLocale::Italian, QLocale::Italy);
    return italiano.toString(size);
}

// Acts only in save mode. A click on a document row (kind not 0) copies its name into the file
// name box, so Salva will count it as a replacement. Clicks on folders change nothing.
void TCloudForm::cxGridSTRUTTURATableView1CellClick(int row)
{
    if (!lSalvaConNome || row < 0 || row >= aCloudItemGRID.size())
        return;
    if (cxGridSTRUTTURA->item(row, 0)->data(Qt::UserRole).toInt() != 0)
        cxTextEditFILE->setText(cxGridSTRUTTURA->item(row, 1)->text());
}

// A folder row expands its tree node and makes it current, which refills the grid. A document in
// save mode runs Salva. In open mode the document is downloaded into cTempPath and the dialog is
// accepted whether or not the download worked; an empty cResult tells the caller it failed.
void TCloudForm::cxGridSTRUTTURATableView1CellDblClick(int row)
{
    if (row < 0 || row >= aCloudItemGRID.size())
        return;
    TCloudItem* item = aCloudItemGRID.at(row);
    if (item->ItemType == TCloudItemType::ciFolder) {
        if (QTreeWidgetItem* node = nodoDi(item)) {
            node->setExpanded(true);
            TreeViewSTRUTTURA->setCurrentItem(node);
        }
        return;
    }
    if (lSalvaConNome) {
        cxButtonSALVAClick();
        return;
    }
    {
        Clessidra clessidra;
        cxProgressBar1->show();
        // lDownloadInCorso lets AdvDropBox1DownloadProgress through only during this download.
        lDownloadInCorso = true;
        // The service's name is data: the copy lands in the folder under a bare name.
        const QString target = QDir(cTempPath).filePath(NomeFileLocale(item->FileName));
        // The download's own outcome decides, never a same-named file left in the folder.
        if (Storage->Download(item, target)) {
            // On success the caller receives the local file in cResult and the item's folder path
            // in cParentFolderPath.
            cParentFolderPath = PercorsoCartella(item);
            cResult = target;
        } else {
            cResult.clear();
        }
        lDownloadInCorso = false;
    }
    if (cResult.isEmpty()) {
        azzeraProgresso();
        MessaggioInformazione(ConMotivo(QStringLiteral("Riscontrato un errore durante lo scaricamento di \"") + item->FileName
                                            + QStringLiteral("\" da ") + cTipoCloud,
                                        MotivoGuasto(Storage->LastFailure())));
    }
    accept();
}

// Apri, from the button or the menu, acts like a double click on the current row; with no current
// row nothing happens.
void TCloudForm::cxButtonAPRIClick()
{
    const int row = cxGridSTRUTTURA->currentRow();
    if (row >= 0 && cxGridSTRUTTURA->rowCount() > 0)
        cxGridSTRUTTURATableView1CellDblClick(row);
}

// Saves the document in cFileName into the current tree folder under the typed name. The name
// first gets the extension for nTipoDocumento and is checked against the grid rows. It counts as a
// replacement when a non-folder row has the same name ignoring case; for example, a row
// "Lettera.doc" matches a built name "lettera.doc".
void TCloudForm::cxButtonSALVAClick()
{
    QTreeWidgetItem* node = TreeViewSTRUTTURA->currentItem();
    if (!node)
        return;
    QString nome = cxTextEditFILE->text().trimmed();
    if (nome.isEmpty()) {
        MessaggioInformazione(QStringLiteral("Indicare il nome del file da salvare"));
        return;
    }
    nome = NomeConEstensione(nome, nTipoDocumento);
    const QList<RigaGriglia> righe = righeGriglia();
    if (!VerificaNomeGriglia(righe, nome, NomeFile))
        return;
    const bool sostituisce = std::any_of(righe.cbegin(), righe.cend(), [&nome](const RigaGriglia& riga) {
        return riga.tipo != 0 && riga.nome.compare(nome, Qt::CaseInsensitive) == 0;
    });

    TCloudItem* cartella = itemDelNodo(node);
    bool caricato = false;
    {
        Clessidra clessidra;
        // cParentFolderPath becomes the parent's path, a backslash and the folder name. This is
        // the backslash-separated form that SalvaDiretto passes to NomiPercorso and LeggiPercorso.
        cParentFolderPath = PercorsoCartella(cartella) + u'\\' + cartella->FileName;
        const QString locale = QDir(cTempPath).filePath(nome);
        bool pronto = false;
        // The upload needs the file under its new name inside cTempPath. A source already in that
        // folder is renamed, or used as it is when it already has that name; any other file of
        // that name is moved aside first. A source elsewhere is copied over any file of that name.
        // When the local copy cannot be made, pronto stays false and no upload is tried.
        if (FileNellaCartella(cFileName, cTempPath)) {
            if (QFileInfo(locale).absoluteFilePath() == QFileInfo(cFileName).absoluteFilePath()) {
                pronto = QFileInfo::exists(locale);
            } else {
                if (QFileInfo::exists(locale))
                    QFile::moveToTrash(locale) || QFile::remove(locale);
                pronto = QFile::rename(cFileName, locale);
            }
        } else {
            QFile::remove(locale);
            pronto = QFile::copy(cFileName, locale);
        }
        // cMotivo collects the reason shown on failure; carica and caricaSuDropBox fill it.
        cMotivo.clear();
        if (pronto) {
            lUploadInCorso = true;
            cxProgressBar1->show();
            // A replacement the user confirmed: Dropbox itself would keep both files.
            caricato = carica(cartella, locale, sostituisce);
            lUploadInCorso = false;
        } else {
            cMotivo = QStringLiteral("Non è stato possibile preparare la copia locale del documento.");
        }
    }
    // As with the download, the dialog is accepted in both cases, and cResult is set only after an
    // upload that worked.
    if (caricato) {
        cResult = QDir(cTempPath).filePath(nome);
    } else {
        azzeraProgresso();
        MessaggioInformazione(
            ConMotivo(QStringLiteral("Riscontrato un errore errore durante il salvataggio su ") + cTipoCloud, cMotivo));
    }
    accept();
}

// Asks with NO as the default answer. On yes it revokes the tokens, logs out and clears them, then
// rejects the dialog so the caller gets no result.
void TCloudForm::cxButtonLOGOUTClick()
{
    if (!Storage || !ConfermaSiNo(QStringLiteral("Disconnettere il servizio da ") + cTipoCloud + u'?', QStringLiteral("NO")))
        return;
    {
        Clessidra clessidra;
        // The service forgets the tokens where it can (best effort); the
        // token file is emptied in any case.
        Storage->RevokeTokens();
        Storage->Logout();
        Storage->ClearTokens();
    }
    reject();
}

// Creates a folder with the typed name under the current tree node once VerificaNomeGriglia
// accepts the name against the grid rows. It then rebuilds the tree and returns to the first node.
void TCloudForm::MenuItemNUOVACARTELLAClick()
{
    QTreeWidgetItem* node = TreeViewSTRUTTURA->currentItem();
    if (!node || !Storage)
        return;
    QInputDialog domanda(this);
    domanda.setObjectName(QStringLiteral("InputNuovaCartella"));
    domanda.setWindowTitle(QStringLiteral("Nuova cartella"));
    domanda.setLabelText(QStringLiteral("Inserire il nome della cartella da creare:"));
    domanda.setTextValue(QStringLiteral("Nuova cartella"));
    if (domanda.exec() != QDialog::Accepted)
        return;
    const QString nome = domanda.textValue();
    const QList<RigaGriglia> righe = righeGriglia();
    if (!VerificaNomeGriglia(righe, nome, NomeCartella))
        return;
    Storage->CreateFolder(itemDelNodo(node), nome);
    AggiornaTreeViewSTRUTTURA();
    SelezionaPrimoNodo();
}

// After confirmation, deletes the current row's item on the service and removes it from its parent
// collection. aCloudItemGRID is emptied before the item leaves its collection, and the tree and
// grid are rebuilt afterwards, so no row or node is left pointing at it.
void TCloudForm::MenuItemELIMINAClick()
{
    const int row = cxGridSTRUTTURA->currentRow();
    if (!Storage || cxGridSTRUTTURA->rowCount() == 0 || row < 0 || row >= aCloudItemGRID.size())
        return;
    TCloudItem* item = aCloudItemGRID.at(row);
    const QString domanda = (item->ItemType == TCloudItemType::ciFolder ? QStringLiteral("Eliminare la cartella ")
                                                                        : QStringLiteral("Eliminare il file "))
        + u'"' + item->FileName + u'"' + u'?';
    if (!ConfermaSiNo(domanda, QStringLiteral("NO")))
        return;
    Storage->Delete(item);
    aCloudItemGRID.clear();
    TCloudItems* collezione = item->Collection();
    for (int i = 0; i < collezione->Count(); ++i) {
        if (collezione->Items(i) == item) {
            collezione->Delete(i);
            break;
        }
    }
    AggiornaTreeViewSTRUTTURA();
    SelezionaPrimoNodo();
}

// Runs when a login yields a token. It reads the listing, records in m_elencoLetto whether it came
// back whole for ConnettiCloud to read after DoAuth, rebuilds the tree and writes the tokens to
// the token file. Senders that are not TCloudStorageWin are ignored.
void TCloudForm::AdvDropBox1ReceivedAccessToken(TCloudBase* sender)
{
    Clessidra clessidra;
    auto* client = qobject_cast<TCloudStorageWin*>(sender);
    if (!client)
        return;
    m_elencoLetto = VerificaCartellaDocumenti();
    AggiornaTreeViewSTRUTTURA();
    SelezionaPrimoNodo();
    client->SaveTokens();
}

void TCloudForm::AdvGDrive1AccessDenied(TCloudBase* sender)
{
    // ConnettiCloud reads this after DoAuth, so the failed login is reported only once.
    m_accessoNegato = true;
    // A refusal by the user is said as it is; a code the service could not
    // trade says why.
    const TCloudFailure guasto = sender ? sender->LastFailure() : TCloudFailure();
    const QString motivo = AccessoDaRifare(guasto) ? QString() : MotivoGuasto(guasto);
    MessaggioInformazione(ConMotivo(QStringLiteral("Autenticazione a ") + cTipoCloud + QStringLiteral(" non riuscita"), motivo));
}

// Example: position 512000 of 2048000 gives 25%; later reports still at 25 return without drawing,
// and the final report (position equal to total) always draws. Uploads in save mode and downloads
// not marked lDownloadDiretto draw in the dialog's bar; the others go to ProgressBarForm when it
// exists. Values above INT_MAX are clamped because the bars take int. The method always returns
// true.
bool TCloudForm::mostraProgresso(bool upload, qint64 position, qint64 total)
{
    // Drawn again only when the shown percentage changes: a transfer reports
    // every few kilobytes, and each drawing is synchronous.
    const int percentuale = total > 0 ? int(qBound(qint64(0), position * 100 / total, qint64(100))) : 0;
    if (percentuale == m_ultimaPercentuale && position != total)
        return true;
    m_ultimaPercentuale = percentuale;
    const bool inDialogo = upload ? lSalvaConNome : !lDownloadDiretto;
    if (inDialogo) {
        cxProgressBar1->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        cxProgressBar1->setValue(int(qMin<qint64>(position, INT_MAX)));
        cxProgressBar1->repaint();
    } else if (ProgressBarForm) {
        ProgressBarForm->AggiornacxLabelSTEP(int(qMin<qint64>(position, INT_MAX)), int(qMin<qint64>(total, INT_MAX)));
    }
    return true;
}

// -1 is a value the computed percentage never takes, so the next transfer's first report always
// draws.
void TCloudForm::azzeraProgresso()
{
    cxProgressBar1->hide();
    cxProgressBar1->reset();
    m_ultimaPercentuale = -1;
}

// Reports reach the bar only while lUploadInCorso is set, which is around the uploads this class
// starts.
void TCloudForm::AdvDropBox1UploadProgress(TCloudBase*, const QString&, qint64 position, qint64 total)
{
    if (lUploadInCorso)
        mostraProgresso(true, position, total);
}

void TCloudForm::AdvDropBox1DownloadProgress(TCloudBase*, const QString&, qint64 position, qint64 total)
{
    if (lDownloadInCorso)
        mostraProgresso(false, position, total);
}

// Returns the child of node whose text equals name exactly, matching case. If there is none and
// creation is allowed, it creates the folder on the service and adds a node bound to the new item.
// It returns null when no match is found and creation is off, or when creation fails.
QTreeWidgetItem* TCloudForm::TrovaCreaCartella(QTreeWidgetItem* node, const QString& name, bool lCreaCartelle)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == name)
            return node->child(i);
    if (!lCreaCartelle || !Storage)
        return nullptr;
    TCloudItem* nuova = Storage->CreateFolder(itemDelNodo(node), name);
    if (!nuova)
        return nullptr;
    auto* child = new QTreeWidgetItem(node);
    child->setText(0, nuova->FileName);
    child->setIcon(0, immagineTipo(0));
    child->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(nuova)));
    return child;
}

// Saves cFileName into cParentFolderPath without showing the dialog; the tree must already be
// built by ConnettiCloud. An empty path uploads with a null folder, and a path that matches more
// than one folder is refused. A path that matches none is created when lCreaCartelle is set: the
// first name is taken to be the first top-level node, and each later name is found or created
// beneath the previous one.
bool TCloudForm::SalvaDiretto(bool lCreaCartelle)
{
    cMotivo.clear();
    const QStringList nomi = NomiPercorso(cParentFolderPath);
    TCloudItem* cartella = nullptr;
    if (!nomi.isEmpty()) {
        const LetturaPercorso lettura = LeggiPercorso(TreeViewSTRUTTURA->topLevelItem(0), cParentFolderPath);
        if (lettura.cartelle > 1) {
            // Another document may sit in the other folder: none is replaced by a guess.
            cMotivo = QStringLiteral("Il percorso \"") + cParentFolderPath + QStringLiteral("\" indica più di una cartella su ")
                + cTipoCloud
                + QStringLiteral(" (cartelle con lo stesso nome, o il cui nome contiene \"\\\"): il documento non è stato "
                                 "salvato. Salvarlo scegliendo la cartella.");
            return false;
        }
        QTreeWidgetItem* node = lettura.nodo;
        if (lettura.cartelle == 0 && lCreaCartelle) {
            // A path that names no folder is made, one folder per name.
            node = TreeViewSTRUTTURA->topLevelItem(0);
            for (qsizetype i = 1; node && i < nomi.size(); ++i)
                node = TrovaCreaCartella(node, nomi.at(i), true);
        }
        if (!node) {
            cMotivo = QStringLiteral("La cartella \"") + cParentFolderPath + QStringLiteral("\" non è presente su ")
                + cTipoCloud + u'.';
            return false;
        }
        cartella = itemDelNodo(node);
    }
    if (!Storage)
        return false;
    // The hourglass stays up for the rest of the method, including the upload.
    Clessidra clessidra;
    lUploadInCorso = true;
    if (ProgressBarForm)
        ProgressBarForm->cxProgressBar1->setTextVisible(true);
    // A direct save replaces a document of the same name on every service.
    const bool caricato = carica(cartella, cFileName, true);
    lUploadInCorso = false;
    if (!caricato)
        return false;
    cResult = cFileName;
    return true;
}

// Uploads locale into cartella using the rule for the active service. Google Drive updates the
// document found by name, searching by folder id or, without one, by cParentFolderPath, and
// uploads a new one only when the lookup answered not found. Dropbox with sostituisce goes through
// caricaSuDropBox, and every other case uses a plain Upload. On failure cMotivo takes the
// component's last failure unless a step has already set it.
bool TCloudForm::carica(TCloudItem* cartella, const QString& locale, bool sostituisce)
{
    bool caricato = false;
    if (Storage == AdvGDrive1) {
        // The folder chosen is named by its id; only without one by its path.
        const auto* cartellaGd = dynamic_cast<const TGDriveItem*>(cartella);
        const QString nome = QFileInfo(locale).fileName();
        const QString id = cartellaGd && !cartellaGd->ID.isEmpty() ? AdvGDrive1->GetFileIDInFolder(nome, cartellaGd->ID)
                                                                   : AdvGDrive1->GetFileID(nome, cParentFolderPath);
        if (!id.isEmpty()) {
            const std::unique_ptr<TGDriveItem> esistente = AdvGDrive1->GetFileInfo(id);
            caricato = esistente && AdvGDrive1->Update(esistente.get(), locale) != nullptr;
        } else if (AdvGDrive1->LastFailure().Kind == TFailureKind::NotFound) {
            caricato = AdvGDrive1->Upload(cartella, locale) != nullptr;
        } // else the service could not say whether the document is there: a second one is not made
    } else if (Storage == AdvDropBox1 && sostituisce) {
        caricato = caricaSuDropBox(cartella, locale) != nullptr;
    } else {
        caricato = Storage->Upload(cartella, locale) != nullptr;
    }
    if (!caricato && cMotivo.isEmpty())
        cMotivo = MotivoGuasto(Storage->LastFailure());
    return caricato;
}

// Replaces a Dropbox file so the old one is not lost. The existing file is renamed to the
// DataOraTesto text, an underscore and its name; the new one is uploaded; the renamed copy is
// deleted only after the upload works. If the upload fails, the copy is renamed back, and when
// that also fails cMotivo tells the user the copy's name.
TCloudItem* TCloudForm::caricaSuDropBox(TCloudItem* cartella, const QString& locale)
{
    // Names are kept whole: the folder is named by its own service path.
    const auto* cartellaDb = dynamic_cast<const TDropBoxItem*>(cartella);
    const QString percorso = cartellaDb ? cartellaDb->ServicePath() : QString();
    const QString nome = QFileInfo(locale).fileName();
    if (!AdvDropBox1->GetFileInfo(percorso, nome)) {
        // Only an answer that the file is not there lets a new one go up.
        if (AdvDropBox1->LastFailure().Kind != TFailureKind::NotFound)
            return nullptr;
        return AdvDropBox1->Upload(cartella, locale);
    }
    QString dataOra;
    DataOraTesto(true, dataOra, QDate::currentDate(), QTime::currentTime());
    // The copy keeps the extension, so that the dialog lists it.
    const QString copia = dataOra + u'_' + nome;
    if (!AdvDropBox1->RenameFile(percorso, nome, copia))
        return nullptr; // nothing is uploaded over a file that could not be set aside
    TCloudItem* caricato = AdvDropBox1->Upload(cartella, locale);
    if (caricato) {
        AdvDropBox1->Delete(DropBoxServicePath(percorso, copia));
        return caricato;
    }
    // The upload's failure is saved before the rename back, which would overwrite LastFailure, and
    // restored afterwards so callers see why the upload failed.
    const TFailureState guasto = AdvDropBox1->KeepFailure();
    cMotivo = MotivoGuasto(guasto.Failure);
    if (!AdvDropBox1->RenameFile(percorso, copia, nome))
        cMotivo += QStringLiteral("\nIl documento precedente è conservato su ") + cTipoCloud + QStringLiteral(" come \"")
            + copia + QStringLiteral("\".");
    AdvDropBox1->RestoreFailure(guasto);
    return nullptr;
}

// Google Drive only. It looks up the file named like the last part of cFileName under
// cParentFolderPath and downloads it to cFileName, with the separate progress form shown during
// the transfer. cFileID receives the id found and stays empty when there is none. The method
// returns false for other services or when no file or file info is found.
bool TCloudForm::ScaricaPerNome(QString& cFileID)
{
    cFileID.clear();
    if (Storage != AdvGDrive1)
        return false;
    Clessidra clessidra;
    cFileID = AdvGDrive1->GetFileID(QFileInfo(cFileName).fileName(), cParentFolderPath);
    std::unique_ptr<TGDriveItem> item = cFileID.isEmpty() ? nullptr : AdvGDrive1->GetFileInfo(cFileID);
    if (!item)
        return false;
    MostraProgressBarForm();
    if (ProgressBarForm) {
        ProgressBarForm->setWindowTitle(QStringLiteral("Importazione da ") + cTipoCloud);
        ProgressBarForm->cxLabelUSER->setText(QStringLiteral("Utente: ") + UtenteCloud());
    }
    lDownloadInCorso = true;
    const bool scaricato = AdvGDrive1->Download(item.get(), cFileName);
    lDownloadInCorso = false;
    ChiudiProgressBarForm();
    return scaricato;
}

// Each call sends a request to the service, which is why exec calls it before the window shows.
// Google Drive gives the email and Dropbox the user name; OneDrive or no Storage gives an empty
// string.
QString TCloudForm::UtenteCloud()
{
    if (Storage == AdvGDrive1) {
        AdvGDrive1->GetUserInfo();
        return AdvGDrive1->Profile.Email;
    }
    if (Storage == AdvDropBox1) {
        AdvDropBox1->GetAccountInfo();
        return AdvDropBox1->Info.UserName;
    }
    return {};
}
