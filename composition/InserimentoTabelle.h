#pragma once
// How the table keywords find their place in the composed text and build
// their tables there.

#include "Importo.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace richtext {
class TextControlModel;
}
namespace tables {
class Table;
}

// Finds the first occurrence of the keyword in the whole text (exact case),
// deletes it and returns its position; -1 when it is not there. The search
// starts at da when the text before it is known to hold none.
int TogliParolaChiave(richtext::TextControlModel& tx, const QString& parola, int da = 0);

// The text from the position to the end, all of it, cut out as RTF so that
// its formatting and tables survive; the caret is left at the end of the text.
QByteArray TagliaCoda(richtext::TextControlModel& tx, int da);
// Puts the cut text back at the end.
void RimettiCoda(richtext::TextControlModel& tx, const QByteArray& coda);
void VaiAllaFine(richtext::TextControlModel& tx);

// A title in bold and underlined at the end of the text, then bold and
// underline off; with aCapo a line break first. Returns where the title's
// paragraph starts.
int TitoloSottolineato(richtext::TextControlModel& tx, const QString& titolo, bool aCapo);
// The title's paragraph at titolo and the empty paragraphs after it keep with
// what follows them, the table or the text written under the title, so that
// no page ends with the title. Called once that is in place: the paragraph a
// table goes into lends its format to the one after the table.
void TieniTitoloConIlSeguito(richtext::TextControlModel& tx, int titolo);

struct Colonna {
    int larghezza;
    int bordi;
    int spessore;
};
// A table at pos (-1: the caret) with the columns' widths and borders and
// the cell distance for every row (-1 leaves it); 0 when it could not be made.
int NuovaTabella(richtext::TextControlModel& tx, int righe, const QList<Colonna>& colonne, int distanza, int pos = -1);
// The table's heading row keeps with the row after it (and so does the title
// kept with the table): called once the row's cells are written.
void TieniIntestazioneConLaTabella(richtext::TextControlModel& tx, int tabella);
// Bold for the text of one cell.
void CellaInGrassetto(richtext::TextControlModel& tx, int tabella, int riga, int colonna);

QString Percentuale(Importo perc);

// A row of QUADRO.
struct RigaQuadro {
    int idUnico = 0;
    QString id;
    QString descrizione;
    Importo importo = 0;
    Importo perc = 0;
    bool scorporabile = false;
};
// The rows of one TIPO in index order; the range is cancelled afterwards.
QList<RigaQuadro> RigheQuadro(tables::Table& quadro, int tipo);
