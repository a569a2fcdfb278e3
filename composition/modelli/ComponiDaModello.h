#pragma once
// Building a new document from the base template copied into its folder:
// execution modes with their materials and measurement rules, or a user
// template, chapters that do not apply removed, the wizard's economic table
// and general data, the pruned questionnaire answered from the wizard's
// question pairs and amounts, and the question markers of the texts expanded.

#include <QString>

#include <functional>

namespace tables {
class Table;
}

// What the composition wizard hands to the building step.
struct StatoCostruzione {
    QString cartella;        // the new document's working folder
    int modo = 1;            // 1-3 specification, 4-6 contract scheme
    int idModello = 0;       // default template id, 0 = none
    bool operePrivate = false;
    bool debug = false;
    QString cartellaArchivi; // SystemPath + "/2018": archives and master questionnaire
    // Whether the named two-state button ("cxButtonSI3", "cxButtonNO46") is down.
    std::function<bool(const QString& pulsante)> pulsanteGiu;
    tables::Table* modalita = nullptr;      // execution-mode list with SELEZIONATO
    tables::Table* modelloUtente = nullptr; // the default template's own tree, when it names one
    tables::Table* dati = nullptr;          // the wizard's DATI (one record)
    tables::Table* quadro = nullptr;        // the wizard's QUADRO (every TIPO is copied)
    tables::Table* variabili = nullptr;     // the wizard's VARIABILI, may be null
    // The questionnaire's pruning on the folder; EseguiProgressDomande when not set.
    std::function<void(const QString& cartella)> potaDomande;
    // Set while building when a question stays open.
    bool nonRisposte = false;
};

// False with the reason when a table of the folder could not be opened or written.
bool ComponiDaModello(StatoCostruzione& stato, QString* errore);

// Deletes every subtree titled titolo (exact, at any depth) of the tree
// (INDICE layout) when the button is down.
void EliminaCapitoli(tables::Table& indice, bool pulsanteGiu, const QString& titolo);

// Sets the answer of question numero in the questionnaire (open on its
// primary key). With a pair number and neither button of the pair down the
// question keeps its own marker and stato.nonRisposte is set. A question
// missing from the table is reported with "DOMANDA.nnn non trovata".
void ImpostaRisposta(StatoCostruzione& stato, tables::Table& domande, int numero, int coppia, bool condizione,
                     const QString& seVero, const QString& seFalso);

// "|DOMANDA.nnn|" with nnn written in three digits.
QString MarcatoreDomanda(int numero);
