/*
 * Tests the read-only table browser. A helper builds an ELENCO table with IDUNICO and TITOLO in
 * one transaction. The form opens it through a scripted file dialog and shows its records in a
 * model, with the record count in the title. Another test feeds it a file that is not a table.
 */
#include "DBBrowserForm.h"
#include "tables/Tables.h"
#include "ui/ScriptedDialogs.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stops with false at the first step that fails. The rows carry IDUNICO 1 to righe and TITOLO
// "Voce n".
bool CreaElenco(const QString& cartella, int righe)
{
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), tables::FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), tables::FieldType::String, 40);
    if (!tables::createTable(cartella, QStringLiteral("ELENCO"), def))
        return false;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("ELENCO"));
    if (!t.open())
        return false;
    t.startTransaction();
    for (int i = 1; i <= righe; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("IDUNICO")).setInteger(i);
        t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("Voce %1").arg(i));
        if (!t.post())
            return false;
    }
    return t.commit();
}

TEST(DBBrowser, ShowsTheChosenTableWithItsRecordCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreaElenco(dir.path(), 1200));
    const QString file = dir.filePath(QStringLiteral("ELENCO.DAT"));
    // The raw bytes before browsing, compared afterwards to show the form wrote nothing.
    const QByteArray prima = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ui::ScriptedDialogs dialoghi;
    // The file dialog's answer is scripted, and the dialog must open in the folder given to the
    // constructor.
    dialoghi.setNextFileName(file);
    TDBBrowserForm form(dir.path());
    form.Apri();
    ASSERT_EQ(dialoghi.fileRequests().size(), 1);
    EXPECT_EQ(dialoghi.fileRequests().first().folder, dir.path());
    EXPECT_TRUE(dialoghi.messages().isEmpty()) << dialoghi.lastText().toStdString();
    // The count uses the Italian thousands separator: 1200 shows as "1.200".
    EXPECT_EQ(form.windowTitle(), "Database Browser [" + file + " - 1.200 records]");
    ASSERT_EQ(form.Modello->columnCount(), 2);
    EXPECT_EQ(form.Modello->headerData(1, Qt::Horizontal).toString(), "TITOLO");
    EXPECT_EQ(form.Modello->item(0, 1)->text(), "Voce 1");
    EXPECT_FALSE(form.Modello->item(0, 1)->isEditable());
    // Browsing leaves the file as it was.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
}

TEST(DBBrowser, UnreadableFileIsReported)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ROTTO.DAT"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non una tabella");
    f.close();
    ui::ScriptedDialogs dialoghi;
    TDBBrowserForm form(dir.path());
    // A failed load leaves the plain title and raises one message.
    EXPECT_FALSE(form.MostraTabella(file));
    EXPECT_EQ(dialoghi.messages().size(), 1);
    EXPECT_EQ(form.windowTitle(), "Database Browser");
}

} // namespace
