#pragma once

#include "ComandiEsterni.h"
#include "ListaRecenti.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class ArchivioPianoAggiornamento;
class DocumentoAttivo;
class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QWidget;

namespace ui {
class BackstageView;
class Gallery;
class Ribbon;
} // namespace ui

// The program's main window: ribbon, backstage view, status bar and the MDI
// frame of the document windows.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- state shared with the open and save roads ---
    QString ParametroApertura;
    bool AperturaRiuscita = false;
    bool SalvataggioRiuscito = false;
    QString CartellaFTP;
    QString CartellaCloudAperta;
    QString ServizioCloudAperto;
    int DocumentiAperti = 0;
    QString CartellaApertura;       // initial folder of the open dialog
    QString DescrizioneDAMODELLO;   // what the chosen template button wrote
    TListaRecenti btnMRUItem;       // recent documents, most recent first

    QMdiArea* mdiArea() const { return m_mdiArea; }
    ui::Ribbon* ribbon() const { return m_ribbon; }
    ui::BackstageView* backstage() const { return m_backstage; }
    QWidget* buttonBar() const { return m_buttonBar; }
    QAction* azione(const QString& nome) const { return m_azioni.value(nome); }
    QMenu* menu(const QString& nome) const { return m_menu.value(nome); }
    ui::Gallery* galleria(const QString& nome) const { return m_gallerie.value(nome); }
    QLabel* pannelloStato(int indice) const;
    QProgressBar* progressBar() const { return m_progressBar; }
    QWidget* nascondiPanel() const { return m_nascondiPanel; }

    // The document window of the active MDI child, or nullptr.
    DocumentoAttivo* documentoAttivo() const;
    // Every MDI child that is a document window, furthest back first.
    QList<QMdiSubWindow*> finestreDocumento() const;
    // Called by the document road for each new document window: counts it in
    // DocumentiAperti until it is destroyed.
    void RegistraDocumento(QMdiSubWindow* finestra);

    // --- start-up ---
    void FormShow();
    void TimerOpenTimer();
    void TimerSAVEGDTimer();
    void CaricaMenuModelli();
    void CreaDaModelloClick(QAction* voce);
    void NascondiPanel(bool visibile);
    void ShowHint(const QString& testo);
    QTimer* timerOpen() const { return m_timerOpen; }
    QTimer* timerSAVEGD() const { return m_timerSAVEGD; }

    // --- commands ---
    void InviaComando(int codice);
    void AggiornaAzioni();
    void EliminaCartelleTemporanee();
    void AggiornaDisponibilita();

    // --- backstage view ---
    void dxRibbonBackstageView1Popup();
    void dxRibbonBackstageView1TabClick(int tab);
    void bwgcNUOVOItemClick(int gruppo, int indice);
    void bwgcMODELLIItemClick(int gruppo, int indice);
    void bwgcAPRIItemClick(int gruppo, int indice);
    void bwgcMRUItemClick(int gruppo, int indice);
    void bwgcSALVACLOUDItemClick(int gruppo, int indice);
    void bwgcIMPORTAItemClick(int gruppo, int indice);
    void AggiornaGalleriaRecenti();

    // --- seams for tests and for the parts still to come ---
    QStringList Argomenti;                              // command line, program first
    std::function<void()> Termina;                      // ends the application
    ArchivioPianoAggiornamento* PianoAggiornamento = nullptr; // the schedule (AUTOUPDATE in SystemPath by default)

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void CreaStatusBar();
    void CreaAzioni();
    void CreaMenu();
    void CreaRibbon();
    void CreaBackstage();
    void CollegaAzioni();
    void ImpostaManutenzione(bool attiva);
    void CallTrafficatorClick();
    void AggiornaTastiera(const QKeyEvent* tasto = nullptr);
    void AggiornaMenuFinestre();
    void AggiungiGruppoModelli(QMenu* menu, int immagine, bool mostraCaption);
    bool EseguiApertura(const std::function<bool()>& comando);
    void EseguiAggiornaDaInternet();
    void ApriInstallatore(const QString& risultato);

    QAction* nuovaAzione(const QString& nome, const QString& caption, const QString& tasti, int immagine,
                         const QString& hint = QString());
    QMenu* nuovoMenu(const QString& nome, const QString& caption, int immagine = -1);
    // A menu entry with its own caption that runs an action and follows its state.
    QAction* voce(QAction* azione, const QString& caption);

    QMdiArea* m_mdiArea = nullptr;
    ui::Ribbon* m_ribbon = nullptr;
    ui::BackstageView* m_backstage = nullptr;
    QWidget* m_buttonBar = nullptr;
    QWidget* m_nascondiPanel = nullptr;
    QList<QLabel*> m_pannelli;
    QProgressBar* m_progressBar = nullptr;
    QTimer* m_timerOpen = nullptr;
    QTimer* m_timerSAVEGD = nullptr;
    QHash<QString, QAction*> m_azioni;
    QHash<QString, QMenu*> m_menu;
    QHash<QString, ui::Gallery*> m_gallerie;
    QList<QAction*> m_vociModelli;
    QHash<QString, bool> m_abilitatePerDocumento; // last enabling by AggiornaAzioni
    bool m_mostrata = false;
    bool m_distrutta = false;
    bool m_inserimento = true;
    bool m_maiuscole = false;
    bool m_numerico = false;
    QList<QMetaObject::Connection> m_collegamentiSchermo;
    std::unique_ptr<ArchivioPianoAggiornamento> m_pianoTabella;
};

// The single main window, while it exists.
extern QPointer<TMainForm> MainForm;
