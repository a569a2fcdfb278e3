#pragma once
// "Auto aggiornamento": asks the update service whether a newer service pack
// exists, tells whether it is free or paid, downloads the free one into the
// program folder and hands back the installer once its signature verifies.
// Every request can be stopped by "Annulla" and ends by itself when the
// service stays silent.

#include "ChiamataRete.h"
#include "ImpostazioniAggiornamento.h"

#include <QDialog>
#include <QTime>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace ProdottoInstallato {
inline const QString Codice = QStringLiteral("8");
inline const QString Versione = QStringLiteral("11.01");
inline const QString Anno = QStringLiteral("2021");
} // namespace ProdottoInstallato

namespace RisultatoAggiornamento {
inline const QString NessunAggiornamento = QStringLiteral("NOUPDATE");
inline const QString Annullato = QStringLiteral("ANNULLAOP");
} // namespace RisultatoAggiornamento

class TAutoUpdateForm : public QDialog {
    Q_OBJECT
public:
    explicit TAutoUpdateForm(QWidget* parent = nullptr);
    ~TAutoUpdateForm() override;

    QString UrlDownload;
    QString NuovaVersione;
    QString FileSetup;
    QString Risultato;
    QTime InizioDownload;
    bool InDownload = false;
    bool MostraDisattiva = false;
    ImpostazioniAggiornamento Impostazioni;

    // Shows the hint about switching the check off on page 0.
    void ImpostaMostraDisattiva(bool mostra);

    // Page 1: the connection test, the request and the offer.
    void CheckUpdate();
    // "Avanti >>" of each page.
    void Avanti();
    // "Annulla", "Fine" or "Chiudi" by its caption.
    void Annulla();
    void Novita();
    // One progress event of the download; false stops it.
    bool AggiornaAvanzamento(qint64 ricevuti, qint64 totale);

    QStackedWidget* PageControl = nullptr;
    QPushButton* cxButtonNOVITA = nullptr;
    QPushButton* cxButtonAVANTI = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;
    QWidget* PanelStato = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelStato = nullptr;
    QLabel* LabelDisattiva = nullptr;
    QLabel* LabelConnessione = nullptr;
    QLabel* LabelEsito = nullptr;
    QLabel* LabelDimensione = nullptr;
    QLabel* PanelSuggerimento1 = nullptr;
    QLabel* PanelSuggerimento2 = nullptr;
    QLabel* LabelFileSalvato = nullptr;

signals:
    // Each progress event of the download, after the display was updated.
    void Avanzamento(qint64 ricevuti, qint64 totale);

public slots:
    // Escape and the window's close button act as "Annulla".
    void reject() override;

private:
    QWidget* CreaPagina0();
    QWidget* CreaPagina1();
    QWidget* CreaPagina2();
    void MostraPagina(int pagina);
    void ConnessioneNonDisponibile();
    // The site answered with a reply the program refuses, for the reason given.
    void RispostaNonValida(const QString& motivo);
    void OffriAggiornamentoGratuito();
    void OffriAggiornamentoAPagamento();
    void Scarica();
    void Installa();
    void MostraSuggerimento(QLabel* panel, const QString& testo, bool grassetto);
    // The options of a request: certificates, limits and the switch of the running call.
    net::Options OpzioniRichiesta() const;
    bool Annullato() const;

    ChiamataRete m_chiamata;
    qint64 m_dimensione = -1; // announced size of the installer, -1 when unknown
};

// Shows the wizard modally; returns the installer's path, "NOUPDATE",
// "ANNULLAOP" or an empty text.
QString EseguiAutoUpdate(bool mostraDisattiva);
