#include "TabellaDomandeForm.h"

#include "AlberoArchivio.h"
#include "Domande.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "Pulsante.h"
#include "RoutineTabelle.h"
#include "VramtEditorForm.h"
#include "ui/DbEdit.h"
#include "ui/DbMemo.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");

} // namespace

TTabellaDomandeForm::TTabellaDomandeForm(QWidget* parent)
    : TArchivioForm(QStringLiteral("TabellaDomandeForm"), QStringLiteral("Tabella Domande"), parent)
{
    setFixedSize(1100, 700);
    auto* colonna = new QVBoxLayout(this);
    auto* corpo = new QHBoxLayout;
    auto* elenco = new QGroupBox(QStringLiteral("Elenco domande"), this);
    auto* colonnaElenco = new QVBoxLayout(elenco);
    cxDBTreeList1 = new QTreeWidget(elenco);
    cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
    colonnaElenco->addWidget(cxDBTreeList1);
    corpo->addWidget(elenco, 1);
    auto* destra = new QVBoxLayout;
    auto* gruppoDomanda = new QGroupBox(QStringLiteral("Testo domanda"), this);
    auto* colonnaDomanda = new QVBoxLayout(gruppoDomanda);
    cxDBMemoDOMANDA = new ui::DbMemo(gruppoDomanda);
    cxDBMemoDOMANDA->setObjectName(QStringLiteral("cxDBMemoDOMANDA"));
    colonnaDomanda->addWidget(cxDBMemoDOMANDA);
    destra->addWidget(gruppoDomanda);
    auto* dati = new QGroupBox(QStringLiteral("Dati della domanda e risposte"), this);
    auto* griglia = new QGridLayout(dati);
    griglia->addWidget(new QLabel(QStringLiteral(" Codice:"), dati), 0, 0);
    cxTextEditCODICE = new QLineEdit(dati);
    cxTextEditCODICE->setObjectName(QStringLiteral("cxTextEditCODICE"));
    cxTextEditCODICE->setReadOnly(true);
    griglia->addWidget(cxTextEditCODICE, 0, 1, 1, 2);
    for (int k = 0; k < 3; ++k) {
        griglia->addWidget(new QLabel(QString::number(k + 1), dati), 1 + 2 * k, 0);
        Risposte[k] = new ui::DbEdit(dati);
        Risposte[k]->setObjectName(QStringLiteral("cxDBTextEditRISPOSTA%1").arg(k + 1));
        griglia->addWidget(Risposte[k], 1 + 2 * k, 1);
        SpeedButtons[k] = Pulsante(QStringLiteral("..."), QStringLiteral("SpeedButton%1").arg(k + 1), dati);
        griglia->addWidget(SpeedButtons[k], 1 + 2 * k, 2);
        Testi[k] = new ui::DbMemo(dati);
        Testi[k]->setObjectName(QStringLiteral("cxDBMemoTESTO%1").arg(k + 1));
        griglia->addWidget(Testi[k], 2 + 2 * k, 1, 1, 2);
        connect(SpeedButtons[k], &QPushButton::clicked, this, [this, k] { SpeedButton1Click(k + 1); });
    }
    const auto campo = [&](int riga, const QString& etichetta, const QString& nome) {
        griglia->addWidget(new QLabel(etichetta, dati), riga, 0);
        auto* e = new ui::DbEdit(dati);
        e->setObjectName(nome);
        griglia->addWidget(e, riga, 1, 1, 2);
        return e;
    };
    cxDBTextEditCOMEDOMANDA = campo(7, QStringLiteral(" Come domanda:"), QStringLiteral("cxDBTextEditCOMEDOMANDA"));
    cxDBTextEditCONTENUTAIN = campo(8, QStringLiteral(" Contenuta in:"), QStringLiteral("cxDBTextEditCONTENUTAIN"));
    cxDBTextEditRISPOSTA = campo(9, QStringLiteral(" Risposta default:"), QStringLiteral("cxDBTextEditRISPOSTA"));
    destra->addWidget(dati, 1);
    corpo->addLayout(destra, 1);
    colonna->addLayout(corpo, 1);
    ButtonCHIUDI = AggiungiChiudi(colonna, QStringLiteral("ButtonCHIUDI"));

    if (!ApriArchivio(DBISAMTableDOMANDE, QStringLiteral("DOMANDE"), Domande::kTreeIndex))
        return;
    m_pronto = true;
    Domande::RiscriviEtichette(DBISAMTableDOMANDE);

    cxDBMemoDOMANDA->setField(&DBISAMTableDOMANDE, QStringLiteral("DOMANDA"));
    for (int k = 0; k < 3; ++k) {
        Risposte[k]->setField(&DBISAMTableDOMANDE, QStringLiteral("RISPOSTA%1").arg(k + 1));
        Testi[k]->setField(&DBISAMTableDOMANDE, QStringLiteral("TESTO%1").arg(k + 1));
    }
    cxDBTextEditCOMEDOMANDA->setField(&DBISAMTableDOMANDE, QStringLiteral("COMEDOMANDA"));
    cxDBTextEditCONTENUTAIN->setField(&DBISAMTableDOMANDE, QStringLiteral("CONTENUTAIN"));
    cxDBTextEditRISPOSTA->setField(&DBISAMTableDOMANDE, QStringLiteral("RISPOSTA"));

    MostraAlbero(cxDBTreeList1, DBISAMTableDOMANDE, QIcon(), QStringLiteral("ALBERO"));
    Albero->spostata = [this] { cxDBTree1FocusedNodeChanged(); };
    cxDBTree1FocusedNodeChanged();
    CampiSecondoRiga();

    auto* menu = new QMenu(cxDBTreeList1);
    menu->addAction(QStringLiteral("Appendi"), this, &TTabellaDomandeForm::Appendi1Click);
    menu->addAction(QStringLiteral("Elimina"), this, &TTabellaDomandeForm::Elimina1Click);
    menu->addAction(QStringLiteral("Duplica"), this, &TTabellaDomandeForm::MenuItemDUPLICAClick);
    menu->addAction(QStringLiteral("Modifica numero"), this, &TTabellaDomandeForm::MenuItemMODIFICANUMEROClick);
    CollegaMenuContestuale(cxDBTreeList1, menu);
    // Enter stays a line break in the memos.
    CollegaEventiControlli(this, {cxDBMemoDOMANDA, Testi[0], Testi[1], Testi[2]});
}

TTabellaDomandeForm::~TTabellaDomandeForm()
{
    // A change still being typed is kept, as the other archive dialogs keep theirs.
    RegistraModifiche();
    PostaTabelle({&DBISAMTableDOMANDE}, true);
}

void TTabellaDomandeForm::cxDBTree1FocusedNodeChanged()
{
    cxTextEditCODICE->setText(DBISAMTableDOMANDE.isEmpty()
                                  ? QString()
                                  : Domande::Codice(DBISAMTableDOMANDE.fieldByName(kIDUNICO).asInteger()));
}

void TTabellaDomandeForm::Aggiorna()
{
    Albero->Riempi();
    cxDBTree1FocusedNodeChanged();
    CampiSecondoRiga();
}

void TTabellaDomandeForm::Appendi1Click()
{
    RegistraModifiche();
    QString errore;
    if (!Domande::Appendi(DBISAMTableDOMANDE, &errore))
        MessaggioErrore(errore);
    Aggiorna();
}

void TTabellaDomandeForm::Elimina1Click()
{
    if (DBISAMTableDOMANDE.isEmpty()
        || !ConfermaOkAnnulla(QStringLiteral("Eliminare la domanda selezionata?"), QStringLiteral("CANCEL")))
        return;
    DBISAMTableDOMANDE.cancel();
    DBISAMTableDOMANDE.deleteRecord();
    Aggiorna();
}

void TTabellaDomandeForm::MenuItemDUPLICAClick()
{
    if (DBISAMTableDOMANDE.isEmpty() || !ConfermaSiNo(QStringLiteral("Duplicare la domanda selezionata?"), QStringLiteral("NO")))
        return;
    RegistraModifiche();
    QString errore;
    if (!Domande::Duplica(DBISAMTableDOMANDE, &errore))
        MessaggioErrore(errore);
    Aggiorna();
}

void TTabellaDomandeForm::MenuItemMODIFICANUMEROClick()
{
    if (DBISAMTableDOMANDE.isEmpty())
        return;
    RegistraModifiche();
    QString numero = QString::number(DBISAMTableDOMANDE.fieldByName(kIDUNICO).asInteger());
    if (!ui::dialogs().inputText(QStringLiteral("Modifica numero"), QStringLiteral("Numero:"), numero))
        return;
    QString motivo;
    if (!Domande::CambiaNumero(DBISAMTableDOMANDE, numero, &motivo))
        MessaggioSegnalazione(motivo);
    Aggiorna();
}

void TTabellaDomandeForm::SpeedButton1Click(int risposta)
{
    if (DBISAMTableDOMANDE.isEmpty() || risposta < 1 || risposta > 3)
        return;
    RegistraModifiche();
    const QString campo = QStringLiteral("TESTO%1").arg(risposta);
    const QString prima = DBISAMTableDOMANDE.fieldByName(campo).asString();
    QString testo;
    EseguiVramtEditor(DBISAMTableDOMANDE.fieldByName(QStringLiteral("RISPOSTA%1").arg(risposta)).asString(), prima,
                      true, testo);
    if (testo == prima)
        return;
    DBISAMTableDOMANDE.edit();
    DBISAMTableDOMANDE.fieldByName(campo).setString(testo);
    if (!DBISAMTableDOMANDE.post())
        DBISAMTableDOMANDE.cancel();
    Testi[risposta - 1]->refresh();
}

void EseguiTabellaDomande()
{
    TTabellaDomandeForm dialogo(ui::dialogParent());
    EseguiArchivio(dialogo, QStringLiteral("Impossibile aprire la tabella delle domande."));
}
