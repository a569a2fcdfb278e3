#include "DefaultModelliForm.h"

#include "AlberoArchivio.h"
#include "ElencoVoci.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "RicercaVoce.h"
#include "RoutineTabelle.h"
#include "Settaggi.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kMODALITA = QStringLiteral("MODALITAESECUZIONE");

} // namespace

TDefaultModelliForm::TDefaultModelliForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DefaultModelliForm"));
    setWindowTitle(QStringLiteral("Modifca modelli di default"));
    setFixedSize(820, 560);
    auto* colonna = new QVBoxLayout(this);
    Ricerca = new TRicercaVoce(this);
    colonna->addWidget(Ricerca);
    auto* corpo = new QHBoxLayout;
    cxDBTreeListCOMPONENTI = new QTreeWidget(this);
    cxDBTreeListCOMPONENTI->setObjectName(QStringLiteral("cxDBTreeListCOMPONENTI"));
    corpo->addWidget(cxDBTreeListCOMPONENTI, 1);
    cxMemoQUALITAMATERIALI = new QPlainTextEdit(this);
    cxMemoQUALITAMATERIALI->setObjectName(QStringLiteral("cxMemoQUALITAMATERIALI"));
    cxMemoQUALITAMATERIALI->setReadOnly(true);
    cxMemoQUALITAMATERIALI->installEventFilter(this);
    corpo->addWidget(cxMemoQUALITAMATERIALI, 1);
    colonna->addLayout(corpo, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setAutoDefault(false);
    pulsanti->addWidget(cxButtonCHIUDI);
    colonna->addLayout(pulsanti);
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::reject);

    const QString cartella = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    DBISAMTableMODALITAESECUZIONE.setDatabaseName(cartella);
    DBISAMTableMODALITAESECUZIONE.setTableName(kMODALITA);
    DBISAMTableMODALITAESECUZIONE.setIndexName(QStringLiteral("CodIndex"));
    DBISAMTableDEFAULTMODELLI.setDatabaseName(cartella);
    DBISAMTableDEFAULTMODELLI.setTableName(QStringLiteral("DEFAULTMODELLI"));
    // Without the archive the rows are still shown, with nothing listed.
    DBISAMTableMODALITAESECUZIONE.open();
    if (!DBISAMTableDEFAULTMODELLI.open(&m_errore))
        return;
    m_pronto = true;
    DBISAMTableDEFAULTMODELLI.first();
    Albero = new AlberoArchivio(cxDBTreeListCOMPONENTI, DBISAMTableDEFAULTMODELLI);
    Albero->Riempi();
    auto* menu = new QMenu(cxDBTreeListCOMPONENTI);
    menu->addAction(QStringLiteral("Gestione modello selezionato"), this,
                    &TDefaultModelliForm::Gestionemodelloselezionato1Click);
    cxDBTreeListCOMPONENTI->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxDBTreeListCOMPONENTI, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) {
        menu->popup(cxDBTreeListCOMPONENTI->viewport()->mapToGlobal(p));
    });
    DBISAMTableDEFAULTMODELLI.afterScroll = [this](tables::Table&) { DBISAMTableDEFAULTMODELLIAfterScroll(); };
    Ricerca->setTabella(&DBISAMTableDEFAULTMODELLI);
    Ricerca->spostata = [this] { Albero->Segui(); };
    DBISAMTableDEFAULTMODELLIAfterScroll();
    CollegaEventiControlli(this);
}

TDefaultModelliForm::~TDefaultModelliForm()
{
    DBISAMTableDEFAULTMODELLI.afterScroll = nullptr;
    PostaTabelle({&DBISAMTableMODALITAESECUZIONE, &DBISAMTableDEFAULTMODELLI}, true);
}

bool TDefaultModelliForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == cxMemoQUALITAMATERIALI && evento->type() == QEvent::FocusIn)
        cxDBTreeListCOMPONENTI->setFocus();
    return QDialog::eventFilter(oggetto, evento);
}

void TDefaultModelliForm::DBISAMTableDEFAULTMODELLIAfterScroll()
{
    cxMemoQUALITAMATERIALI->setPlainText(
        TitoliElenco(DBISAMTableMODALITAESECUZIONE, DBISAMTableDEFAULTMODELLI.fieldByName(kMODALITA).asString()));
}

void TDefaultModelliForm::Gestionemodelloselezionato1Click()
{
    if (!m_pronto || DBISAMTableDEFAULTMODELLI.isEmpty())
        return;
    const QString modello = DBISAMTableDEFAULTMODELLI.fieldByName(QStringLiteral("NOMEMODELLO")).asString();
    if (!modello.isEmpty()) {
        if (ModificaModelloBase)
            ModificaModelloBase(modello, 1);
    } else {
        ScegliElenco(DBISAMTableDEFAULTMODELLI, kMODALITA, kMODALITA);
    }
    DBISAMTableDEFAULTMODELLIAfterScroll();
}

void EseguiDefaultModelli()
{
    TDefaultModelliForm dialogo(ui::dialogParent());
    if (!dialogo.Pronto()) {
        MessaggioErrore(QStringLiteral("Impossibile aprire la tabella dei modelli di default.\r\n") + dialogo.Errore());
        return;
    }
    dialogo.exec();
}
