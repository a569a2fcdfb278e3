#include "ControlliComposizione.h"

#include "InterfacceDocumento.h"
#include "Messaggi.h"
#include "ModificaDatiMancantiForm.h"
#include "PraticaForm.h"
#include "ProgressDomande.h"
#include "RoutineTesto.h"
#include "TestoArticolo.h"
#include "richtext/TextControl.h"
#include "tables/Database.h"
#include "DatiMancanti.h"
#include "VerificaDomande.h"

#include <QTreeWidget>

void RicaricaArticolo(TPraticaForm& pratica)
{
    tables::Table& indice = pratica.TableINDICE;
    indice.refresh();
    const int id = pratica.ArticoloCorrente();
    if (id == 0 || !indice.locate({QStringLiteral("IDUNICO")}, {id}))
        return;
    richtext::TextControlModel& tx = pratica.TXTextControl1();
    const QByteArray testo = indice.fieldByName(QStringLiteral("TESTO")).asBytes();
    CaricaTestoArticolo(tx, testo);
    tx.setSelStart(0);
    if (auto* controllo = qobject_cast<richtext::TTXTextControl*>(pratica.vistaTesto()))
        controllo->refresh();
}

bool ControllaDatiMancanti(TPraticaForm& pratica)
{
    tables::Table& dati = pratica.TableDATI;
    if (!dati.fieldByName(QStringLiteral("CHECKDATIMANCANTI")).asBoolean())
        return true;
    if (EseguiVerificaDatiMancanti(pratica.CartellaDocumento())) {
        if (ConfermaSiNo(QStringLiteral("La funzione di verifica non ha riscontrato la presenza di #DATI-MANCANTI#. "
                                        "Si desidera disabilitare il controllo per il documento corrente?"),
                         QStringLiteral("NO"))) {
            dati.edit();
            dati.fieldByName(QStringLiteral("CHECKDATIMANCANTI")).setBoolean(false);
            dati.post();
        }
        return true;
    }
    if (!EseguiModificaDatiMancanti(pratica.CartellaDocumento()))
        return false;
    // The texts written back are changes of the document.
    RicaricaArticolo(pratica);
    pratica.ImpostaModificato(true);
    return true;
}

void ControllaDomande(TPraticaForm& pratica, const EspansioneDomande& espandi)
{
    tables::Table& dati = pratica.TableDATI;
    if (!dati.fieldByName(QStringLiteral("CHECKDOMANDE")).asBoolean())
        return;
    if (tables::tableExists(pratica.CartellaDocumento(), QStringLiteral("DOMANDE"))) {
        EseguiVerificaDomande(pratica.CartellaDocumento(), espandi);
        RicaricaArticolo(pratica);
    }
    tables::Table& domande = pratica.TableDOMANDE;
    if (domande.isOpen()) {
        domande.refresh();
        if (!domande.isEmpty())
            return;
    }
    dati.edit();
    dati.fieldByName(QStringLiteral("CHECKDOMANDE")).setBoolean(false);
    dati.post();
    if (auto* nav = pratica.findChild<QTreeWidget*>(QStringLiteral("dxNavBar1")))
        if (QTreeWidgetItem* link =
                nav->findItems(QStringLiteral("Altri dati (parte prima)"), Qt::MatchExactly | Qt::MatchRecursive).value(0))
            link->setHidden(true);
}

void CollegaControlli(const EspansioneDomande& espandi)
{
    InterfacceDocumento::ControllaDatiMancanti = [](TPraticaForm& p) { return ::ControllaDatiMancanti(p); };
    InterfacceDocumento::ControllaDomande = [espandi](TPraticaForm& p) { ::ControllaDomande(p, espandi); };
    InterfacceDocumento::EseguiProgressDomande = [](const QString& cartella) { ::EseguiProgressDomande(cartella); };
}
