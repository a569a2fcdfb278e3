#pragma once
// The spell check of article texts: the words of a text control's body are
// checked one after the other from the start, and each unknown word is put
// to a dialog that decides what to do with it.

#include "DizionarioOrtografico.h"
#include "richtext/TextControlModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct ParolaSconosciuta {
    QString parola;
    QStringList suggerimenti; // at most 10
    QString contesto;         // the paragraph it stands in
};

enum class SceltaOrtografica { Ignora, Sostituisci, Aggiungi, Annulla };

struct DecisioneOrtografica {
    SceltaOrtografica scelta = SceltaOrtografica::Annulla;
    QString sostituto; // for Sostituisci
};

// The spell-check dialog: the program shows a window, tests answer from a script.
class DialogoOrtografico {
public:
    virtual ~DialogoOrtografico() = default;
    virtual DecisioneOrtografica Decidi(const ParolaSconosciuta& parola) = 0;
};

// The dialog the spell check uses: the window, unless a test set its own.
inline std::function<std::unique_ptr<DialogoOrtografico>()> CreaDialogoOrtografico;

// Words left alone: all in capitals, or holding a digit.
bool ParolaDaSaltare(const QString& parola);

// The words of a text with their positions (body positions of the control).
struct ParolaTesto {
    int inizio;
    QString parola;
};
QList<ParolaTesto> ParoleDelTesto(const QString& testo);

// Checks the control's body from its start. Replacements take the format of
// the word they replace. *cambiato tells whether the text changed. False when
// the user cancelled (the changes made before stay).
bool ControllaModello(richtext::TextControlModel& tx, TDizionarioOrtografico& dizionario,
                      DialogoOrtografico& dialogo, bool* cambiato);

// The title strip of an article: label + " [" + title + "]", cut to its
// first 57 characters and " ...]" when longer than 60.
QString TitoloControllo(const QString& etichetta, const QString& titolo);
