#pragma once
// Which commands of the main window are enabled, from the active document
// window and the page it shows. Kept apart from the window so that it can be
// checked case by case.

#include "DocumentoAttivo.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct ContestoAzioni {
    bool documentiAperti = false;  // at least one document window exists
    bool figlioDocumento = false;  // the active MDI child is a document window
    int pagina = 0;                // 0 data pages, 1 article structure
    int paginaDati = 0;            // 0 general, 1 economic, 2 free fields, 3 variables, 4 questions
    DocumentoAttivo::Controllo controllo = DocumentoAttivo::Controllo::Altro;
};

struct StatoAzioni {
    bool cambia = false;            // false: leave every action as it is
    QHash<QString, bool> abilitate; // by the object name of the action or menu
    bool barraVisibile = false;     // the text control's button bar
    bool cambiaBarraAbilitata = false;
    bool barraAbilitata = false;
};

StatoAzioni CalcolaStatoAzioni(const ContestoAzioni& contesto);

// Actions that share one key, in list order: the key belongs to the first of
// them that is enabled (the first one when none is), so it is never ambiguous.
struct ScorciatoiaCondivisa {
    QString tasti;
    QStringList azioni;
};
QList<ScorciatoiaCondivisa> ScorciatoieCondivise();
QString TitolareScorciatoia(const ScorciatoiaCondivisa& s, const QHash<QString, bool>& abilitate);
