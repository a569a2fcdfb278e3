#include "ControlloOrtograficoForm.h"

#include "ApriTabella.h"
#include "ControlliComposizione.h"
#include "Messaggi.h"
#include "PraticaForm.h"
#include "RoutineTabelle.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "SpellDlg.h"
#include "richtext/TextControl.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TControlloOrtograficoForm::TControlloOrtograficoForm(const QString& cartella, QWidget* parent)
    : QDialog(parent)
    , m_cartella(cartella)
{
    setObjectName(QStringLiteral("ControlloOrtograficoForm"));
    setWindowTitle(QStringLiteral("Controllo ortografico completo del documento"));
    auto* layout = new QVBoxLayout(this);
    m_titolo = new QLabel(this);
    m_titolo->setObjectName(QStringLiteral("PanelTitolo"));
    layout->addWidget(m_titolo);
    m_controllo = new richtext::TTXTextControl(this);
    m_controllo->setObjectName(QStringLiteral("DBRichEdit1"));
    m_controllo->setFrameShape(QFrame::NoFrame);
    m_controllo->setEnabled(false);
    layout->addWidget(m_controllo, 1);
    auto* pulsanti = new QDialogButtonBox(this);
    QPushButton* avvia = pulsanti->addButton(QStringLiteral("Avvia"), QDialogButtonBox::ActionRole);
    avvia->setObjectName(QStringLiteral("ButtonAVVIA"));
    QPushButton* chiudi = pulsanti->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    chiudi->setObjectName(QStringLiteral("ButtonCHIUDI"));
    connect(avvia, &QPushButton::clicked, this, &TControlloOrtograficoForm::Avvia);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(pulsanti);
    resize(800, 600);
}

TControlloOrtograficoForm::~TControlloOrtograficoForm() { PostaTabella(m_tabella); }

void TControlloOrtograficoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_tabella.isOpen()) {
        QString errore;
        if (!ApriTabella(m_tabella, m_cartella, QStringLiteral("INDICE"), {}, &errore))
            MessaggioErrore(QStringLiteral("Impossibile aprire l'indice del documento: ") + errore);
    }
}

QString TControlloOrtograficoForm::TitoloPannello() const { return m_titolo->text(); }

bool TControlloOrtograficoForm::ControllaTesto(DialogoOrtografico& dialogo, TDizionarioOrtografico& dizionario,
                                               const QString& etichetta)
{
    m_titolo->setText(TitoloControllo(etichetta, m_tabella.fieldByName(QStringLiteral("TITOLO")).asString()));
    m_titolo->repaint();
    richtext::TextControlModel& tx = m_controllo->model();
    const QByteArray testo = m_tabella.fieldByName(QStringLiteral("TESTO")).asBytes();
    if (IsRTF(testo))
        ScriviRTF(tx, testo, false);
    else
        tx.setText(QString::fromUtf8(testo));
    m_controllo->refresh();
    bool cambiato = false;
    const bool continua = ControllaModello(tx, dizionario, dialogo, &cambiato);
    m_controllo->refresh();
    // An article is written back only when the check changed it.
    if (cambiato) {
        m_tabella.edit();
        m_tabella.fieldByName(QStringLiteral("TESTO")).setBytes(LeggiRTF(tx));
        QString errore;
        if (!m_tabella.post(&errore)) {
            MessaggioErrore(QStringLiteral("Impossibile salvare il testo corretto: ") + errore);
            return false;
        }
    }
    return continua;
}

void TControlloOrtograficoForm::Avvia()
{
    if (!m_tabella.isOpen())
        return;
    TDizionarioOrtografico dizionario;
    if (!dizionario.Apri(Settaggi::CommonPath)) {
        MessaggioInformazione(QStringLiteral("Dizionario non disponibile\r\nImpossibile effettuare il controllo ortografico."));
        return;
    }
    std::unique_ptr<DialogoOrtografico> dialogo =
        CreaDialogoOrtografico ? CreaDialogoOrtografico() : std::make_unique<TSpellDlg>(this);
    m_tabella.first();
    m_controllo->setEnabled(true);
    while (!m_tabella.eof() && ControllaTesto(*dialogo, dizionario, QStringLiteral("DESCRIZIONE ESTESA")))
        m_tabella.next();
    dialogo.reset();
    if (m_tabella.eof()) {
        m_controllo->setEnabled(false);
        MessaggioInformazione(QStringLiteral("Controllo ortografico completo."));
    } else {
        MessaggioInformazione(QStringLiteral("Controllo ortografico interrotto dall'utente."));
    }
}

void EseguiControlloOrtografico(const QString& cartella)
{
    TControlloOrtograficoForm form(cartella);
    form.exec();
}

void ControlloOrtograficoDocumento(TPraticaForm& pratica)
{
    if (Settaggi::CommonPath.isEmpty() || !QFileInfo::exists(FileDizionario(Settaggi::CommonPath))) {
        MessaggioInformazione(QStringLiteral("Dizionario non disponibile\r\nImpossibile effettuare il controllo ortografico."));
        return;
    }
    pratica.TXTextControl1Exit();
    pratica.PostaTabelle();
    EseguiControlloOrtografico(pratica.CartellaDocumento());
    // The control shows the corrected text, so nothing stale is written back later.
    RicaricaArticolo(pratica);
    pratica.ImpostaModificato(true);
}
