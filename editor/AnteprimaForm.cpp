#include "AnteprimaForm.h"

#include "CursoreAttesa.h"
#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "PaginaAnteprima.h"

#include "richtext/TextControl.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char* const TestoPagine = " Pagina:                    di ";

richtext::TTXTextControl* Controllo() { return EditorEstesoForm ? &EditorEstesoForm->TXTextControl1() : nullptr; }

} // namespace

TAnteprimaForm::TAnteprimaForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AnteprimaForm"));
    setWindowTitle(QStringLiteral("Anteprima di Stampa"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    CreaControlli();
}

QAction* TAnteprimaForm::azione(const QString& caption) const
{
    for (QAction* a : m_azioni)
        if (a->text() == caption)
            return a;
    return nullptr;
}

void TAnteprimaForm::CreaControlli()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    const auto nuova = [this](const QString& caption, auto effetto) {
        auto* a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, effetto);
        m_azioni.append(a);
        return a;
    };
    const auto zoomIn = [this, nuova] {
        QAction* a = nuova(QStringLiteral("Zoom &In"), [this] { ZoomIn(); });
        m_zoomIn.append(a);
        return a;
    };
    const auto zoomOut = [this, nuova] {
        QAction* a = nuova(QStringLiteral("Zoom &Out"), [this] { ZoomOut(); });
        m_zoomOut.append(a);
        return a;
    };
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->addAction(nuova(QStringLiteral("&Stampa"), [this] { Stampa(); }));
    file->addSeparator();
    file->addAction(nuova(QStringLiteral("&Uscita"), [this] { close(); }));
    QMenu* visualizza = menu->addMenu(QStringLiteral("&Visualizza"));
    visualizza->addAction(nuova(QStringLiteral("&Avanti"), [] {}));
    visualizza->addAction(nuova(QStringLiteral("&Indietro"), [] {}));
    visualizza->addSeparator();
    visualizza->addAction(zoomIn());
    visualizza->addAction(zoomOut());
    m_popup = new QMenu(this);
    m_popup->addAction(zoomIn());
    m_popup->addAction(zoomOut());
    m_popup->addSeparator();
    m_popup->addAction(nuova(QStringLiteral("&Stampa"), [this] { Stampa(); }));
    m_popup->addAction(nuova(QStringLiteral("&Chiudi anteprima"), [this] { close(); }));

    auto* barra = new QToolBar(this);
    const auto pulsante = [&](const QString& suggerimento, QIcon icona, auto effetto) {
        auto* b = new QToolButton(barra);
        b->setIcon(icona);
        b->setText(suggerimento);
        b->setToolTip(suggerimento);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, effetto);
        barra->addWidget(b);
        return b;
    };
    m_pulsanteZoomIn = pulsante(QStringLiteral("Zoom In"), QIcon::fromTheme(QStringLiteral("zoom-in")), [this] { ZoomIn(); });
    m_pulsanteZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    m_pulsanteZoomOut =
        pulsante(QStringLiteral("Zoom Out"), QIcon::fromTheme(QStringLiteral("zoom-out")), [this] { ZoomOut(); });
    m_pulsanteZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    m_zoom = new QLabel(barra);
    m_zoom->setObjectName(QStringLiteral("lblZoom"));
    m_zoom->setMinimumWidth(90);
    m_zoom->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_zoom);
    barra->addSeparator();
    m_pannelloPagine = new QLabel(QString::fromLatin1(TestoPagine), barra);
    m_pannelloPagine->setObjectName(QStringLiteral("pnlPagine"));
    m_spin = new QSpinBox(m_pannelloPagine);
    m_spin->setObjectName(QStringLiteral("sePagina"));
    m_spin->setRange(1, 1);
    m_spin->setMaximumWidth(m_spin->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 30);
    m_spin->move(m_pannelloPagine->fontMetrics().horizontalAdvance(QStringLiteral(" Pagina: ")), 0);
    m_pannelloPagine->setMinimumHeight(m_spin->sizeHint().height());
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int pagina) {
        PaginaCorrente = pagina;
        DisegnaPagina(pagina);
    });
    barra->addWidget(m_pannelloPagine);
    barra->addSeparator();
    pulsante(QStringLiteral("Stampa il documento"), QIcon::fromTheme(QStringLiteral("document-print")),
             [this] { StampaDocumento(); })
        ->setObjectName(QStringLiteral("btnStampa"));
    pulsante(QStringLiteral("Chiude l'anteprima di stampa"), QIcon::fromTheme(QStringLiteral("window-close")),
             [this] { close(); })
        ->setObjectName(QStringLiteral("btnChiudi"));
    layout->addWidget(barra);

    m_scorrimento = new QScrollArea(this);
    m_scorrimento->setWidgetResizable(true);
    m_pagina = new TPaginaAnteprima(m_scorrimento);
    m_pagina->setObjectName(QStringLiteral("imgPagina"));
    m_pagina->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pagina, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->popup(m_pagina->mapToGlobal(p)); });
    m_scorrimento->setWidget(m_pagina);
    layout->addWidget(m_scorrimento, 1);
}

const QImage& TAnteprimaForm::immagine() const { return m_pagina->immagine(); }

void TAnteprimaForm::Esegui()
{
    // Maximised also where no window manager does it.
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        setGeometry(schermo->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TAnteprimaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Prepara();
}

void TAnteprimaForm::Prepara()
{
    richtext::TTXTextControl* controllo = Controllo();
    if (!controllo)
        return;
    CursoreAttesa attesa;
    const auto& tx = controllo->model();
    const int larghezza = tx.pageWidth(), altezza = tx.pageHeight();
    QSize dimensioni(1000, 1250);
    if (larghezza > 0 && altezza > 0) {
        if (larghezza < altezza) {
            const int h = int(std::lround(height() / 1.3));
            dimensioni = QSize(int(std::lround(double(h) * larghezza / altezza)), h);
        } else {
            const int w = int(std::lround(width() / 1.6));
            dimensioni = QSize(w, int(std::lround(double(w) * altezza / larghezza)));
        }
    }
    ZoomSalvato = controllo->model().printZoom;
    const int pagine = std::max(1, tx.currentPages());
    PaginaCorrente = 1;
    {
        const QSignalBlocker blocco(m_spin);
        m_spin->setRange(1, pagine);
        m_spin->setValue(1);
    }
    m_pannelloPagine->setText(QString::fromLatin1(TestoPagine) + QString::number(pagine));
    m_pannelloPagine->setMinimumWidth(m_pannelloPagine->sizeHint().width());
    AbilitaZoomIn(true);
    AbilitaZoomOut(true);
    DimensionaImmagine(dimensioni);
}

void TAnteprimaForm::DimensionaImmagine(const QSize& dimensioni)
{
    QImage immagine(dimensioni.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_pagina->setImmagine(immagine);
    DisegnaPagina(PaginaCorrente);
}

void TAnteprimaForm::DisegnaPagina(int pagina)
{
    richtext::TTXTextControl* controllo = Controllo();
    if (!controllo)
        return;
    auto& tx = controllo->model();
    QImage& immagine = m_pagina->immagine();
    // The page is drawn at the editor's pixels per inch.
    const int ppi = controllo->logicalDpiY();
    const int altezzaPagina = std::max(1, tx.pageHeight() * ppi / 1440);
    const int larghezzaPagina = std::max(1, tx.pageWidth() * ppi / 1440);
    tx.printZoom = std::min(immagine.height() * 100 / altezzaPagina, immagine.width() * 100 / larghezzaPagina);
    m_zoom->setText(QStringLiteral("Zoom: %1%").arg(tx.printZoom));
    const int puntiPerMetro = int(std::lround(ppi / 0.0254));
    immagine.setDotsPerMeterX(puntiPerMetro);
    immagine.setDotsPerMeterY(puntiPerMetro);
    immagine.fill(Qt::white);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    controllo->printPage(pittore, pagina);
    pittore.end();
    m_pagina->update();
}

void TAnteprimaForm::AbilitaZoomIn(bool si)
{
    m_pulsanteZoomIn->setEnabled(si);
    for (QAction* a : m_zoomIn)
        a->setEnabled(si);
}

void TAnteprimaForm::AbilitaZoomOut(bool si)
{
    m_pulsanteZoomOut->setEnabled(si);
    for (QAction* a : m_zoomOut)
        a->setEnabled(si);
}

void TAnteprimaForm::ZoomIn()
{
    richtext::TTXTextControl* controllo = Controllo();
    if (!controllo)
        return;
    const int zoom = controllo->model().printZoom;
    if (zoom > 133)
        AbilitaZoomIn(false);
    if (zoom > 14)
        AbilitaZoomOut(true);
    const QSize s = immagine().size();
    DimensionaImmagine(QSize(int(std::lround(s.width() * 1.5)), int(std::lround(s.height() * 1.5))));
}

void TAnteprimaForm::ZoomOut()
{
    richtext::TTXTextControl* controllo = Controllo();
    if (!controllo)
        return;
    const int zoom = controllo->model().printZoom;
    if (zoom < 35)
        AbilitaZoomOut(false);
    if (zoom < 250)
        AbilitaZoomIn(true);
    const QSize s = immagine().size();
    DimensionaImmagine(QSize(int(std::lround(s.width() / 1.5)), int(std::lround(s.height() / 1.5))));
}

void TAnteprimaForm::StampaDocumento()
{
    if (EditorEstesoForm)
        EditorEstesoForm->Stampa();
}

void TAnteprimaForm::Stampa()
{
    StampaDocumento();
    close();
}

void TAnteprimaForm::done(int risultato)
{
    if (richtext::TTXTextControl* controllo = Controllo())
        controllo->model().printZoom = ZoomSalvato;
    QDialog::done(risultato);
}
