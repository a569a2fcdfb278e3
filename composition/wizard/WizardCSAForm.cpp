#include "WizardCSAForm.h"

#include "CoppieDomande.h"
#include "ModelloDefault.h"
#include "modelli/ComponiDaModello.h"
#include "modelli/CopiaModello.h"

#include "Ambiente.h"
#include "CursoreAttesa.h"
#include "Esito.h"
#include "InterfacceDocumento.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "PaginaDatiEconomici.h"
#include "PaginaDatiOpera.h"
#include "PrelevaCapitolato.h"
#include "RoutineTabelle.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"

#include "tables/Database.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/PendingEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kMemoria = tables::kMemoryDatabase;
const QString kCapitolato = QStringLiteral("del Capitolato Speciale d'Appalto");
const QString kContratto = QStringLiteral("dello Schema di Contratto");

QString CartellaArchivi() { return QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")); }

void ApriSistema(tables::Table& t, const QString& nome)
{
    t.setDatabaseName(Settaggi::SystemPath);
    t.setTableName(nome);
    if (tables::tableExists(Settaggi::SystemPath, nome))
        t.open();
}

void Elimina(const QString& nome)
{
    if (tables::tableExists(kMemoria, nome))
        tables::deleteTable(kMemoria, nome);
}

} // namespace

TWizardCSAForm::TWizardCSAForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WizardCSAForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    dxWizardControl1 = new ui::WizardControl(this);
    dxWizardControl1->setObjectName(QStringLiteral("dxWizardControl1"));
    layout->addWidget(dxWizardControl1);
    dxWizardControl1->onButtonClick = [this](ui::WizardButton b, bool& gestito) {
        dxWizardControl1ButtonClick(b, gestito);
    };
    resize(900, 680);
}

TWizardCSAForm::~TWizardCSAForm()
{
    // The pages are bound to the work tables: they go before the tables do.
    delete dxWizardControl1;
    dxWizardControl1 = nullptr;
    FormDestroy();
}

QAbstractButton* TWizardCSAForm::pulsante(const QString& nome) const { return findChild<QAbstractButton*>(nome); }

bool TWizardCSAForm::PulsanteGiu(const QString& nome) const
{
    const QAbstractButton* b = pulsante(nome);
    return b && b->isChecked();
}

bool TWizardCSAForm::FormShow(QString* errore)
{
    NonRisposte = false;
    const bool capitolato = Modo <= 3;
    m_titolo = capitolato ? QStringLiteral("Autocomposizione capitolato speciale d'appalto")
                          : QStringLiteral("Autocomposizione schema di contratto");
    Frase = capitolato ? kCapitolato : kContratto;
    setWindowTitle(m_titolo);
    ApriSistema(TableCATDPR207, QStringLiteral("CATDPR207"));
    ApriSistema(TableCATDETFIS, QStringLiteral("CATDETFIS"));
    if (!CreaTabelleMemoria(errore))
        return false;
    CreaPaginaDatiGenerali();
    dxWizardControlPageSEZ1_1 = CreaPaginaDomande(int(PaginaDomande::SEZ1_1));
    dxWizardControlPageSEZ1_2 = CreaPaginaDomande(int(PaginaDomande::SEZ1_2));
    dxWizardControlPageSEZ1_1BIS = CreaPaginaDomande(int(PaginaDomande::SEZ1_1BIS));
    dxWizardControlPageSEZ1_1TER = CreaPaginaDomande(int(PaginaDomande::SEZ1_1TER));
    const QString sezione1 = QStringLiteral("SEZIONE I - DEFINIZIONI ECONOMICHE, AMMINISTRATIVE E TECNICHE");
    const QString definizioni = QStringLiteral("DEFINIZIONI ECONOMICHE, AMMINISTRATIVE E TECNICHE");
    dxWizardControl1->addPage(dxWizardControlPageSEZ1_1, sezione1, QStringLiteral("Caratteristiche dell'appalto"));
    dxWizardControl1->addPage(dxWizardControlPageSEZ1_2, sezione1, QStringLiteral("Caratteristiche dei lavori"));
    dxWizardControl1->addPage(dxWizardControlPageSEZ1_1BIS, definizioni,
                              QStringLiteral("Caratteristiche dell'appalto e dei lavori "));
    dxWizardControl1->addPage(dxWizardControlPageSEZ1_1TER, definizioni,
                              QStringLiteral("Caratteristiche dell'appalto e dei lavori "));
    CreaPaginaDatiEconomici();
    CreaPaginaModalita();

    if (capitolato) {
        cxComboBoxAPPALTO->setCurrentIndex(Modo - 1);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_1BIS, false);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_1, !OperePrivate);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_2, !OperePrivate);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ2, !OperePrivate);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_1TER, OperePrivate);
    } else {
        cxComboBoxAPPALTO->setCurrentIndex(Modo - 4);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_1, false);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_2, false);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ2, false);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_1BIS, true);
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ1_1TER, OperePrivate);
        paginaDatiEconomici->MostraCategorie(false);
    }
    if (!DaComputo) {
        if (auto* e = paginaDatiEconomici->editor(QStringLiteral("IMPORTO-LAVORI-MISURA")))
            e->setEnabled(Modo != 2 && Modo != 5);
        if (auto* e = paginaDatiEconomici->editor(QStringLiteral("IMPORTO-LAVORI-CORPO")))
            e->setEnabled(Modo != 1 && Modo != 4);
    }
    CaricaModelloDefault();
    pannelli->setCurrentIndex(DaComputo ? 1 : 0);
    dxWizardControl1->setActivePage(dxWizardControlPageDATIGENERALI);
    CollegaEventiControlli(this);
    if (const QScreen* schermo = screen())
        move(schermo->availableGeometry().center() - rect().center());
    return true;
}

bool TWizardCSAForm::CreaTabelleMemoria(QString* errore)
{
    for (const char* nome : {"DATI", "QUADRO", "VARIABILI"})
        Elimina(QString::fromLatin1(nome));
    const int tipo = Modo <= 0 ? 0 : (Modo <= 3 ? Modo : Modo - 3);
    if (!CreaTabellaDATI(kMemoria, errore) || !CreaTabellaQUADRO(kMemoria, tipo, errore)
        || !CreaTabellaVARIABILI(kMemoria, errore))
        return false;
    for (auto [t, nome] : {std::pair{&TableDATI, "DATI"}, {&TableQUADRO, "QUADRO"}, {&TableVARIABILI, "VARIABILI"}}) {
        t->setDatabaseName(kMemoria);
        t->setTableName(QString::fromLatin1(nome));
        if (!t->open(errore))
            return false;
    }
    // DATI is made with its one record; the economic page shows the
    // categories of the kind of works.
    TableDATI.first();
    if (!TableDATI.edit())
        return Fallito(errore, TableDATI.lastError());
    TableDATI.fieldByName(QStringLiteral("SUPERBONUS")).setBoolean(OperePrivate);
    if (!TableDATI.post(errore))
        return false;
    TableQUADRO.setRange({1}, {1});
    CollegaEventiCampi();
    return true;
}

void TWizardCSAForm::CollegaEventiCampi()
{
    ::CollegaEventiCampi(TableDATI, &TableQUADRO);
    TableDATI.refresh();
    TableQUADRO.refresh();
}

void TWizardCSAForm::CreaPaginaDatiGenerali()
{
    dxWizardControlPageDATIGENERALI = new QWidget;
    dxWizardControlPageDATIGENERALI->setObjectName(QStringLiteral("dxWizardControlPageDATIGENERALI"));
    auto* layout = new QVBoxLayout(dxWizardControlPageDATIGENERALI);
    pannelli = new QStackedWidget(dxWizardControlPageDATIGENERALI);
    auto* standard = new QWidget(pannelli);
    auto* bollettino = new QWidget(pannelli);
    auto* rigaComputo = new QHBoxLayout(bollettino);
    rigaComputo->addWidget(new QLabel(QStringLiteral(" Computo metrico da analizzare:"), bollettino));
    cxButtonEditCM = new QLineEdit(bollettino);
    cxButtonEditCM->setObjectName(QStringLiteral("cxButtonEditCM"));
    cxButtonEditCM->setReadOnly(true);
    rigaComputo->addWidget(cxButtonEditCM, 1);
    auto* ellissi = new QToolButton(bollettino);
    ellissi->setObjectName(QStringLiteral("cxButtonEditCMEllipsis"));
    ellissi->setText(QStringLiteral("..."));
    rigaComputo->addWidget(ellissi);
    connect(ellissi, &QToolButton::clicked, this, &TWizardCSAForm::cxButtonEditCMPropertiesButtonClick);
    pannelli->addWidget(standard);
    pannelli->addWidget(bollettino);
    auto* tipologia = new QHBoxLayout;
    tipologia->addWidget(new QLabel(QStringLiteral(" Tipologia di appalto:")));
    cxComboBoxAPPALTO = new QComboBox;
    cxComboBoxAPPALTO->setObjectName(QStringLiteral("cxComboBoxAPPALTO"));
    cxComboBoxAPPALTO->addItems({QStringLiteral("A misura"), QStringLiteral("A corpo"), QStringLiteral("A corpo e misura")});
    cxComboBoxAPPALTO->setEnabled(false);
    cxComboBoxAPPALTO->setCurrentIndex(-1);
    tipologia->addWidget(cxComboBoxAPPALTO, 1);
    layout->addLayout(tipologia);
    paginaDatiOpera = new PaginaDatiOpera(TableDATI, dxWizardControlPageDATIGENERALI);
    // The two buttons live in the standard panel: the bill panel replaces them.
    auto* pulsanti = new QHBoxLayout(standard);
    pulsanti->setContentsMargins(0, 0, 0, 0);
    pulsanti->addWidget(paginaDatiOpera->cxButtonPRELEVACM);
    pulsanti->addWidget(paginaDatiOpera->cxButtonPRELEVACAP);
    pulsanti->addStretch(1);
    connect(paginaDatiOpera, &PaginaDatiOpera::PrelevaDaComputo, this, &TWizardCSAForm::cxButtonPRELEVACMClick);
    connect(paginaDatiOpera, &PaginaDatiOpera::PrelevaDaCapitolato, this, &TWizardCSAForm::cxButtonPRELEVACAPClick);
    layout->addWidget(pannelli);
    layout->addWidget(paginaDatiOpera, 1);
    dxWizardControl1->addPage(dxWizardControlPageDATIGENERALI, QStringLiteral("DATI GENERALI"),
                              QStringLiteral("Tipologia d'appalto e dati generali del contratto"));
}

QWidget* TWizardCSAForm::CreaPaginaDomande(int pagina)
{
    static const char* nomi[] = {"dxWizardControlPageSEZ1_1", "dxWizardControlPageSEZ1_2",
                                 "dxWizardControlPageSEZ1_1BIS", "dxWizardControlPageSEZ1_1TER"};
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(nomi[pagina]));
    auto* griglia = new QGridLayout(widget);
    int riga = 0;
    for (const CoppiaDomanda& c : CoppieDomande()) {
        if (int(c.pagina) != pagina)
            continue;
        auto* etichetta = new QLabel(QString::fromUtf8(c.etichetta), widget);
        etichetta->setObjectName(QStringLiteral("LabelDomanda%1").arg(c.numero));
        etichetta->setWordWrap(true);
        griglia->addWidget(etichetta, riga, 0);
        const bool prezzi = c.numero == 1 || c.numero == 31;
        for (const bool si : {true, false}) {
            auto* b = new QToolButton(widget);
            b->setObjectName((si ? QStringLiteral("cxButtonSI%1") : QStringLiteral("cxButtonNO%1")).arg(c.numero));
            b->setText(prezzi ? (si ? QStringLiteral("A PREZZI UNITARI") : QStringLiteral("A RIBASSO % SU ELENCO PREZZI"))
                              : (si ? QStringLiteral("SI") : QStringLiteral("NO")));
            b->setCheckable(true);
            b->setChecked(si && c.si);
            b->setMinimumWidth(prezzi ? 200 : 60);
            const int numero = c.numero;
            connect(b, &QToolButton::clicked, this, [this, numero, si](bool giu) { CoppiaCliccata(numero, si, giu); });
            griglia->addWidget(b, riga, si ? 1 : 2);
        }
        if (c.principale) {
            m_dipendenti[c.principale] << c.numero;
            etichetta->setEnabled(false);
        }
        ++riga;
    }
    griglia->setRowStretch(riga, 1);
    griglia->setColumnStretch(0, 1);
    // Dependent pairs start disabled.
    for (const CoppiaDomanda& c : CoppieDomande())
        if (int(c.pagina) == pagina && c.principale)
            for (QAbstractButton* b : widget->findChildren<QAbstractButton*>())
                if (b->objectName() == QStringLiteral("cxButtonSI%1").arg(c.numero)
                    || b->objectName() == QStringLiteral("cxButtonNO%1").arg(c.numero))
                    b->setEnabled(false);
    return widget;
}

void TWizardCSAForm::CoppiaCliccata(int numero, bool si, bool giu)
{
    // At most one of the two is down; both up leave the question open.
    if (giu)
        if (QAbstractButton* altro = pulsante((si ? QStringLiteral("cxButtonNO%1") : QStringLiteral("cxButtonSI%1")).arg(numero)))
            altro->setChecked(false);
    if (m_dipendenti.contains(numero))
        AggiornaDipendenti(numero);
}

void TWizardCSAForm::AggiornaDipendenti(int principale)
{
    const bool attiva = PulsanteGiu(QStringLiteral("cxButtonSI%1").arg(principale));
    for (int n : m_dipendenti.value(principale)) {
        for (const QString& nome : {QStringLiteral("cxButtonSI%1").arg(n), QStringLiteral("cxButtonNO%1").arg(n),
                                    QStringLiteral("LabelDomanda%1").arg(n)})
            if (QWidget* w = findChild<QWidget*>(nome))
                w->setEnabled(attiva);
    }
}

void TWizardCSAForm::CreaPaginaDatiEconomici()
{
    dxWizardControlPageSEZ1_3 = new QWidget;
    dxWizardControlPageSEZ1_3->setObjectName(QStringLiteral("dxWizardControlPageSEZ1_3"));
    auto* layout = new QVBoxLayout(dxWizardControlPageSEZ1_3);
    paginaDatiEconomici = new PaginaDatiEconomici(TableDATI, TableQUADRO, TableCATDPR207, TableCATDETFIS,
                                                  dxWizardControlPageSEZ1_3);
    paginaDatiEconomici->ImpostaTestoGrigliaVuota(
        QStringLiteral("Nessuna categoria inserita\r\nUtilizzare il comando \"Appendi\" del popup menu associato al "
                       "tasto destro del mouse"));
    layout->addWidget(paginaDatiEconomici);
    dxWizardControl1->addPage(dxWizardControlPageSEZ1_3,
                              QStringLiteral("SEZIONE I - DEFINIZIONI ECONOMICHE, AMMINISTRATIVE E TECNICHE"),
                              QStringLiteral("Dati economici"));
}

void TWizardCSAForm::CreaPaginaModalita()
{
    dxWizardControlPageSEZ2 = new QWidget;
    dxWizardControlPageSEZ2->setObjectName(QStringLiteral("dxWizardControlPageSEZ2"));
    auto* layout = new QVBoxLayout(dxWizardControlPageSEZ2);
    cxDBTreeListMODALITAESECUZIONE = new QTreeWidget(dxWizardControlPageSEZ2);
    cxDBTreeListMODALITAESECUZIONE->setObjectName(QStringLiteral("cxDBTreeListMODALITAESECUZIONE"));
    cxDBTreeListMODALITAESECUZIONE->setHeaderLabels({QStringLiteral("Lavorazione")});
    cxDBTreeListMODALITAESECUZIONE->setRootIsDecorated(false);
    connect(cxDBTreeListMODALITAESECUZIONE, &QTreeWidget::itemChanged, this, &TWizardCSAForm::ElencoModalitaCambiato);
    layout->addWidget(cxDBTreeListMODALITAESECUZIONE);
    dxWizardControl1->addPage(dxWizardControlPageSEZ2, QStringLiteral("SEZIONE II - PRESCRIZIONI TECNICHE"),
                              QStringLiteral("Selezione delle lavorazioni"));
}

void TWizardCSAForm::RiempiElencoModalita()
{
    m_riempimento = true;
    cxDBTreeListMODALITAESECUZIONE->clear();
    if (TableMODALITA.isOpen())
        for (TableMODALITA.first(); !TableMODALITA.eof(); TableMODALITA.next()) {
            auto* voce = new QTreeWidgetItem(cxDBTreeListMODALITAESECUZIONE,
                                             {TableMODALITA.fieldByName(QStringLiteral("TITOLO")).asString()});
            voce->setData(0, Qt::UserRole, TableMODALITA.fieldByName(QStringLiteral("IDUNICO")).asInteger());
            voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
            voce->setCheckState(0, TableMODALITA.fieldByName(QStringLiteral("SELEZIONATO")).asBoolean() ? Qt::Checked
                                                                                                         : Qt::Unchecked);
        }
    m_riempimento = false;
}

void TWizardCSAForm::ElencoModalitaCambiato(QTreeWidgetItem* voce, int)
{
    if (m_riempimento || !TableMODALITA.isOpen()
        || !TableMODALITA.locate({QStringLiteral("IDUNICO")}, {voce->data(0, Qt::UserRole).toInt()}))
        return;
    TableMODALITA.edit();
    TableMODALITA.fieldByName(QStringLiteral("SELEZIONATO")).setBoolean(voce->checkState(0) == Qt::Checked);
    TableMODALITA.post();
}

void TWizardCSAForm::CaricaModelloDefault()
{
    QList<int> preselezione;
    bool modello = false;
    const ModelloDefault m = LeggiModelloDefault(CartellaArchivi(), IdModello);
    if (IdModello > 0 && !m.trovato) {
        IdModello = 0;
    } else if (m.trovato) {
        setWindowTitle(windowTitle() + QStringLiteral(" [") + m.titolo.toUpper() + QStringLiteral("]"));
        if (!m.nomeModello.isEmpty()) {
            // Only a bare table name of the templates folder is opened.
            TableMODELLO.close();
            if (NomeModelloValido(m.nomeModello)) {
                TableMODELLO.setDatabaseName(Settaggi::ModelliPath);
                TableMODELLO.setTableName(m.nomeModello);
                modello = tables::tableExists(Settaggi::ModelliPath, m.nomeModello) && TableMODELLO.open();
            }
        } else {
            preselezione = m.preselezione;
        }
        dxWizardControl1->setPageVisible(dxWizardControlPageSEZ2, IdModello == 9);
    }
    if (modello)
        return;
    QString errore;
    if (!CreaElencoModalita(CartellaArchivi(), preselezione, TableMODALITA, &errore))
        MessaggioErrore(errore);
    RiempiElencoModalita();
}

bool TWizardCSAForm::VerificaRisposte(int primo, int ultimo)
{
    for (int n = primo; n <= ultimo; ++n) {
        const QAbstractButton* si = pulsante(QStringLiteral("cxButtonSI%1").arg(n));
        const QAbstractButton* no = pulsante(QStringLiteral("cxButtonNO%1").arg(n));
        if (!si || !si->isEnabled() || si->isChecked() || !no || !no->isEnabled())
            continue;
        if (!no->isChecked())
            return false;
    }
    return true;
}

void TWizardCSAForm::PostaModifiche()
{
    ui::commitPendingEdit(this);
    PostaTabelle({&TableDATI, &TableQUADRO, &TableVARIABILI, &TableMODALITA}, false);
}

bool TWizardCSAForm::ConfermaDatiEconomici()
{
    if (dxWizardControl1->activePage() != dxWizardControlPageSEZ1_3)
        return true;
    TableDATI.first();
    if (TableDATI.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).asAmount() > 0)
        return true;
    return ConfermaSiNo(QStringLiteral("Attenzione per una corretta compilazione ") + Frase + QStringLiteral(" ")
                            + QStringLiteral("è necessario specificare i dati economici dell'opera.") + QStringLiteral("\r\n\r\n")
                            + QStringLiteral("Proseguire ugualmente?"),
                        QStringLiteral("NO"));
}

void TWizardCSAForm::MessaggioComputo()
{
    MessaggioInformazione(QStringLiteral("Per proseguire con la creazione ") + Frase + QStringLiteral(" ")
                          + QStringLiteral("è necessario indicare il computo metrico da analizzare"));
}

void TWizardCSAForm::dxWizardControl1ButtonClick(ui::WizardButton b, bool& gestito)
{
    PostaModifiche();
    QWidget* pagina = dxWizardControl1->activePage();
    switch (b) {
    case ui::WizardButton::Back: return;
    case ui::WizardButton::Next: {
        if (pagina == dxWizardControlPageDATIGENERALI) {
            if (DaComputo && !QFileInfo(cxButtonEditCM->text()).isFile()) {
                gestito = true;
                MessaggioComputo();
                cxButtonEditCMPropertiesButtonClick();
            }
            return;
        }
        if (!ConfermaDatiEconomici()) {
            gestito = true;
            return;
        }
        bool ok = true;
        if (pagina == dxWizardControlPageSEZ1_1)
            ok = VerificaRisposte(1, 15) && VerificaRisposte(20, 20) && VerificaRisposte(30, 30)
                 && VerificaRisposte(42, 42);
        else if (pagina == dxWizardControlPageSEZ1_2)
            ok = VerificaRisposte(16, 19) && VerificaRisposte(21, 29);
        else if (pagina == dxWizardControlPageSEZ1_1BIS)
            ok = VerificaRisposte(31, 41);
        else if (pagina == dxWizardControlPageSEZ1_1TER)
            ok = VerificaRisposte(44, 45);
        if (!ok
            && !ConfermaSiNo(QStringLiteral("Attenzione per una corretta compilazione ") + Frase + QStringLiteral(" ")
                                 + QStringLiteral("è necessario rispondere a tutte le domande.")
                                 + QStringLiteral("\r\n\r\n") + QStringLiteral("Proseguire ugualmente?"),
                             QStringLiteral("NO")))
            gestito = true;
        return;
    }
    case ui::WizardButton::Cancel:
        gestito = true;
        Risultato = false;
        reject();
        return;
    case ui::WizardButton::Finish: {
        gestito = true;
        if (!ConfermaDatiEconomici())
            return;
        // Without a bill there is nothing to build from: the wizard stays open.
        if (Modo <= 0) {
            MessaggioComputo();
            return;
        }
        if (AmbienteSviluppoAttivo() && ConfermaSiNo(QStringLiteral("Comporre il documento in modalità DEBUG?"),
                                                     QStringLiteral("NO")))
            Debug = true;
        QString errore;
        bool ok = false;
        {
            CursoreAttesa attesa;
            ok = Componi(&errore);
        }
        Risultato = ok;
        if (!ok)
            MessaggioErrore(QStringLiteral("Impossibile creare il documento: ") + errore);
        ok ? accept() : reject();
        return;
    }
    }
}

bool TWizardCSAForm::Componi(QString* errore)
{
    const bool contratto = Modo >= 4;
    CopiaModello(QDir(CartellaArchivi()).filePath(QStringLiteral("MODELLO")), Cartella, TipoModello(Modo), contratto,
                 contratto ? false : OperePrivate);
    StatoCostruzione s;
    s.cartella = Cartella;
    s.modo = Modo;
    s.idModello = IdModello;
    s.operePrivate = OperePrivate;
    s.debug = Debug;
    s.cartellaArchivi = CartellaArchivi();
    s.pulsanteGiu = [this](const QString& nome) { return PulsanteGiu(nome); };
    s.modalita = TableMODALITA.isOpen() ? &TableMODALITA : nullptr;
    s.modelloUtente = TableMODELLO.isOpen() ? &TableMODELLO : nullptr;
    s.dati = &TableDATI;
    s.quadro = &TableQUADRO;
    s.variabili = &TableVARIABILI;
    if (InterfacceDocumento::EseguiProgressDomande)
        s.potaDomande = InterfacceDocumento::EseguiProgressDomande;
    const bool ok = ComponiDaModello(s, errore);
    NonRisposte = s.nonRisposte;
    return ok;
}

void TWizardCSAForm::cxButtonPRELEVACMClick() { PrelevaDaComputo(false); }

void TWizardCSAForm::cxButtonPRELEVACAPClick()
{
    ScollegaImportiDati(TableDATI);
    const int tipo = paginaDatiEconomici->TipoSelezionato();
    if (::PrelevaDaAltroCapitolato(TableDATI, TableQUADRO, tipo))
        PostaTabelle({&TableDATI, &TableQUADRO, &TableVARIABILI}, true);
    CollegaEventiCampi();
    paginaDatiEconomici->cxPageControlQUADROPageChanging(tipo - 1);
}

void TWizardCSAForm::FormDestroy()
{
    TableDATI.close();
    TableQUADRO.close();
    TableVARIABILI.close();
    TableMODALITA.close();
    TableMODELLO.close();
    for (const char* nome : {"DATI", "QUADRO", "VARIABILI", "TMPMDL_01_MEM"})
        Elimina(QString::fromLatin1(nome));
}

bool EseguiWizardCSA(const QString& cartella, int modo, int idModello, bool daComputo, bool operePrivate)
{
    TWizardCSAForm form(QApplication::activeWindow());
    form.Cartella = cartella;
    form.Modo = modo;
    form.IdModello = idModello;
    form.DaComputo = daComputo;
    form.OperePrivate = operePrivate;
    form.Risultato = false;
    form.Debug = false;
    QString errore;
    if (!form.FormShow(&errore)) {
        MessaggioErrore(QStringLiteral("Impossibile avviare la composizione guidata: ") + errore);
        return false;
    }
    form.exec();
    return form.Risultato;
}

void CollegaWizardCSA() { InterfacceDocumento::EseguiWizardCSA = EseguiWizardCSA; }
