#include "CollegamentiForm.h"

#include "AlberoArchivio.h"
#include "ElencoVoci.h"
#include "MethodsGenerali.h"
#include "RoutineTabelle.h"
#include "ui/DbEdit.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");
const QString kTITOLO = QStringLiteral("TITOLO");
const QString kNORMA = QStringLiteral("NORMAMISURAZIONE");
const QString kMATERIALI = QStringLiteral("QUALITAMATERIALI");

} // namespace

TCollegamentiForm::TCollegamentiForm(QWidget* parent)
    : TArchivioForm(QStringLiteral("CollegamentiForm"), QStringLiteral("Archivio collegamenti"), parent)
{
    setFixedSize(900, 600);
    auto* colonna = new QVBoxLayout(this);
    AggiungiRicerca(colonna);
    auto* corpo = new QHBoxLayout;
    cxDBTreeListMODALITAESECUZIONE = new QTreeWidget(this);
    cxDBTreeListMODALITAESECUZIONE->setObjectName(QStringLiteral("cxDBTreeListMODALITAESECUZIONE"));
    corpo->addWidget(cxDBTreeListMODALITAESECUZIONE, 1);
    auto* destra = new QVBoxLayout;
    destra->addWidget(new QLabel(QStringLiteral(" Titolo:"), this));
    cxDBTextEditTITOLO = new ui::DbEdit(this);
    cxDBTextEditTITOLO->setObjectName(QStringLiteral("cxDBTextEditTITOLO"));
    cxDBTextEditTITOLO->setUpperCase(true);
    destra->addWidget(cxDBTextEditTITOLO);
    destra->addWidget(new QLabel(QStringLiteral(" Norma di misurazione e valutazione dei lavori:"), this));
    cxDBLookupComboBoxNORMA = new QComboBox(this);
    cxDBLookupComboBoxNORMA->setObjectName(QStringLiteral("cxDBLookupComboBoxNORMA"));
    cxDBLookupComboBoxNORMA->setEditable(false);
    cxDBLookupComboBoxNORMA->installEventFilter(this);
    destra->addWidget(cxDBLookupComboBoxNORMA);
    auto* gruppo = new QGroupBox(QStringLiteral(" Materiali associati alla lavorazione "), this);
    auto* colonnaGruppo = new QVBoxLayout(gruppo);
    cxMemoQUALITAMATERIALI = new QPlainTextEdit(gruppo);
    cxMemoQUALITAMATERIALI->setObjectName(QStringLiteral("cxMemoQUALITAMATERIALI"));
    cxMemoQUALITAMATERIALI->setReadOnly(true);
    cxMemoQUALITAMATERIALI->installEventFilter(this);
    colonnaGruppo->addWidget(cxMemoQUALITAMATERIALI, 1);
    auto* rigaModifica = new QHBoxLayout;
    rigaModifica->addStretch();
    rigaModifica->addWidget(new QLabel(QStringLiteral(" Modifica relazioni"), gruppo));
    cxButtonEditMODREL = new QToolButton(gruppo);
    cxButtonEditMODREL->setObjectName(QStringLiteral("cxButtonEditMODREL"));
    cxButtonEditMODREL->setText(QStringLiteral("..."));
    rigaModifica->addWidget(cxButtonEditMODREL);
    colonnaGruppo->addLayout(rigaModifica);
    destra->addWidget(gruppo, 1);
    corpo->addLayout(destra, 1);
    colonna->addLayout(corpo, 1);
    cxButtonCHIUDI = AggiungiChiudi(colonna, QStringLiteral("cxButtonCHIUDI"));

    if (!ApriArchivio(DBISAMTableMODALITAESECUZIONE, QStringLiteral("MODALITAESECUZIONE"))
        || !ApriArchivio(DBISAMTableNORMEMISURAZIONE, QStringLiteral("NORMEMISURAZIONE"), QStringLiteral("CodIndex"))
        || !ApriArchivio(DBISAMTableQUALITAMATERIALI, kMATERIALI, QStringLiteral("CodIndex")))
        return;
    m_pronto = true;
    DBISAMTableMODALITAESECUZIONE.first();
    for (DBISAMTableNORMEMISURAZIONE.first(); !DBISAMTableNORMEMISURAZIONE.eof(); DBISAMTableNORMEMISURAZIONE.next())
        cxDBLookupComboBoxNORMA->addItem(DBISAMTableNORMEMISURAZIONE.fieldByName(kTITOLO).asString(),
                                         DBISAMTableNORMEMISURAZIONE.fieldByName(kIDUNICO).asInteger());
    connect(cxDBLookupComboBoxNORMA, &QComboBox::activated, this, &TCollegamentiForm::ScegliNorma);

    MostraAlbero(cxDBTreeListMODALITAESECUZIONE, DBISAMTableMODALITAESECUZIONE);
    auto* menu = new QMenu(cxDBTreeListMODALITAESECUZIONE);
    menu->addAction(QStringLiteral("Modifica relazioni"), this, &TCollegamentiForm::Modificarelazioni1Click);
    CollegaMenuContestuale(cxDBTreeListMODALITAESECUZIONE, menu);
    connect(cxButtonEditMODREL, &QToolButton::clicked, this, &TCollegamentiForm::Modificarelazioni1Click);
    cxDBTextEditTITOLO->setField(&DBISAMTableMODALITAESECUZIONE, kTITOLO);
    DBISAMTableMODALITAESECUZIONE.afterScroll = [this](tables::Table&) { DBISAMTableMODALITAESECUZIONEAfterScroll(); };
    DBISAMTableMODALITAESECUZIONE.afterPost = [this](tables::Table&) { Albero->AggiornaTesto(); };
    DBISAMTableMODALITAESECUZIONEAfterScroll();
    CampiSecondoRiga();
    CollegaEventiControlli(this);
}

TCollegamentiForm::~TCollegamentiForm()
{
    DBISAMTableMODALITAESECUZIONE.afterScroll = nullptr;
    DBISAMTableMODALITAESECUZIONE.afterPost = nullptr;
    RegistraModifiche();
    PostaTabelle({&DBISAMTableMODALITAESECUZIONE, &DBISAMTableNORMEMISURAZIONE, &DBISAMTableQUALITAMATERIALI}, true);
}

bool TCollegamentiForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    // The materials are changed only through "Modifica relazioni".
    if (oggetto == cxMemoQUALITAMATERIALI && evento->type() == QEvent::FocusIn) {
        cxDBTreeListMODALITAESECUZIONE->setFocus();
        return false;
    }
    if (oggetto == cxDBLookupComboBoxNORMA && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        ScegliNorma(-1);
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TCollegamentiForm::DBISAMTableMODALITAESECUZIONEAfterScroll()
{
    const tables::Field& norma = DBISAMTableMODALITAESECUZIONE.fieldByName(kNORMA);
    cxDBLookupComboBoxNORMA->setCurrentIndex(norma.isNull() ? -1 : cxDBLookupComboBoxNORMA->findData(norma.asInteger()));
    cxMemoQUALITAMATERIALI->setPlainText(
        TitoliElenco(DBISAMTableQUALITAMATERIALI, DBISAMTableMODALITAESECUZIONE.fieldByName(kMATERIALI).asString()));
}

void TCollegamentiForm::ScegliNorma(int indice)
{
    if (!m_pronto || DBISAMTableMODALITAESECUZIONE.isEmpty())
        return;
    DBISAMTableMODALITAESECUZIONE.edit();
    if (indice < 0)
        DBISAMTableMODALITAESECUZIONE.fieldByName(kNORMA).clear();
    else
        DBISAMTableMODALITAESECUZIONE.fieldByName(kNORMA).setInteger(cxDBLookupComboBoxNORMA->itemData(indice).toInt());
    if (!DBISAMTableMODALITAESECUZIONE.post())
        DBISAMTableMODALITAESECUZIONE.cancel();
    DBISAMTableMODALITAESECUZIONEAfterScroll();
}

void TCollegamentiForm::Modificarelazioni1Click()
{
    if (!m_pronto)
        return;
    ScegliElenco(DBISAMTableMODALITAESECUZIONE, kMATERIALI, kMATERIALI);
    DBISAMTableMODALITAESECUZIONEAfterScroll();
}

void EseguiCollegamenti()
{
    TCollegamentiForm dialogo(ui::dialogParent());
    EseguiArchivio(dialogo, QStringLiteral("Impossibile aprire gli archivi dei componenti."));
}
