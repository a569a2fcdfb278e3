#pragma once
// The composition of the finished document, without a window: the texts of
// every node of the article tree in tree order, with question markers and
// keywords replaced, article numbers and pages written back into INDICE,
// economic tables, the table of contents and the footer, saved to a file in
// the format chosen in the settings (PDF when printing).

#include "ParoleChiave.h"
#include "richtext/TextControlModel.h"
#include "tables/Table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <functional>

class ComposizioneDocumento {
public:
    ComposizioneDocumento(const QString& cartellaDocumento, const QString& fileDocumento, bool debug, bool stampa);

    // Progress from 0 to 100, told after every step.
    std::function<void(int)> progresso;

    // Opens the tables (its own cursors on the document folder) and sets the
    // A4 page. False after reporting the failure.
    bool Prepara();
    // The whole composition; the composed file, empty when none was saved
    // (failures are reported).
    QString Componi();

    // The output name for this document: TempPath + its name without its
    // extension + the extension of the format (an earlier output removed).
    QString NomeUscita() const;
    // The document file's name without its folder and extension.
    QString NomeDocumento() const;

    richtext::TextControlModel& TX() { return m_tx; }
    tables::Table& INDICE() { return m_indice; }
    tables::Table& DATI() { return m_dati; }
    tables::Table& QUADRO() { return m_quadro; }
    bool stampa() const { return m_stampa; }
    // The table of contents has a page column and "$NUMERO-FOGLI$" the page count.
    bool conPagine() const;

    // Parts of Componi, public for the routines that extend it.
    void ComponiArgomento();
    void ScriviIndice();
    // The table of contents in tx, an empty text; false when the table could not be made.
    bool ScriviTabellaIndice(richtext::TextControlModel& tx);
    void ScriviIndiceTesto();
    void ImpostaPiePagina();
    void Passo();

    // TogliParolaChiave for the table routines, searching from where the
    // keyword whose routine runs is known to be.
    int TogliParola(const QString& parola);

    const QStringList& elencoNodi() const { return m_nodi; }
    bool trovaNodo(const QString& id);

private:
    // One line of the table of contents; chapters are the root's children.
    struct VoceIndice {
        bool capitolo;
        QString numero;
        QString titolo;
        QString pagina;
    };
    QList<VoceIndice> VociIndice();
    bool apri(tables::Table& t, const QString& nome, const QString& indice = QString());
    void numera();
    void scriviPagine();
    void numeroFogli();
    // Starts after the position, where empty paragraphs were removed, go back to it.
    void segnaTolti(int da);
    // Runs the routine of a table keyword of the article starting at inizio.
    void eseguiTabella(const char* parola, void (*routine)(ComposizioneDocumento&), int inizio);
    // After a change of the text from `da` to its end: the table keywords
    // known to be absent before `da` are looked for in what follows (only
    // when `forse`: the change may have brought one).
    void segnaSenzaParole(int da, bool forse);
    QString salva(const QString& file);

    QString m_cartella;
    QString m_fileDocumento;
    bool m_debug;
    bool m_stampa;

    richtext::TextControlModel m_tx;
    tables::Table m_indice;
    tables::Table m_dati;
    tables::Table m_variabili;
    tables::Table m_quadro;
    tables::Table m_domande;
    bool m_conDomande = false;

    ParoleChiave m_parole;
    QStringList m_titoli;
    QStringList m_numeri;
    QStringList m_nodi;
    int m_posizione = 0;
    bool m_saltoPagina = false; // a page break waits for the next text
    int m_passi = 0;
    int m_totale = 1;
    // Where each article with text starts. Later articles are appended after
    // it; the few edits that reach back move the starts after them
    // (segnaTolti, eseguiTabella).
    QList<QPair<QString, int>> m_inizi;
    // For each table keyword, a position before which the text holds none of
    // it: each article moves it past itself when it holds none, and routines
    // only change the text after the keyword they remove.
    QHash<QByteArray, int> m_senzaParola;
    int m_ricercaDa = 0; // where the running routine's keyword is
};
