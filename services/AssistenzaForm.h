#pragma once
// "Creazione ticket di assistenza tecnica": identifies the customer at the
// support service (by licence code, or by login), takes a description of the
// problem and optional attached files, packs the files into one ZIP and posts
// the ticket. "Annulla" stops a running request or packing; a ticket stopped
// that way keeps the wizard open with what was typed.

#include "ChiamataRete.h"
#include "ImpostazioniAssistenza.h"
#include "TicketAssistenza.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

class TAssistenzaForm : public QDialog {
    Q_OBJECT
public:
    enum Pagina { PaginaConnessione, PaginaAccesso, PaginaDescrizione, PaginaAllegati };

    explicit TAssistenzaForm(QWidget* parent = nullptr);
    ~TAssistenzaForm() override;

    int CodiceSelvane = 0;
    QString EmailCliente;
    ImpostazioniAssistenza Impostazioni;
    QString CartellaChiave;
    // What the wizard asks of the rest of the program; tests put stand-ins here.
    std::function<bool(bool assistenzaRemota)> Consenso;
    std::function<int(const QString& indirizzo)> ApriIndirizzo;
    std::function<QString()> Report;

    void Cerca();      // the customer lookup ("&Connetti")
    void Login();      // "&Login"
    void Avanti();     // the next button, by page
    void Indietro();
    void Invia();
    void AggiungiFile(const QString& percorso);
    void Aggiungi();   // asks for one file
    void Elimina();    // the focused row, after a question
    QStringList Allegati() const;

    QStackedWidget* PageControl = nullptr;
    QLabel* LabelConnessione = nullptr;
    QLabel* LabelDescrizioneAccesso = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLineEdit* EditPassword = nullptr;
    QPlainTextEdit* MemoDescrizione = nullptr;
    QLineEdit* EditEmailContatto = nullptr;
    QLabel* LabelTrascina = nullptr;
    QTableWidget* GrigliaAllegati = nullptr;
    QPushButton* ButtonAggiungi = nullptr;
    QPushButton* ButtonElimina = nullptr;
    QWidget* PanelCreazione = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* ButtonIndietro = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonInvia = nullptr;
    QPushButton* ButtonAvanti = nullptr;

signals:
    // The archive of the attachments grew to that size while being packed.
    void Impacchettamento(qint64 scritti);

public slots:
    // "Annulla", Escape and the window's close button: a running request or
    // packing is stopped (a stopped lookup or login then closes the wizard, a
    // stopped ticket keeps it open with what was typed); otherwise the wizard closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;

private:
    QWidget* Pagina(const QString& titolo, const QString& descrizione, QWidget* contenuto);
    QWidget* CreaConnessione();
    QWidget* CreaAccesso();
    QWidget* CreaDescrizione();
    QWidget* CreaAllegati();
    void MostraPagina(int pagina);
    void AggiornaAllegati();
    void AbilitaPulsanti(bool abilitati);
    // The failure's question about the mail, with the reason when there is one to tell.
    void InvioNonRiuscito(const QString& motivo);
    void InvioAnnullato();
    EsitoArchivioTicket ImpacchettaAllegati(const QStringList& allegati, const QString& archivio, QString* errore);
    // Drops the rows of files that no longer exist and tells the user which.
    void TogliAllegatiMancanti();

    QTimer* m_ricerca = nullptr;
    bool m_ricercaAvviata = false;
    ChiamataRete m_chiamata;
};

void EseguiAssistenza();
