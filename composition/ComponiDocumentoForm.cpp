/*
 * A fixed-size dialog holding only a progress bar runs one document composition. When first shown
 * it centres itself, builds and prepares the composition with progress sent to the bar, and starts
 * a single-shot 100 ms timer whose handler composes and accepts. EseguiComponiDocumento passes its
 * inputs through public fields and reads FileComposto back. CollegaComposizione hands that
 * function to InterfacceDocumento.
 */
#include "ComponiDocumentoForm.h"

#include "ComposizioneDocumento.h"
#include "CursoreAttesa.h"
#include "InterfacceDocumento.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TComponiDocumentoForm::TComponiDocumentoForm(QWidget* parent)
    : QDialog(parent)
    , cxProgressBar1(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Composizione documento"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxProgressBar1);
    cxProgressBar1->setRange(0, 100);
    cxProgressBar1->setValue(0);
    cxProgressBar1->setTextVisible(false);
    setFixedSize(404, 28);
    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TComponiDocumentoForm::~TComponiDocumentoForm() = default;

void TComponiDocumentoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* schermo = screen())
        move(schermo->availableGeometry().center() - rect().center());
    FormShow();
}

void TComponiDocumentoForm::FormShow()
{
    // showEvent can come again; this check keeps a single composition and a single timer.
    if (m_composizione)
        return;
    m_composizione = std::make_unique<ComposizioneDocumento>(CartellaDocumento, FileDocumento, ModalitaDebug, PerStampa);
    m_composizione->progresso = [this](int valore) {
        cxProgressBar1->setValue(valore);
        // The bar is repainted at once because composing runs inside the timer handler without
        // returning to the event loop.
        cxProgressBar1->repaint();
    };
    if (!m_composizione->Prepara()) {
        FileComposto.clear();
        // FileComposto is emptied so the caller sees that nothing was composed. The reject waits
        // for the event loop, so it lands after exec has started.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    Timer1.start();
}

void TComponiDocumentoForm::Timer1Timer()
{
    Timer1.stop();
    {
        CursoreAttesa attesa;
        // Draws the window at once, before the long call blocks the event loop.
        repaint();
        // The inner block ends attesa before accept.
        FileComposto = m_composizione->Componi();
    }
    accept();
}

void EseguiComponiDocumento(const QString& cartella, const QString& fileDocumento, QString& uscita, bool debug,
                            bool stampa)
{
    TComponiDocumentoForm form(QApplication::activeWindow());
    form.CartellaDocumento = cartella;
    form.FileDocumento = fileDocumento;
    // FileComposto starts as the caller's uscita and is overwritten when preparation fails
    // (emptied) or when composition runs.
    form.FileComposto = uscita;
    form.ModalitaDebug = debug;
    form.PerStampa = stampa;
    form.exec();
    uscita = form.FileComposto;
}

void CollegaComposizione() { InterfacceDocumento::EseguiComponiDocumento = EseguiComponiDocumento; }
