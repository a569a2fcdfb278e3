#pragma once
// "Apri documento da spazio FTP" / "Salvataggio documento su spazio FTP": logs
// in to the user's FTP space (explicit TLS) with the credentials remembered in
// CHIAVE, walks its folders and downloads a document into TempPath or uploads
// the active document under the name typed. One transfer runs at a time:
// while it runs the commands that would start another are off, and "Annulla"
// stops it, closing the dialog with nothing opened or saved.

#include "ChiamataRete.h"
#include "net/Ftp.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// Packs the active document into the file given; false when it was not saved.
using SalvataggioPerFTP = std::function<bool(const QString& file)>;

class TApriDocumentoDaWebForm : public QDialog {
    Q_OBJECT
public:
    explicit TApriDocumentoDaWebForm(QWidget* parent = nullptr);
    ~TApriDocumentoDaWebForm() override;

    bool ModalitaApertura = true;
    QString NomeDocumento;
    QString EstensioneDocumento;
    QString CartellaFTP;
    QString FileRisultato;
    bool InTrasferimento = false;
    SalvataggioPerFTP SalvaDocumento;
    // Where CHIAVE is, the user's secret key, the certificates trusted and how long a transfer waits.
    QString CartellaChiave;
    QString FileChiave;
    QString FileCA;
    net::Limits Limiti;

    // Sets the mode and the fields before the dialog is shown.
    void Prepara(bool apri, const QString& cartellaFTP, const QString& nomeDocumento);

    // The buttons and the lists.
    void Connetti(); // "Connetti", "Apri" or "Salva" by page and mode
    void ApriCartella(const QString& nome);
    void SelezionaDocumento(const QString& nome);
    void Apri();
    void Salva();
    // Both lists from CartellaFTP; false when the server refused.
    bool ElencaCartella(QString* errore);
    // A transfer is running.
    bool InCorso() const { return m_chiamata.InCorso(); }

    QStackedWidget* PageControl = nullptr;
    QLabel* LabelTitolo0 = nullptr;
    QLabel* LabelTitolo1 = nullptr;
    QLineEdit* EditSito = nullptr;
    QLineEdit* EditUtente = nullptr;
    QLineEdit* EditPassword = nullptr;
    QCheckBox* CheckMemorizza = nullptr;
    QListWidget* ListaCartelle = nullptr;
    QListWidget* ListaDocumenti = nullptr;
    QLineEdit* EditPercorso = nullptr;
    QLabel* LabelNome = nullptr;
    QLineEdit* EditNome = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* ButtonConnetti = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

public slots:
    // "Annulla", Escape and the window's close button: a running transfer is
    // stopped, and the dialog closes once it has ended.
    void reject() override;

private:
    QWidget* CreaPagina0();
    QWidget* CreaPagina1();
    void Accedi();
    void AggiornaPulsante();
    void MostraPercorso();
    bool Avanzamento(qint64 spostati, qint64 totale);
    void IniziaTrasferimento();
    void FineTrasferimento(bool riuscito);
    // Runs one exchange of the client with the commands off and the hourglass.
    bool Chiama(const std::function<bool()>& chiamata);
    bool Interrotta() const;

    std::unique_ptr<net::FtpClient> m_client;
    ChiamataRete m_chiamata;
    bool m_documentoScelto = false;
};

// The FTP folder goes in and out; the result is the downloaded file's path
// (open) or the name the file got on the server (save), empty when nothing
// was transferred.
void EseguiApriDocumentoDaWeb(QString& cartellaFTP, bool apri, const QString& nomeFile, QString& risultato,
                              const SalvataggioPerFTP& salva);

// The certificates trusted for the FTP space: registry value "FileCA" under
// "\SOFTWARE\Tessivar\OrviloTarvesi\FTP" (empty: the system's).
QString FileCAFTP();
