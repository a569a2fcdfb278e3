#include "EditorEstesoForm.h"

#include "DialoghiEditor.h"
#include "EditorEsteso.h"
#include "Messaggi.h"
#include "RoutineTesto.h"

#include "richtext/ButtonBar.h"
#include "richtext/Ruler.h"
#include "richtext/StatusBar.h"
#include "richtext/TextControl.h"
#include "tables/Table.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

TEditorEstesoForm::TEditorEstesoForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EditorEstesoForm"));
    setWindowTitle(QStringLiteral("Editor esteso"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 700);
    CreaControlli();
    CreaAzioni();
    CreaMenu();
    CreaPopup();
}

TEditorEstesoForm::~TEditorEstesoForm()
{
    RilasciaDialoghi(this);
    if (EditorEstesoForm == this)
        EditorEstesoForm = nullptr;
}

richtext::TextControlModel& TEditorEstesoForm::tx() const { return m_controllo->model(); }

void TEditorEstesoForm::CreaControlli()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(m_menu);
    m_barra = new richtext::TTXButtonBar(this);
    m_barra->setObjectName(QStringLiteral("TXButtonBar1"));
    m_righello = new richtext::TTXRuler(this);
    m_righello->setObjectName(QStringLiteral("TXRuler1"));
    m_controllo = new richtext::TTXTextControl(this);
    m_controllo->setObjectName(QStringLiteral("TXTextControl1"));
    m_stato = new richtext::TTXStatusBar(this);
    m_stato->setObjectName(QStringLiteral("TXStatusBar1"));
    m_stato->setFocusPolicy(Qt::StrongFocus);
    m_barra->setTextControl(m_controllo);
    m_righello->setTextControl(m_controllo);
    m_stato->setTextControl(m_controllo);
    layout->addWidget(m_barra);
    layout->addWidget(m_righello);
    layout->addWidget(m_controllo, 1);
    layout->addWidget(m_stato);
    m_controllo->installEventFilter(this);
    connect(m_controllo, &richtext::TTXTextControl::OnChange, this, [this] { Modificato = true; });
    // Ctrl with the numeric pad's 5 while Num Lock is on; with Num Lock off
    // the key arrives as Clear and the shortcut of "Seleziona tutto" takes it.
    connect(m_controllo, &richtext::TTXTextControl::OnKeyDown, this,
            [this](int tasto, Qt::KeyboardModifiers modificatori) {
                if (tasto == Qt::Key_5 && (modificatori & Qt::KeypadModifier) && (modificatori & Qt::ControlModifier))
                    SelezionaTutto();
            });
}

void TEditorEstesoForm::showEvent(QShowEvent* event)
{
    if (!m_mostrato) {
        m_mostrato = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TEditorEstesoForm::FormShow()
{
    if (SolaLettura) {
        m_menu->hide();
        m_menu->setEnabled(false);
        m_barra->hide();
    }
    CaricaVariabiliLibere();
    auto& m = tx();
    ImpostaPaginaA4(m);
    m_controllo->setViewMode(0);
    m_controllo->setScrollBars(3);
    if (IsRTF(TestoRTF)) {
        QString errore;
        if (!m.loadRtf(TestoRTF, false, &errore))
            MessaggioErrore(QStringLiteral("Il testo non può essere aperto: ") + errore);
    }
    Aggiorna();
    Modificato = false;
    if (!SolaLettura)
        m_controllo->setFocus();
}

void TEditorEstesoForm::CaricaVariabiliLibere()
{
    m_variabiliLibere->clear();
    tables::Table variabili;
    if (!CartellaVariabili.isEmpty()) {
        variabili.setDatabaseName(CartellaVariabili);
        variabili.setTableName(QStringLiteral("VARIABILI"));
        if (variabili.exists() && variabili.open())
            for (variabili.first(); !variabili.eof(); variabili.next()) {
                const QString nome = variabili.fieldByName(QStringLiteral("NOME")).asString();
                QAction* a = m_variabiliLibere->addAction(nome);
                a->setToolTip(nome);
                a->setStatusTip(nome);
                connect(a, &QAction::triggered, this, [this, nome] { InserisciVariabile(nome); });
            }
    }
    m_variabiliLibere->menuAction()->setVisible(!m_variabiliLibere->isEmpty());
}

bool TEditorEstesoForm::eventFilter(QObject* watched, QEvent* event)
{
    // A read-only view passes the focus on to the status bar.
    if (watched == m_controllo && event->type() == QEvent::FocusIn && SolaLettura)
        m_stato->setFocus();
    return QDialog::eventFilter(watched, event);
}

void TEditorEstesoForm::closeEvent(QCloseEvent* event)
{
    if (Modificato) {
        const ui::Button risposta = ConfermaSiNoAnnulla(QStringLiteral("Salvare le modifiche apportate?"));
        if (risposta == ui::Button::Cancel) {
            event->ignore();
            return;
        }
        if (risposta == ui::Button::No)
            Modificato = false;
    }
    tx().setSelLength(0);
    TestoRTF = Modificato ? tx().rtfSelText() : NonSalvare;
    event->accept();
    QDialog::done(Modificato ? QDialog::Accepted : QDialog::Rejected);
}

// Escape closes as the close box does, with the same question.
void TEditorEstesoForm::reject() { close(); }
