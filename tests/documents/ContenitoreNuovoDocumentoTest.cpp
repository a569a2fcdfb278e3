// A new document from its empty tables to the ".qk5" file and back.

#include "ContenitoreDocumento.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"

#include "tables/Table.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The test takes a new document through the container steps in their needed order: the open gives
// a working folder, the tables are created in it, and the save packs that folder into the file.
// The unzip listing then checks the packed side, and a second open checks the way back.
TEST(ContenitoreNuovoDocumento, PackedTablesAreListedByUnzipAndComeBack)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("temp")));
    // Working folders made by ApriDocumentoZip go under Settaggi::TempPath, so pointing it inside
    // the temporary directory keeps them there; the old value is put back at the end.
    const QString salvaTemp = Settaggi::TempPath;
    Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
    const QString documento = root.filePath(QStringLiteral("Nuovo.qk5"));

    // The new-document road: an empty working folder for a file not yet there.
    QString cartella, errore;
    ASSERT_TRUE(ApriDocumentoZip(documento, false, cartella, &errore)) << errore.toStdString();
    ASSERT_TRUE(CreaTabelleDocumento(cartella, &errore)) << errore.toStdString();
    ASSERT_TRUE(SalvaDocumentoZip(cartella, documento, &errore)) << errore.toStdString();

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), documento});
    ASSERT_TRUE(unzip.waitForFinished());
    ASSERT_EQ(unzip.exitCode(), 0);
    QStringList nomi;
    // unzip -l: a heading, then one line per entry ending with its name.
    for (const QString& riga : QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n')) {
        // After simplified() an entry line splits into four parts (length, date, time, name); the
        // total line has three parts and the heading ends in "Name", so only the packed .DAT
        // entries are kept.
        const QStringList parti = riga.simplified().split(u' ');
        if (parti.size() == 4 && parti.last().endsWith(QLatin1String(".DAT")))
            nomi << parti.last();
    }
    // Entries come out in archive order, which the test does not rely on, so the names are
    // compared sorted.
    nomi.sort();
    EXPECT_EQ(nomi, (QStringList{"DATI.DAT", "INDICE.DAT", "QUADRO.DAT", "VARIABILI.DAT"}));

    QString riaperta;
    ASSERT_TRUE(ApriDocumentoZip(documento, false, riaperta, &errore)) << errore.toStdString();
    // The second open unpacks into a new working folder, so the tables read below come from the
    // saved file and not from the folder that was packed.
    EXPECT_NE(riaperta, cartella);
    tables::Table indice;
    indice.setDatabaseName(riaperta);
    indice.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(indice.open(&errore)) << errore.toStdString();
    // A new document's INDICE holds a single record, titled CAPITOLATO.
    ASSERT_EQ(indice.recordCount(), 1);
    indice.first();
    EXPECT_EQ(indice.fieldByName(QStringLiteral("TITOLO")).asString(), QStringLiteral("CAPITOLATO"));
    tables::Table quadro;
    quadro.setDatabaseName(riaperta);
    quadro.setTableName(QStringLiteral("QUADRO"));
    ASSERT_TRUE(quadro.open(&errore)) << errore.toStdString();
    EXPECT_EQ(quadro.recordCount(), 24);

    Settaggi::TempPath = salvaTemp;
}
