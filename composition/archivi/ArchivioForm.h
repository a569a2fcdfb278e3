#pragma once
// What the archive dialogs share: the archives' folder, the search field
// over the tree, the "Chiudi" row, the tree kept in step with its table,
// what was typed written into its own row before another row becomes
// current, and how a dialog whose archive did not open is reported instead
// of shown.

#include <QDialog>
#include <QIcon>
#include <QString>

#include <initializer_list>

class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class AlberoArchivio;
class TRicercaVoce;

namespace tables {
class Table;
}

// The folder of the archives: SystemPath/2018.
QString CartellaArchivi();

class TArchivioForm : public QDialog {
    Q_OBJECT
public:
    // False when an archive the dialog needs could not be opened; Errore() says why.
    bool Pronto() const { return m_pronto; }
    QString Errore() const { return m_errore; }

    TRicercaVoce* Ricerca = nullptr;  // null in dialogs without the search field
    AlberoArchivio* Albero = nullptr; // null in dialogs that fill their tree otherwise

    // Writes what was typed into the current row of the shown table: run
    // before the tree, a key, the wheel, the search or a command makes
    // another row current, and at closing. Here the data-aware field being
    // typed in (the others wrote theirs when they lost the focus); a dialog
    // adds what it shows besides. False when something typed could not be
    // stored and stays on screen (the dialog said so): the row stays current.
    virtual bool RegistraModifiche();

protected:
    TArchivioForm(const QString& nome, const QString& titolo, QWidget* parent);

    // The search field " Ricerca voce:" as the next row of the column.
    void AggiungiRicerca(QVBoxLayout* colonna);
    // A right-aligned "Chiudi" as the last row of the column, after the
    // buttons in prima; it closes the dialog as Esc does.
    QPushButton* AggiungiChiudi(QVBoxLayout* colonna, const QString& nome,
                                std::initializer_list<QPushButton*> prima = {});
    // Opens a table of the archives' folder; false with Errore() set.
    bool ApriArchivio(tables::Table& tabella, const QString& nome, const QString& indice = QString());
    // Shows the table in the tree (each node drawn with icona, when given),
    // keeps them in step and lets the search, when there is one, move both.
    void MostraAlbero(QTreeWidget* albero, tables::Table& tabella, const QIcon& icona = QIcon(),
                      const QString& campoTesto = QStringLiteral("TITOLO"));
    // The data-aware fields of the shown table take input only while it has
    // a current row: with none, what was typed would have nowhere to go.
    void CampiSecondoRiga();

    bool m_pronto = false;
    QString m_errore;

private:
    tables::Table* m_tabella = nullptr; // the table shown in the tree
};

// Shows the dialog modally when it is ready; otherwise reports `messaggio`
// with the reason on the next line (the reason alone without a messaggio)
// and shows nothing. True when shown.
bool EseguiArchivio(TArchivioForm& dialogo, const QString& messaggio = QString());
