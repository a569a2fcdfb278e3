#pragma once
// The library's folder-and-file dialog: it owns the service client, connects
// it for the calling product, lets the user open or save a document in the
// product's folder, and runs the direct save and the download by name
// without being shown.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAdvDropBox;
class TAdvGDrive;
class TAdvOneDrive;
class TCloudBase;
class TCloudItem;
class TCloudStorageWin;

class TCloudForm : public QDialog {
    Q_OBJECT

public:
    explicit TCloudForm(QWidget* parent = nullptr);
    ~TCloudForm() override;

    TAdvGDrive* AdvGDrive1;
    TAdvOneDrive* AdvOneDrive1;
    TAdvDropBox* AdvDropBox1;

    int nCloudService = 0;
    QString cSystemPath;
    QString cTempPath;
    QString cParentFolderPath;
    int nTipoDocumento = 0;
    QString cFileName;
    TCloudStorageWin* Storage = nullptr;
    bool lSalvaConNome = false;
    bool lDownloadDiretto = false;
    QString cResult;
    QString cTipoCloud;
    QList<TCloudItem*> aCloudItemGRID;
    bool lUploadInCorso = false;
    bool lDownloadInCorso = false;
    int nCallingSoftware = 0;
    // Why the last save or download failed, a sentence for the user's
    // message; empty when it succeeded or nothing more can be said.
    QString cMotivo;

    QTreeWidget* TreeViewSTRUTTURA;
    QTableWidget* cxGridSTRUTTURA;
    QLabel* cxLabelNESSUNFILE;
    QWidget* dxLayoutItemFILENAME;
    QLineEdit* cxTextEditFILE;
    QPushButton* cxButtonLOGOUT;
    QProgressBar* cxProgressBar1;
    QPushButton* cxButtonSALVA;
    QPushButton* cxButtonAPRI;
    QPushButton* cxButtonANNULLA;
    QMenu* PopupMenuGRID;
    QAction* MenuItemAPRI;
    QAction* MenuItemNUOVACARTELLA;
    QAction* MenuItemELIMINA;

    // Adds the user and the version to the caption, then runs the dialog.
    int exec() override;

    // Save mode: the file-name row and "Salva" shown, "Apri" hidden.
    void ImpostaModoSalva(bool salva);

    bool ConnettiCloud();
    bool SalvaDiretto(bool lCreaCartelle);
    bool ScaricaPerNome(QString& cFileID);
    QString UtenteCloud();

    // False when the listing of the drive did not come back whole.
    bool VerificaCartellaDocumenti();
    void AggiornaTreeViewSTRUTTURA();
    QTreeWidgetItem* TrovaCreaCartella(QTreeWidgetItem* node, const QString& name, bool lCreaCartelle);
    // Selects and expands the first node (the product folder); the grid follows.
    void SelezionaPrimoNodo();

    void TreeViewSTRUTTURAChange(QTreeWidgetItem* node);
    void cxGridSTRUTTURATableView1CellClick(int row);
    void cxGridSTRUTTURATableView1CellDblClick(int row);
    void cxButtonAPRIClick();
    void cxButtonSALVAClick();
    void cxButtonLOGOUTClick();
    void MenuItemNUOVACARTELLAClick();
    void MenuItemELIMINAClick();
    void AdvDropBox1ReceivedAccessToken(TCloudBase* sender);
    void AdvGDrive1AccessDenied(TCloudBase* sender);
    void AdvDropBox1UploadProgress(TCloudBase* sender, const QString& fileName, qint64 position, qint64 total);
    void AdvDropBox1DownloadProgress(TCloudBase* sender, const QString& fileName, qint64 position, qint64 total);

    static QString cxGridSTRUTTURATableView1ColumnDIMGetDisplayText(qint64 size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void impostaComponente(TCloudStorageWin* componente);
    // Stores the local file in the folder as a save is done on each service:
    // Google Drive updates the document of that name in place; Dropbox, when
    // `sostituisce`, sets the old one aside until the new one is stored; the
    // others upload. True when the service stored it.
    bool carica(TCloudItem* cartella, const QString& locale, bool sostituisce);
    // The upload of a Dropbox save: an existing file of the same name is set
    // aside under a dated name while the new one goes up, then deleted, or put
    // back when the upload fails. The new item, or none.
    TCloudItem* caricaSuDropBox(TCloudItem* cartella, const QString& locale);
    void aggiungiNodiCartelle(QTreeWidgetItem* parent, const class TCloudItems* items, int depth);
    QTreeWidgetItem* nodoDi(const TCloudItem* item) const;
    TCloudItem* itemDelNodo(const QTreeWidgetItem* node) const;
    QList<struct RigaGriglia> righeGriglia() const;
    bool mostraProgresso(bool upload, qint64 position, qint64 total);
    // A failed transfer shows no progress under its message: the bar goes.
    void azzeraProgresso();
    // Says that the connection failed, with the client's reason; false.
    bool connessioneFallita(const QString& testo);
    bool m_shown = false;
    bool m_accessoNegato = false; // the refusal of a login was said
    bool m_elencoLetto = true;    // the listing after a login came back whole
    int m_ultimaPercentuale = -1;
};
