/*
 * Walks the body of a text control one block at a time from a moving position. It splits the rest
 * of each block into words, skips capitals and words with digits, and puts the first word unknown
 * to the dictionary to the dialog. The answer decides whether to replace it, add it to the
 * dictionary, go on or stop.
 */
#include "ControlloOrtografico.h"

#include "Messaggi.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

// Any digit skips the word, and so do letters that are all capitals. "ABC" and "A1" are skipped,
// while "Abc" is checked.
bool ParolaDaSaltare(const QString& parola)
{
    bool lettere = false, minuscole = false;
    for (QChar c : parola) {
        if (c.isDigit())
            return true;
        if (c.isLetter()) {
            lettere = true;
            minuscole = minuscole || c.isLower();
        }
    }
    return lettere && !minuscole;
}

QList<ParolaTesto> ParoleDelTesto(const QString& testo)
{
    // Letters and digits, apostrophes inside a word (elisions: "dell'opera").
    static const QRegularExpression parola(QStringLiteral("[\\p{L}\\p{M}\\p{N}]+(?:['\u2019][\\p{L}\\p{M}\\p{N}]+)*"));
    QList<ParolaTesto> parole;
    for (auto it = parola.globalMatch(testo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        parole << ParolaTesto{int(m.capturedStart()), m.captured()};
    }
    return parole;
}

bool ControllaModello(richtext::TextControlModel& tx, TDizionarioOrtografico& dizionario,
                      DialogoOrtografico& dialogo, bool* cambiato)
{
    *cambiato = false;
    QTextDocument* doc = tx.document().body();
    int pos = 0;
    while (pos < doc->characterCount()) {
        const QTextBlock blocco = doc->findBlock(pos);
        if (!blocco.isValid())
            break;
        const QString testo = blocco.text();
        // Only the part of the block after pos is scanned, so words before the last decision are
        // not asked again. A match offset is added back: a block at 100, offset 3 and a word at 2
        // give inizio 105.
        const int scostamento = pos - blocco.position();
        const QList<ParolaTesto> parole = ParoleDelTesto(testo.mid(scostamento));
        auto sconosciuta = std::find_if(parole.begin(), parole.end(), [&](const ParolaTesto& p) {
            return !ParolaDaSaltare(p.parola) && !dizionario.Corretta(p.parola);
        });
        if (sconosciuta == parole.end()) {
            // Block length includes its separator, so this moves to the next block's first
            // character.
            pos = blocco.position() + blocco.length();
            continue;
        }
        const int inizio = blocco.position() + scostamento + sconosciuta->inizio;
        const QString p = sconosciuta->parola;
        // Ignora and Aggiungi continue right after the word. For example, a four-letter word at
        // 105 moves pos to 109.
        pos = inizio + p.size();
        const DecisioneOrtografica d = dialogo.Decidi({p, dizionario.Suggerimenti(p), testo});
        switch (d.scelta) {
        case SceltaOrtografica::Annulla: return false;
        case SceltaOrtografica::Ignora: break;
        case SceltaOrtografica::Aggiungi: {
            QString errore;
            if (!dizionario.Aggiungi(p, &errore))
                MessaggioErrore(QStringLiteral("Impossibile aggiungere la parola al dizionario: ") + errore);
            break;
        }
        case SceltaOrtografica::Sostituisci:
            // A replacement equal to the word is treated as Ignora and does not set *cambiato.
            if (d.sostituto == p)
                break;
            tx.setSelStart(inizio);
            tx.setSelLength(p.size());
            tx.setSelText(d.sostituto);
            // pos follows the new text, so "casa" at 105 replaced by "cassa" moves pos to 110.
            pos = inizio + d.sostituto.size();
            *cambiato = true;
            break;
        }
    }
    tx.setSelStart(0);
    return true;
}

QString TitoloControllo(const QString& etichetta, const QString& titolo)
{
    const QString testo = etichetta + QStringLiteral(" [") + titolo + u']';
    // A 70-character text gives its first 57 characters plus " ...]", 62 in all.
    if (testo.size() > 60)
        return testo.left(57) + QStringLiteral(" ...]");
    return testo;
}
