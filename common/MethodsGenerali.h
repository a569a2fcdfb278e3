#pragma once
// Shared handlers of controls and fields, attached by the data forms to
// their editors, grids, trees and table fields. They keep no state of
// their own: what they need comes from the control or field that fires them.

#include "Importo.h"
#include "tables/Table.h"

#include <QList>
#include <QString>

class QAbstractScrollArea;
class QKeyEvent;
class QMenu;
class QObject;
class QTreeWidget;
class QWheelEvent;
class QWidget;

namespace ui {
class DbGrid;
}

// ---- controls

// Enter: the next control of the form in tab order gets the focus (not in
// grids, which move to their next cell). "." typed into an amount or
// floating-point editor where no decimal comma exists yet, or into a spin
// box, becomes the locale's decimal separator; in an editor the comma is
// remembered as a typed "." and turns back into a thousands separator when
// a further separator is typed. True when the key was consumed.
bool KeyPressGenerale(QWidget* form, QObject* sender, QKeyEvent* key);
// Gives the focus to the control after `attivo` in the form's tab order.
void SelezionaControlloSuccessivo(QWidget* form, QWidget* attivo);

// Wheel over a grid (its viewport): the row before (positive delta) or
// after (negative delta) becomes current and the only one selected; 0
// moves nothing. False when the sender is not a grid.
bool MouseWheelGriglia(QObject* sender, int delta);
// Wheel over a tree (its viewport): the node before (positive delta) or
// after (zero or negative) gets the focus and is scrolled into view.
bool MouseWheelAlbero(QObject* sender, int delta);

// A right click in the view pops the menu up where it was made.
void CollegaMenuContestuale(QAbstractScrollArea* vista, QMenu* menu);

// The program's look of the navigation bar (groups as bold headers).
void StileNavBar(QTreeWidget* barra);

// Installs the key and wheel handlers on every control of the form except
// the excluded ones and their children, and on the cell editors its grids
// make later. Running it again adds nothing twice.
void CollegaEventiControlli(QWidget* form, const QList<QWidget*>& esclusi = {});

// ---- fields

// Display text of an amount: 0 and null show empty, other values with
// thousands separators and two decimals. The edit text is the plain value.
QString GetTextImporto(const tables::Field& campo, bool display);
QString TestoImporto(Importo centesimi); // the display text of a value

// After a change of IMPORTO-LAVORI-MISURA, -CORPO, -ECONOMIA,
// IMPORTO-ONERI-SICUREZZA or SOMMA-AMMINISTRAZIONE: IMPORTO-LAVORI (only
// for the three works amounts) and IMPORTO-LORDO-LAVORI are recomputed and
// the record posted. The five handlers do nothing meanwhile.
void ImportiDatiChange(tables::Table& dati, tables::Field& campo);
// After a change of QUADRO.IMPORTO: PERC of the row against the base of
// its TIPO in DATI (1 LM, 2 LC, 3 LE, 4-6 IMPORTO-LAVORI), 0 when the base
// is 0. The row is not posted. Nothing without a DATI table.
void ImportoQuadroChange(tables::Table& quadro, tables::Table* dati);

// GetTextImporto on every amount field of DATI and QUADRO,
// ImportiDatiChange on the five input amounts, ImportoQuadroChange on
// QUADRO.IMPORTO (quadro may be null). Needed again after a table reopens.
void CollegaEventiCampi(tables::Table& dati, tables::Table* quadro);
// Removes the change handlers of the five DATI input amounts.
void ScollegaImportiDati(tables::Table& dati);
// Removes the change handler of QUADRO.IMPORTO.
void ScollegaImportoQuadro(tables::Table& quadro);

// ---- rows

// While it lives, the controls of a table see nothing of the steps; they
// are told once at the end.
class ControlliSospesi {
public:
    explicit ControlliSospesi(tables::Table& tabella)
        : m_tabella(tabella)
    {
        m_tabella.disableControls();
    }
    ~ControlliSospesi() { m_tabella.enableControls(); }
    ControlliSospesi(const ControlliSospesi&) = delete;
    ControlliSospesi& operator=(const ControlliSospesi&) = delete;

private:
    tables::Table& m_tabella;
};

// Posts a pending edit, then the current row's target field := the source
// field's integer value, posted.
bool CopiaCampoIntero(tables::Table& tabella, const QString& sorgente, const QString& destinazione);
// False when the table is empty. Asks with the message for one row or for
// several (none when that message is empty), then the grid deletes its
// selected rows and the result is true.
bool EliminaRigheGriglia(tables::Table& tabella, ui::DbGrid& griglia, const QString& messaggioUna,
                         const QString& messaggioPiu);
