#pragma once
// The rich text a control shows for one row of a table. When it is loaded
// the row is noted by its key, with the text as the control writes it back;
// when it is written back it goes into that same row, found again by its key
// wherever the table has moved meanwhile, and only after the user changed
// it (a text stored in another writer's form is not rewritten for nothing).
//
//   TestoRiga testo(control.model(), "TESTO");
//   ... load the current row's text into the control ...
//   testo.Caricato(tabella);
//   ... before the current row changes, whatever moves it ...
//   if (!testo.Registra(tabella, &errore))
//       ... the text is still only in the control: keep it there, say so ...

#include <QByteArray>
#include <QString>

namespace richtext {
class TextControlModel;
}
namespace tables {
class Table;
}

class TestoRiga {
public:
    TestoRiga(const richtext::TextControlModel& tx, const QString& campo);

    // The control now shows the text of the table's current row.
    void Caricato(tables::Table& tabella);
    // The control shows no row's text (none, one it could not read, or one
    // the user chose to give up): nothing is written back.
    void Dimentica();
    // The key of the row the text belongs to; 0 when none.
    int Id() const { return m_id; }

    // Puts the table on the row the text came from and, when the user
    // changed the text, sets it into the row, leaving it in edit state.
    // True when the text was set.
    bool Scrivi(tables::Table& tabella);
    // Scrivi and post. False when a changed text could not be stored: the
    // edit is cancelled, the table stays on the text's row, the text is
    // still a change to write at the next try, and errore says why. True
    // when it was stored or there was nothing to store.
    bool Registra(tables::Table& tabella, QString* errore = nullptr);
    // Registra, and a text that could not be stored is told under the title
    // of its row (field campoTitolo) and stays shown: false. At closing the
    // user is asked whether to close all the same, losing the text (No, the
    // default, keeps the window open): true when the user gives it up.
    bool RegistraOSegnala(tables::Table& tabella, const QString& campoTitolo, bool chiusura = false);

private:
    enum class Esito { Niente, Impostato, Fallito };
    Esito Imposta(tables::Table& tabella, QString* errore);

    const richtext::TextControlModel& m_tx;
    QString m_campo;
    int m_id = 0;
    QByteArray m_rtf; // the text as the control wrote it when it was loaded or last stored
};
