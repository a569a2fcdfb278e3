/*
 * Fills a given menu with items that each carry a keyword between dollar signs, shown as tool and
 * status tip and handed to the caller's insert function on a click. Two items come first, then one
 * sub-menu for each of the two data tables, then twenty numbered free fields. The last sub-menu,
 * "Variabili libere", is added empty and returned for the caller to fill.
 */
#include "MenuVariabili.h"

#include <QAction>
#include <QMenu>

namespace {

// One menu item: its caption and the keyword it inserts.
struct Voce {
    const char* caption; // UTF-8
    const char* chiave;
};

const Voce DatiGenerali[] = {
    {"Comune", "$COMUNE$"},
    {"Provincia", "$PROVINCIA$"},
    {"Codice identificativo di gara (CIG)", "$CIG$"},
    {"Codice unico di progetto (CUP)", "$CUP$"},
    {"Oggetto dell'opera", "$OGGETTO$"},
    {"Committente", "$COMMITTENTE$"},
    {"Data di inizio lavori", "$DATA-INIZIO-LAVORI$"},
    {"Numero di giorni previsti", "$NUMERO-GIORNI-ULTIMAZIONE$"},
    {"Numero di giorni previsti in lettere", "$NUMERO-GIORNI-ULTIMAZIONE-LETTERE$"},
    {"Penale giornaliera", "$PENALE-GIORNALIERA$"},
    {"Penale giornaliera in lettere", "$PENALE-GIORNALIERA-LETTERE$"},
    {"Elenco delle opere", "$ELENCO-OPERE$"},
    {"Elenco tavole di progetto", "$ELENCO-TAVOLE-PROGETTO$"},
    {"Note", "$NOTE$"},
};

const Voce DatiEconomici[] = {
    {"Importo complessivo lavori", "$IMPORTO-LORDO-LAVORI$"},
    {"Importo complessivo lavori in lettere", "$IMPORTO-LORDO-LAVORI-LETTERE$"},
    {"Importo lavori a misura", "$IMPORTO-LAVORI-MISURA$"},
    {"Importo lavori a corpo", "$IMPORTO-LAVORI-CORPO$"},
    {"Importo oneri sicurezza indiretti non soggetti a ribasso", "$IMPORTO-ONERI-SICUREZZA$"},
    {"Importo lavori al netto degli oneri della sicurezza", "$IMPORTO-ALNETTO-ONERISIC$"},
    {"Importo lavori al netto degli oneri della sicurezza in lettere", "$IMPORTO-ALNETTO-ONERISIC-LETTERE$"},
    {"Importo lavori al netto della manodopera", "$IMPORTO-ALNETTO-MANODOPERA$"},
    {"Importo lavori al netto della manodopera in lettere", "$IMPORTO-ALNETTO-MANODOPERA-LETTERE$"},
    {"Somme a disposizione", "$SOMMA-AMMINISTRAZIONE$"},
    {"Incidenza penale giornaliera su importo dei lavori (per mille)", "$PENALE-GIORNALIERA-PERMILLE$"},
};

} // namespace

QMenu* CreaMenuVariabili(QMenu* variabili, const std::function<void(const QString& chiave)>& inserisci)
{
    const auto voce = [&inserisci](QMenu* menu, const QString& caption, const QString& chiave) {
        QAction* a = menu->addAction(caption);
        a->setToolTip(chiave);
        a->setStatusTip(chiave);
        // The slot holds its own copies of inserisci and of the keyword, so it keeps working after
        // this function returns; the connection ends when menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu, [inserisci, chiave] { inserisci(chiave); });
    };
    voce(variabili, QStringLiteral("Titolo argomento"), QStringLiteral("$ARGOMENTO.TITOLO$"));
    voce(variabili, QStringLiteral("Numero argomento"), QStringLiteral("$ARGOMENTO.NUMERO$"));
    QMenu* generali = variabili->addMenu(QStringLiteral("Dati generali"));
    for (const Voce& v : DatiGenerali)
        voce(generali, QString::fromUtf8(v.caption), QString::fromLatin1(v.chiave));
    QMenu* economici = variabili->addMenu(QStringLiteral("Dati economici"));
    for (const Voce& v : DatiEconomici)
        voce(economici, QString::fromUtf8(v.caption), QString::fromLatin1(v.chiave));
    QMenu* liberi = variabili->addMenu(QStringLiteral("Campi liberi"));
    for (int i = 1; i <= 20; ++i)
        voce(liberi, QStringLiteral("Campo Libero %1").arg(i), QStringLiteral("$TESTO%1$").arg(i));
    // Added last, so it sits at the bottom of the menu.
    return variabili->addMenu(QStringLiteral("Variabili libere"));
}
