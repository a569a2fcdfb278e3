#pragma once
// The base templates and the user templates: article trees in the layout of
// a document's INDICE, kept as tables in SystemPath/2018/MODELLO (shipped)
// or in ModelliPath (the user's own). These routines work on an open cursor
// of such a table; the editor's window stays thin over them.

#include <QByteArray>
#include <QString>

namespace tables {
class Table;
}

namespace ModelloBase {

// Where the template lives: ModelliPath (modo 1) or SystemPath/2018/MODELLO.
QString CartellaModello(int modo);

// A template is named by a bare table name: letters, digits, '_' and '-'.
// Anything that could lead to another folder is refused.
bool NomeValido(const QString& nome);

// Opens tabella on the template nome in its folder, primary order. False
// with a message for the user when the name is not a bare name or the table
// does not exist or cannot be opened.
bool ApriModello(tables::Table& tabella, const QString& nome, int modo, QString* errore);

// Writes the subtree of row id (the row first) into ClipboardArgomenti with
// the template's table name as source. False for a missing row.
bool CopiaArgomento(tables::Table& modello, int id);

enum class EsitoIncolla {
    Incollato,
    NienteDaIncollare, // the clipboard holds no article subtree
    DaDocumento,       // the subtree comes from a document window
    Errore,            // the source table is not usable (errore says why)
};

// Pastes the rows listed in ClipboardArgomenti, read from the table the
// clipboard names in the template's own folder, under row idDestinazione.
// The top copy becomes the target's last child; the inner structure is
// kept. Fields are copied by name, auto-increment fields skipped. The
// cursor is refreshed in every case; nuovo gets the top copy's IDUNICO.
EsitoIncolla IncollaArgomento(tables::Table& modello, int idDestinazione, int* nuovo = nullptr,
                              QString* errore = nullptr);

// The title bar's text: titles of 73 characters or more are cut to 72 and "...".
QString TitoloBarra(const QString& titolo);

} // namespace ModelloBase
