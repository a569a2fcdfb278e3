#include "DBBrowserForm.h"

#include "Messaggi.h"
#include "Settaggi.h"
#include "tables/Table.h"
#include "ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

bool CaricaTabellaDAT(const QString& file, QStandardItemModel& modello, QString* errore)
{
    const QFileInfo info(file);
    tables::Table t;
    t.setDatabaseName(info.absolutePath());
    t.setTableName(info.completeBaseName());
    if (!t.open(errore))
        return false;
    modello.clear();
    QStringList intestazioni;
    for (int i = 0; i < t.fieldCount(); ++i)
        intestazioni << t.field(i).name();
    modello.setColumnCount(t.fieldCount());
    modello.setHorizontalHeaderLabels(intestazioni);
    for (t.first(); !t.eof(); t.next()) {
        QList<QStandardItem*> riga;
        for (int i = 0; i < t.fieldCount(); ++i) {
            auto* cella = new QStandardItem(t.field(i).displayText());
            cella->setEditable(false);
            riga << cella;
        }
        modello.appendRow(riga);
    }
    t.close();
    return true;
}

TDBBrowserForm::TDBBrowserForm(const QString& cartellaIniziale, QWidget* parent)
    : QDialog(parent)
    , CartellaIniziale(cartellaIniziale)
{
    setObjectName(QStringLiteral("DBBrowserForm"));
    setWindowTitle(QStringLiteral("Database Browser"));
    setProperty("helpContext", 9);
    resize(900, 600);
    auto* colonna = new QVBoxLayout(this);
    Modello = new QStandardItemModel(this);
    Griglia = new QTableView(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->setModel(Modello);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->verticalHeader()->setDefaultSectionSize(20);
    colonna->addWidget(Griglia, 1);
    auto* pulsanti = new QDialogButtonBox(this);
    QPushButton* apri = pulsanti->addButton(QStringLiteral("Apri"), QDialogButtonBox::ActionRole);
    apri->setObjectName(QStringLiteral("btnApri"));
    pulsanti->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(apri, &QPushButton::clicked, this, &TDBBrowserForm::Apri);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(pulsanti);
}

void TDBBrowserForm::Apri()
{
    ui::FileRequest richiesta;
    richiesta.caption = QStringLiteral("Apri");
    // Without a folder: the one that holds the system data folder.
    richiesta.folder = !CartellaIniziale.isEmpty() ? CartellaIniziale
                                                   : QFileInfo(QDir::cleanPath(Settaggi::SystemPath)).absolutePath();
    richiesta.filter = QStringLiteral("Tabelle (*.DAT *.dat)");
    const QString file = ui::dialogs().openFileName(richiesta);
    if (!file.isEmpty())
        MostraTabella(file);
}

bool TDBBrowserForm::MostraTabella(const QString& file)
{
    QString errore;
    if (!CaricaTabellaDAT(file, *Modello, &errore)) {
        MessaggioErrore(errore);
        return false;
    }
    setWindowTitle(QStringLiteral("Database Browser [") + file + QStringLiteral(" - ")
                   + QLocale().toString(Modello->rowCount()) + QStringLiteral(" records]"));
    return true;
}

void EseguiDBBrowser(const QString& cartellaIniziale)
{
    TDBBrowserForm form(cartellaIniziale, ui::dialogParent());
    form.exec();
}
