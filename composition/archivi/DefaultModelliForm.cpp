/*
 * Builds the dialog of the DEFAULTMODELLI rows: a tree of the rows and a read-only list of the
 * execution-mode titles each row preselects. The table's afterScroll hook refreshes that list from
 * the MODALITAESECUZIONE ids stored in the current row. A context-menu entry either opens the
 * row's named template through ModificaModelloBase or, for a row without one, edits its
 * preselection, then refreshes the list.
 */
#include "DefaultModelliForm.h"

#include "AlberoArchivio.h"
#include "ElencoVoci.h"
#include "MethodsGenerali.h"
#include "RoutineTabelle.h"
#include "ui/Dialogs.h"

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
    : TArchivioForm(QStringLiteral("DefaultModelliForm"), QStringLiteral("Modifca modelli di default"), parent)
{
    setFixedSize(820, 560);
    auto* colonna = new QVBoxLayout(this);
    AggiungiRicerca(colonna);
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
    cxButtonCHIUDI = AggiungiChiudi(colonna, QStringLiteral("cxButtonCHIUDI"));

    // Without the archive the rows are still shown, with nothing listed.
    if (!ApriArchivio(DBISAMTableMODALITAESECUZIONE, kMODALITA, QStringLiteral("CodIndex")))
        m_errore.clear();
    // Only DEFAULTMODELLI is required. Without it m_pronto stays false and neither the tree nor
    // the menu is built.
    if (!ApriArchivio(DBISAMTableDEFAULTMODELLI, QStringLiteral("DEFAULTMODELLI")))
        return;
    m_pronto = true;
    DBISAMTableDEFAULTMODELLI.first();
    MostraAlbero(cxDBTreeListCOMPONENTI, DBISAMTableDEFAULTMODELLI);
    auto* menu = new QMenu(cxDBTreeListCOMPONENTI);
    menu->addAction(QStringLiteral("Gestione modello selezionato"), this,
                    &TDefaultModelliForm::Gestionemodelloselezionato1Click);
    CollegaMenuContestuale(cxDBTreeListCOMPONENTI, menu);
    DBISAMTableDEFAULTMODELLI.afterScroll = [this](tables::Table&) { DBISAMTableDEFAULTMODELLIAfterScroll(); };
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
    // The list can never keep the focus: focus coming into it is sent back to the tree, so the
    // keys keep moving through the rows.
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
    // ModificaModelloBase is called only when it has been set. With no template name, the
    // preselection is picked through ScegliElenco instead. In both cases the list is read again
    // from the row.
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
    EseguiArchivio(dialogo, QStringLiteral("Impossibile aprire la tabella dei modelli di default."));
}
