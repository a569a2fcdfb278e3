#pragma once
// A viewer for any table file: the rows of one "<TABLE>.DAT" in a grid.

#include <QDialog>

class QStandardItemModel;
class QTableView;

// Reads the table file (opened read-only) into the model: one column per
// field, one row per record. False with the reason when it cannot be read.
bool CaricaTabellaDAT(const QString& file, QStandardItemModel& modello, QString* errore);

class TDBBrowserForm : public QDialog {
    Q_OBJECT
public:
    explicit TDBBrowserForm(const QString& cartellaIniziale, QWidget* parent = nullptr);

    // Asks for a table file and shows it.
    void Apri();
    // Shows this table file; false (after the error box) when it cannot be read.
    bool MostraTabella(const QString& file);

    QString CartellaIniziale;
    QTableView* Griglia = nullptr;
    QStandardItemModel* Modello = nullptr;
};

void EseguiDBBrowser(const QString& cartellaIniziale);
