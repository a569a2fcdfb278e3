#pragma once
// The document window: an MDI child that owns the document's working folder
// and its open tables. Page 0 holds the data pages behind a navigation bar,
// page 1 the article tree with the text and notes of the current article.

#include "DocumentoAttivo.h"
#include "RicercaArticoli.h"
#include "richtext/TextControlModel.h"
#include "tables/Table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class FinestraDocumenti;
class TestoRiga;
class QComboBox;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class PaginaCampiLiberi;
class PaginaDatiEconomici;
class PaginaDatiOpera;
class PaginaDomande;
class PaginaVariabili;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class TTitoloPanelVramt;
namespace richtext {
class TTXTextControl;
}

class TPraticaForm : public QWidget, public DocumentoAttivo {
    Q_OBJECT
public:
    explicit TPraticaForm(FinestraDocumenti* principale = nullptr, QWidget* parent = nullptr);
    ~TPraticaForm() override;

    // --- what the main window asks
    void EseguiComando(int codice) override;
    bool Modificato() const override { return m_modificato; }
    int PaginaPrincipale() const override;
    int PaginaDati() const override;
    Controllo ControlloAttivo() const override;
    QString CartellaDocumento() const override { return m_cartellaDocumento; }
    QString FileDocumento() const override { return m_fileDocumento; }

    // --- set by the open and save roads
    void ImpostaCartellaDocumento(const QString& cartella); // the window owns it from now on
    void ImpostaFileDocumento(const QString& file) { m_fileDocumento = file; }
    void ImpostaModificato(bool modificato);
    bool DaWeb = false;
    bool DaCloud = false;
    QString CartellaCloud;
    int ServizioCloud = 0; // 0 none, 1 Google Drive, 2 OneDrive, 3 Dropbox
    int ServizioCloudNonSalvato = 0; // the service of an upload that failed: "Salva" offers its dialog
    FinestraDocumenti* principale() const { return m_principale; }

    // Opens the tables and prepares the window; false (with the reason) when
    // the document's tables cannot be used.
    bool CaricaDocumento(QString* errore = nullptr);
    // Around the packing of the working folder.
    void ChiudiTabelle();
    bool RiapriTabelle(QString* errore = nullptr);
    // Posts pending edits of every table and writes them to their files.
    void PostaTabelle();

    // --- the current article
    void CaricaArticolo();     // the tree's focused node changed
    void TXTextControl1Exit(); // writes the text back to INDICE
    richtext::TextControlModel& TXTextControl1() { return *m_tx; }
    QWidget* vistaTesto() const { return m_vistaTesto; }
    QString TitoloPannello() const;
    // The tree's row of an article key (the tree follows INDICE).
    bool VaiArticolo(int idUnico);
    int ArticoloCorrente() const;
    void VaiArgomento(bool successivo); // 22, 23
    void RiempiAlbero();
    QTreeWidget* albero() const { return m_albero; }
    void ImpostaStato(int stato); // "Contrassegna voce (stato)"

    // --- searches and checks
    OpzioniRicerca FindDialog1;
    void FindDialog1Find();
    void TrovaDatiMancanti(); // 21
    void TrovaNote();         // 25
    void VerificaVariabili(); // 26
    bool VerificaRiferimenti();
    void ComponiDocumento(bool stampa); // 16, 28
    void ComponiDocumentoDebug();       // 27

    // --- data pages
    void dxNavBar1LinkClick(const QString& link);
    void PrelevaDaAltroCapitolato();
    void PrelevaDaComputoMetrico();
    // Commands 5 to 9 on page 0: the economic table and the free variables.
    void ComandoPaginaDati(int codice);

    // --- tree editing (PraticaFormModifica.cpp)
    bool ComandoAlbero(int codice); // false when the command is not the tree's
    void CopiaAlbero();
    void IncollaAlbero();
    void DuplicaAlbero();
    void AppendiAlbero();
    void InserisciAlbero();
    void EliminaAlbero();
    void SpostaAlbero(bool su);
    void RinominaTitolo();
    void InserisciModi1Click(const QString& archivio);
    void ProprietaArgomento();
    void UniformaFont();
    // A node of sorgente's tree dropped on idDestinazione of this one.
    bool TrascinaArgomento(TPraticaForm* sorgente, int idTrascinato, int idDestinazione, bool copia);
    QMenu* PopupMenuINDICE() const { return m_popupAlbero; }
    void PopupMenuINDICEPopup();

    // --- text pop-up menu
    QMenu* TXPopupMenu() const { return m_popupTesto; }
    void PreparaPopupTesto();
    void CambiaStile(int quale); // 0 bold, 1 italic, 2 underline
    void CambiaAllineamento(int allineamento);
    void InserisciVariabile(const QString& chiave);

    tables::Table TableINDICE;
    tables::Table TableDATI;
    tables::Table TableVARIABILI;
    tables::Table TableQUADRO;
    tables::Table TableDOMANDE;
    tables::Table TableCATDPR207;
    tables::Table TableCATDETFIS;

signals:
    void ModificatoCambiato(bool modificato);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CreaControlli();
    void CreaPaginaDati(QWidget* pagina);
    void CreaPaginaStruttura(QWidget* pagina);
    void CreaPopupTesto();
    void CreaPopupAlbero();
    void CreaVociModifica();
    bool RigaCorrente(); // INDICE on the tree's row, text written back
    void DopoModifica(int idCorrente);
    void FormShow();
    void MostraSelezione(); // repaints the control after its model was changed
    void CollegaBarraPulsanti();
    void FineComposizione();
    void FormDestroy();
    bool ApriTabelle(QString* errore);
    bool PreparaDomande(QString* errore);
    void RipristinaRisposte();
    void CollegaModificato();
    void ColoraNodo(QTreeWidgetItem* nodo, int stato);
    void AggiornaImmagini(QTreeWidgetItem* nodo);
    void AggiornaNodoCorrente();
    bool SalvaDaChiusura(); // runs the save command for this window
    void MostraTitolo(const QString& titolo);
    QTreeWidgetItem* nodoDi(int idUnico) const { return m_nodi.value(idUnico); }

    FinestraDocumenti* m_principale = nullptr;
    QString m_cartellaDocumento;
    QString m_fileDocumento;
    bool m_modificato = false;
    bool m_tabelleAperte = false;
    bool m_distrutta = false;
    bool m_mostrata = false;
    std::unique_ptr<TestoRiga> m_testo; // the article whose text the control holds
    int IdCaricato() const;             // its key, 0 for none
    bool m_seguiAlbero = true; // the focused-node handler is attached
    int m_idRinomina = 0;      // the row whose title is edited in the tree
    QList<tables::Bookmark> m_segnalibri;
    QHash<int, QTreeWidgetItem*> m_nodi;

    richtext::TTXTextControl* m_controllo = nullptr;
    richtext::TextControlModel* m_tx = nullptr; // the control's model
    QTabWidget* m_paginaPrincipale = nullptr;
    QStackedWidget* m_pagineDati = nullptr;
    QTreeWidget* m_navBar = nullptr;
    TTitoloPanelVramt* m_titoloPagine = nullptr;
    QTreeWidget* m_albero = nullptr;
    QLabel* m_titolo = nullptr;
    QComboBox* m_stato = nullptr;
    QCheckBox* m_modificatoArticolo = nullptr;
    QWidget* m_vistaTesto = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QMenu* m_popupTesto = nullptr;
    QMenu* m_variabiliLibere = nullptr;
    QMenu* m_popupAlbero = nullptr;
    PaginaDatiOpera* m_paginaOpera = nullptr;
    PaginaDatiEconomici* m_paginaEconomici = nullptr;
    PaginaCampiLiberi* m_paginaCampiLiberi = nullptr;
    PaginaVariabili* m_paginaVariabili = nullptr;
    PaginaDomande* m_paginaDomande = nullptr;
};
