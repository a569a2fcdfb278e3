#include "CollegaCSAForm.h"

#include "archivi/CollegaLavorazioniForm.h"
#include "common/CursoreAttesa.h"
#include "common/Messaggi.h"
#include "common/MethodsGenerali.h"
#include "common/Pulsante.h"
#include "common/Settaggi.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCodiceTariffa = QStringLiteral("CODICETARIFFA");

ui::GridColumn ColonnaSolaLettura(const char* campo)
{
    ui::GridColumn c;
    c.field = QLatin1String(campo);
    c.readOnly = true;
    return c;
}

ui::DbGrid* GrigliaSenzaIntestazione(ui::TableModel* modello, const char* nome, QWidget* parent)
{
    auto* griglia = new ui::DbGrid(parent);
    griglia->setObjectName(QLatin1String(nome));
    griglia->setTableModel(modello);
    griglia->horizontalHeader()->hide();
    griglia->verticalHeader()->hide();
    griglia->horizontalHeader()->setStretchLastSection(true);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    return griglia;
}

// The price list of that name in the sibling product's data folder.
QString FileListino(const QString& nome)
{
    return QDir(Settaggi::ListiniDataPath).filePath(nome + QStringLiteral(".QNP"));
}

QGroupBox* Gruppo(const QString& titolo, QWidget* contenuto, QWidget* parent)
{
    auto* gruppo = new QGroupBox(titolo, parent);
    auto* layout = new QVBoxLayout(gruppo);
    layout->addWidget(contenuto);
    return gruppo;
}

} // namespace

TCollegaCSAForm::TCollegaCSAForm(QWidget* parent)
    : TArchivioForm(QStringLiteral("CollegaCSAForm"), QString(), parent) // titled by FormShow
    , SelezionaLavorazioni([](QString& titoli, QString& ids, QList<QPair<int, QString>>* coppie) {
        EseguiCollegaLavorazioni(titoli, ids, coppie);
    })
{
    CreaControlli();
    FormShow();
}

TCollegaCSAForm::~TCollegaCSAForm()
{
    ChiudiListino();
    // The views and their models watch the tables, which go before the children do.
    delete cxGridVOCI;
    delete cxGridLAVORAZIONI;
    delete m_modelloVoci;
    delete m_modelloCollegamenti;
}

void TCollegaCSAForm::CreaControlli()
{
    auto* layout = new QVBoxLayout(this);
    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral(" Listino prezzi Orvilo:"), this));
    cxComboBoxLP = new QComboBox(this);
    cxComboBoxLP->setObjectName(QStringLiteral("cxComboBoxLP"));
    cxComboBoxLP->setMinimumWidth(300);
    riga->addWidget(cxComboBoxLP, 1);
    riga->addWidget(new QLabel(QStringLiteral(" Ricerca per codice:"), this));
    cxTextEditRICERCA = new QLineEdit(this);
    cxTextEditRICERCA->setObjectName(QStringLiteral("cxTextEditRICERCA"));
    riga->addWidget(cxTextEditRICERCA);
    layout->addLayout(riga);

    m_modelloVoci = new ui::TableModel(&Listino.voci,
                                       {ColonnaSolaLettura("CODICETARIFFA"), ColonnaSolaLettura("DESCRIZIONEBREVE")}, this);
    cxGridVOCI = GrigliaSenzaIntestazione(m_modelloVoci, "cxGridVOCI", this);
    cxGridVOCI->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridVOCI->setEmptyText(QString()); // nothing is ever appended here
    cxGridVOCI->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    cxGridVOCI->setColumnWidth(0, 130);
    layout->addWidget(Gruppo(QStringLiteral("Elenco voci del listino prezzi"), cxGridVOCI, this), 3);

    cxMemoDESCRIZIONEESTESA = new QPlainTextEdit(this);
    cxMemoDESCRIZIONEESTESA->setObjectName(QStringLiteral("cxMemoDESCRIZIONEESTESA"));
    cxMemoDESCRIZIONEESTESA->setReadOnly(true);
    layout->addWidget(Gruppo(QStringLiteral("Descrizione estesa della voce selezionata"), cxMemoDESCRIZIONEESTESA, this),
                      2);

    m_modelloCollegamenti =
        new ui::TableModel(&DBISAMTableCOLLEGAMENTI, {ColonnaSolaLettura("DESCRIZIONELAVORAZIONE")}, this);
    cxGridLAVORAZIONI = GrigliaSenzaIntestazione(m_modelloCollegamenti, "cxGridLAVORAZIONI", this);
    cxGridLAVORAZIONI->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridLAVORAZIONI->setWordWrap(true);
    cxGridLAVORAZIONI->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxGridLAVORAZIONI->setEmptyText(QStringLiteral("Nessuna lavorazione associata alla voce selezionata"));
    InserisciElementi1 = new QAction(QStringLiteral("Inserisci Elementi"), cxGridLAVORAZIONI);
    InserisciElementi1->setObjectName(QStringLiteral("InserisciElementi1"));
    InserisciElementi1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EliminaElementi1 = new QAction(QStringLiteral("Elimina Elementi"), cxGridLAVORAZIONI);
    EliminaElementi1->setObjectName(QStringLiteral("EliminaElementi1"));
    EliminaElementi1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    cxGridLAVORAZIONI->addActions({InserisciElementi1, EliminaElementi1});
    cxGridLAVORAZIONI->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(
        Gruppo(QStringLiteral("Lavorazioni associate alla voce selezionata"), cxGridLAVORAZIONI, this), 2);

    cxButtonIINSERISCI = Pulsante(QStringLiteral("Inserisci"), QStringLiteral("cxButtonIINSERISCI"), this);
    cxButtonIINSERISCI->setEnabled(false);
    cxButtonChiudi = AggiungiChiudi(layout, QStringLiteral("cxButtonChiudi"), {cxButtonIINSERISCI}); // Esc as well

    connect(cxComboBoxLP, &QComboBox::currentIndexChanged, this,
            &TCollegaCSAForm::cxComboBoxLPPropertiesEditValueChanged);
    connect(cxTextEditRICERCA, &QLineEdit::textChanged, this, &TCollegaCSAForm::cxTextEditRICERCAPropertiesChange);
    connect(cxButtonIINSERISCI, &QPushButton::clicked, this, &TCollegaCSAForm::cxButtonIINSERISCIClick);
    connect(InserisciElementi1, &QAction::triggered, this, &TCollegaCSAForm::cxButtonIINSERISCIClick);
    connect(EliminaElementi1, &QAction::triggered, this, &TCollegaCSAForm::EliminaElementi1Click);
    Listino.voci.afterScroll = [this](tables::Table&) { VoceCorrente(); };
    resize(780, 620);
    setFixedSize(size());
}

void TCollegaCSAForm::FormShow()
{
    CollegaEventiControlli(this);
    const QString cartella = CartellaCollegamentiListini();
    if (!QDir().mkpath(cartella)) {
        m_errore = QStringLiteral("Impossibile creare la cartella dei collegamenti %1.").arg(QDir::toNativeSeparators(cartella));
        return;
    }
    setWindowTitle(TitoloCollegaCSA(Settaggi::ListiniVersione));
    {
        const QSignalBlocker blocco(cxComboBoxLP);
        cxComboBoxLP->addItems(ElencaListini(Settaggi::ListiniDataPath));
        cxComboBoxLP->setCurrentIndex(-1); // nothing chosen yet
    }
    VoceCorrente();
    m_pronto = true;
}

void TCollegaCSAForm::cxComboBoxLPPropertiesEditValueChanged()
{
    const QString nome = cxComboBoxLP->currentText();
    if (nome.isEmpty())
        return;
    ChiudiListino();
    const QString tabella = TrovaTabellaCollegamenti(CartellaCollegamentiListini(), nome);
    if (!tabella.isEmpty()) {
        ApriListino(nome, tabella);
        return;
    }
    if (ConfermaSiNo(QStringLiteral("La tabella dei collegamenti per il listino prezzi \"%1\" non esiste. "
                                    "Si desidera crearla?")
                         .arg(nome),
                     QStringLiteral("NO")))
        CreaEApriListino(nome);
}

bool TCollegaCSAForm::ApriListino(const QString& nome, const QString& tabella)
{
    QString errore;
    // Opened already when its links table was just made for it.
    bool ok = Listino.aperto() || Listino.apri(FileListino(nome), &errore);
    if (ok) {
        DBISAMTableCOLLEGAMENTI.setDatabaseName(CartellaCollegamentiListini());
        DBISAMTableCOLLEGAMENTI.setTableName(tabella);
        ok = DBISAMTableCOLLEGAMENTI.open(&errore);
        if (!ok)
            errore = QStringLiteral("Impossibile aprire la tabella dei collegamenti %1: %2").arg(tabella, errore);
    }
    if (!ok) {
        ChiudiListino();
        MessaggioErrore(errore);
        return false;
    }
    VoceCorrente();
    cxButtonIINSERISCI->setEnabled(true);
    return true;
}

bool TCollegaCSAForm::CreaEApriListino(const QString& nome)
{
    CursoreAttesa attesa;
    QString errore;
    if (!NomeListinoValido(nome)) {
        MessaggioErrore(QStringLiteral("Il nome del listino prezzi \"%1\" non può dare nome a una tabella dei collegamenti.")
                            .arg(nome));
        return false;
    }
    if (!Listino.apri(FileListino(nome), &errore)) {
        MessaggioErrore(errore);
        return false;
    }
    const int larghezza = LarghezzaCodiceVoce(Listino.voci);
    if (!CreaTabellaCollegamenti(CartellaCollegamentiListini(), nome, larghezza, &errore)) {
        Listino.chiudi();
        MessaggioErrore(QStringLiteral("Impossibile creare la tabella dei collegamenti %1: %2").arg(nome, errore));
        return false;
    }
    return ApriListino(nome, nome);
}

void TCollegaCSAForm::ChiudiListino()
{
    cxButtonIINSERISCI->setEnabled(false);
    DBISAMTableCOLLEGAMENTI.close();
    Listino.chiudi();
    VoceCorrente();
}

void TCollegaCSAForm::VoceCorrente()
{
    const bool voce = Listino.aperto() && !Listino.voci.isEmpty();
    cxMemoDESCRIZIONEESTESA->setPlainText(
        voce ? Listino.voci.fieldByName(QStringLiteral("DESCRIZIONEESTESA")).asString() : QString());
    if (DBISAMTableCOLLEGAMENTI.isOpen()) {
        // An empty price list shows the links of no item.
        const QString codice = voce ? Listino.voci.fieldByName(kCodiceTariffa).asString() : QString();
        DBISAMTableCOLLEGAMENTI.setRange({codice}, {codice});
        DBISAMTableCOLLEGAMENTI.first();
    }
}

void TCollegaCSAForm::cxTextEditRICERCAPropertiesChange()
{
    if (!Listino.aperto() || Listino.voci.isEmpty())
        return;
    const QString testo = cxTextEditRICERCA->text();
    if (testo.isEmpty())
        Listino.voci.first();
    else
        Listino.voci.locate({kCodiceTariffa}, {testo}, tables::LocateCaseInsensitive | tables::LocatePartialKey);
}

void TCollegaCSAForm::cxButtonIINSERISCIClick()
{
    if (!TabelleAperte())
        return;
    QString titoli;
    QString ids;
    QList<QPair<int, QString>> coppie;
    SelezionaLavorazioni(titoli, ids, &coppie);
    if (coppie.isEmpty() || Listino.voci.isEmpty())
        return;
    QString errore;
    bool ok = true;
    {
        const ControlliSospesi voci(Listino.voci);
        const ControlliSospesi collegamenti(DBISAMTableCOLLEGAMENTI);
        QStringList codici;
        const int colonna = Listino.voci.definition().fieldIndex(kCodiceTariffa);
        for (int riga : cxGridVOCI->selectedRows())
            codici << Listino.voci.peekValue(riga, colonna).toString();
        ok = InserisciCollegamenti(DBISAMTableCOLLEGAMENTI, codici, coppie, &errore);
    }
    DBISAMTableCOLLEGAMENTI.first();
    cxGridLAVORAZIONI->setFocus();
    if (!ok)
        MessaggioErrore(errore);
}

void TCollegaCSAForm::EliminaElementi1Click()
{
    if (!TabelleAperte() || DBISAMTableCOLLEGAMENTI.isEmpty())
        return;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare l'elemento selezionato?"), QStringLiteral("CANCEL")))
        return;
    QString errore;
    if (!DBISAMTableCOLLEGAMENTI.deleteRecord(&errore))
        MessaggioErrore(QStringLiteral("Impossibile eliminare il collegamento: %1").arg(errore));
}

void EseguiCollegaCSA()
{
    TCollegaCSAForm dialogo(ui::dialogParent());
    EseguiArchivio(dialogo);
}
