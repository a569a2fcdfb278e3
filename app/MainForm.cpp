#include "MainForm.h"

#include "Ambiente.h"
#include "CompletaData.h"
#include "DocumentoAttivo.h"
#include "LetturaSettaggi.h"
#include "Messaggi.h"
#include "PianoAggiornamento.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "ui/Backstage.h"
#include "ui/Dialogs.h"
#include "ui/Ribbon.h"
#include "ui/TestiComponenti.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TMainForm> MainForm;

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvilo Tarvesi"));
    Argomenti = QCoreApplication::arguments();
    Termina = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };

    auto* centro = new QWidget(this);
    auto* colonna = new QVBoxLayout(centro);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);
    m_ribbon = new ui::Ribbon(centro);
    m_ribbon->setObjectName(QStringLiteral("dxRibbonMAIN"));
    colonna->addWidget(m_ribbon);
    // The text control's button bar: document windows fill it with their tools.
    m_buttonBar = new QWidget(centro);
    m_buttonBar->setObjectName(QStringLiteral("TXButtonBar1"));
    m_buttonBar->setMinimumHeight(26);
    new QHBoxLayout(m_buttonBar);
    m_buttonBar->layout()->setContentsMargins(2, 0, 2, 0);
    m_buttonBar->hide();
    colonna->addWidget(m_buttonBar);
    m_mdiArea = new QMdiArea(centro);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    colonna->addWidget(m_mdiArea, 1);
    setCentralWidget(centro);

    m_nascondiPanel = new QWidget(m_mdiArea);
    m_nascondiPanel->setObjectName(QStringLiteral("NascondiPanel"));
    m_nascondiPanel->setAutoFillBackground(true);
    m_nascondiPanel->hide();
    m_mdiArea->installEventFilter(this);

    m_backstage = new ui::BackstageView(this);
    m_backstage->setObjectName(QStringLiteral("dxRibbonBackstageView1"));

    m_timerOpen = new QTimer(this);
    m_timerOpen->setObjectName(QStringLiteral("TimerOpen"));
    m_timerOpen->setInterval(100);
    m_timerOpen->setSingleShot(true);
    connect(m_timerOpen, &QTimer::timeout, this, &TMainForm::TimerOpenTimer);
    m_timerSAVEGD = new QTimer(this);
    m_timerSAVEGD->setObjectName(QStringLiteral("TimerSAVEGD"));
    m_timerSAVEGD->setInterval(5000);
    connect(m_timerSAVEGD, &QTimer::timeout, this, &TMainForm::TimerSAVEGDTimer);

    CreaStatusBar();
    CreaAzioni();
    CreaMenu();
    CreaRibbon();
    CreaBackstage();
    CollegaAzioni();
    ui::setDialogParent(this);
    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::CreaStatusBar()
{
    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("dxStatusBar1"));
    barra->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* pannello = new QLabel(barra);
        pannello->setObjectName(QStringLiteral("Panel%1").arg(i));
        pannello->setFrameShape(QFrame::StyledPanel);
        m_pannelli.append(pannello);
    }
    m_pannelli[1]->setAlignment(Qt::AlignCenter);
    m_pannelli[1]->setMinimumWidth(90);
    m_progressBar = new QProgressBar(barra);
    m_progressBar->setObjectName(QStringLiteral("cxProgressBar1"));
    m_progressBar->setMaximumWidth(220);
    m_progressBar->setTextVisible(false);
    m_progressBar->setValue(0);
    m_pannelli[3]->setMinimumWidth(110);
    m_pannelli[3]->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_pannelli[0], 1);
    barra->addPermanentWidget(m_pannelli[1]);
    barra->addPermanentWidget(m_pannelli[2]);
    auto* contenitore = new QHBoxLayout(m_pannelli[2]);
    contenitore->setContentsMargins(2, 2, 2, 2);
    contenitore->addWidget(m_progressBar);
    m_pannelli[2]->setMinimumWidth(160);
    barra->addPermanentWidget(m_pannelli[3]);
    AggiornaTastiera();
}

QLabel* TMainForm::pannelloStato(int indice) const
{
    return m_pannelli.value(indice);
}

void TMainForm::FormCreate()
{
    // Hints reach panel 0 through event(); focus and window changes refresh the commands.
    m_collegamentiSchermo.append(connect(qApp, &QApplication::focusChanged, this, [this] { AggiornaAzioni(); }));
    m_collegamentiSchermo.append(
        connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { AggiornaAzioni(); }));
    qApp->installEventFilter(this);
    DocumentiAperti = 0;
    const QLocale locale;
    if (locale.decimalPoint() == locale.groupSeparator()) {
        MessaggioInformazione(QStringList{
            QStringLiteral("ATTENZIONE! Per un corretto funzionamento del programma"),
            QStringLiteral("è necessario specificare in Impostazioni Internazionali"),
            QStringLiteral("simboli diversi per il separatore decimale e per quello"),
            QStringLiteral("delle migliaia. E' consigliato utilizzare rispettivamente"),
            QStringLiteral("la virgola ed il punto."),
        }.join(QStringLiteral("\r\n")));
    }
    LeggiSettaggi(&btnMRUItem);
    AggiornaAzioni();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_mostrata) {
        m_mostrata = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    using namespace Settaggi;
    if (BinPath.isEmpty()) {
        if (Termina)
            Termina();
        return;
    }
    QDir::setCurrent(BinPath);
    // A cleaned cache or a new data disk must not stop every New and Open.
    QString erroreCartelle;
    if (!CreaCartelleUtente(&erroreCartelle))
        MessaggioErrore(erroreCartelle);
    if (!PianoAggiornamento) {
        m_pianoTabella = std::make_unique<ArchivioAutoUpdate>(SystemPath);
        PianoAggiornamento = m_pianoTabella.get();
    }
    if (ComandiEsterni::AggiornaTabellaCHIAVE)
        ComandiEsterni::AggiornaTabellaCHIAVE();
    // The user's documents folder, else the home folder.
    DocumentiPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (DocumentiPath.isEmpty() || !QFileInfo(DocumentiPath).isDir())
        DocumentiPath = QDir::homePath();
    CaricaMenuModelli();

    static const char* const sostituzioni[][2] = {
        {"<No data to display>", "Nessun record inserito. Premere il pulsante Appendi [+]."},
        {"Value out of bounds", "Valore non consentito"},
        {"Today", "Oggi"},
        {"Invalid Date", "Data non valida"},
        {"Clear", "Annulla"},
        {"Ribbon Display Options", "Opzioni visualizzazione barra multifunzione"},
        {"Auto-hide Ribbon", "Nascondi automaticamente la barra multifunzione"},
        {"Hide the Ribbon. Click at the top of the application to show it.",
         "Consente di nascondere la barra multifunzione. Fare click nella parte superiore dell'applicazione per "
         "visualizzarla."},
        {"Show Tabs", "Mostra schede"},
        {"Show Ribbon tabs only. Click a tab to show the commands.",
         "Consente di visualizzare solo le schede della barra multifunzione. Fare click su una scheda per "
         "visualizzare i comandi."},
        {"Show Tabs and Commands", "Mostra schede e comandi"},
        {"Show Ribbon tabs and commands all the time.",
         "Consente di mantenere sempre visibili i comandi e le schede della barra multifunzione."},
        {"select value", "Nessun valore"},
        {"Data", "Dati"},
        {"Data Levels:", "Livello:"},
    };
    for (const auto& s : sostituzioni)
        ui::sostituisciTestoComponente(QString::fromUtf8(s[0]), QString::fromUtf8(s[1]));

    AggiornaDisponibilita();
    CartellaApertura = DataPath;
    m_timerOpen->start();
    ImpostaManutenzione(AmbienteSviluppoAttivo());
    m_ribbon->setCurrentTab(QStringLiteral("HOME"));
    m_backstage->setActiveTab(m_backstage->tabIndex(QStringLiteral("Apri")));
    galleria(QStringLiteral("bwgcAPRI"))->setSelectedItem(0, 0);
    AggiornaGalleriaRecenti();
    galleria(QStringLiteral("bwgcMRU"))->show();
    m_pannelli[1]->setText(QStringLiteral("v. 11.01"));
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Furthest back first, the active window last; each may keep itself open.
    bool tutteChiuse = true;
    for (QMdiSubWindow* finestra : m_mdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!finestra->close())
            tutteChiuse = false;
    // A document whose user cancelled keeps the main window open.
    if (!tutteChiuse) {
        event->ignore();
        return;
    }
    m_backstage->closeView();
    event->accept();
}

void TMainForm::FormDestroy()
{
    m_distrutta = true;
    qApp->removeEventFilter(this);
    for (const auto& c : m_collegamentiSchermo)
        disconnect(c);
    m_collegamentiSchermo.clear();
    qDeleteAll(m_vociModelli);
    m_vociModelli.clear();
    ScriviSettaggiUscita(btnMRUItem);
    if (ComandiEsterni::RilasciaCloud)
        ComandiEsterni::RilasciaCloud();
    if (ui::dialogParent() == this)
        ui::setDialogParent(nullptr);
}

void TMainForm::TimerSAVEGDTimer()
{
    m_timerSAVEGD->stop();
    if (QAction* salva = azione(QStringLiteral("ActionSalva")))
        salva->setEnabled(true);
}

void TMainForm::NascondiPanel(bool visibile)
{
    m_nascondiPanel->setGeometry(m_mdiArea->rect());
    m_nascondiPanel->setVisible(visibile);
    if (visibile)
        m_nascondiPanel->raise();
}

void TMainForm::ShowHint(const QString& testo)
{
    m_pannelli[0]->setText(testo);
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_mdiArea && e->type() == QEvent::Resize && m_nascondiPanel->isVisible())
        m_nascondiPanel->setGeometry(m_mdiArea->rect());
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        const auto* tasto = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyPress && tasto->key() == Qt::Key_Insert && tasto->modifiers() == Qt::NoModifier
            && !tasto->isAutoRepeat())
            m_inserimento = !m_inserimento;
        AggiornaTastiera(tasto);
    }
    return QMainWindow::eventFilter(watched, e);
}

DocumentoAttivo* TMainForm::documentoAttivo() const
{
    QMdiSubWindow* attiva = m_mdiArea->activeSubWindow();
    return attiva ? DocumentoDi(attiva->widget()) : nullptr;
}

QList<QMdiSubWindow*> TMainForm::finestreDocumento() const
{
    QList<QMdiSubWindow*> finestre;
    for (QMdiSubWindow* finestra : m_mdiArea->subWindowList(QMdiArea::StackingOrder))
        if (DocumentoDi(finestra->widget()))
            finestre.append(finestra);
    return finestre;
}

void TMainForm::RegistraDocumento(QMdiSubWindow* finestra)
{
    ++DocumentiAperti;
    connect(finestra, &QObject::destroyed, this, [this] {
        --DocumentiAperti;
        if (!m_distrutta)
            AggiornaAzioni();
    });
}

void TMainForm::AggiornaTastiera(const QKeyEvent* tasto)
{
    // Caps Lock and Num Lock are known from the window system's key state (X11 Lock and Mod2).
    if (tasto && QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_maiuscole = (tasto->nativeModifiers() & 0x2) != 0;
        m_numerico = (tasto->nativeModifiers() & 0x10) != 0;
    }
    QStringList stato;
    if (m_maiuscole)
        stato << QStringLiteral("MAIU");
    if (m_numerico)
        stato << QStringLiteral("NUM");
    stato << (m_inserimento ? QStringLiteral("INS") : QStringLiteral("OVR"));
    m_pannelli[3]->setText(stato.join(QLatin1Char(' ')));
}
