#include "SalvaTesto.h"

#include "richtext/OfficeConverter.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using richtext::TextControlModel;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SalvaTesto, FormatChosenByTheLastThreeCharacters)
{
    struct Case {
        const char* file;
        int format;
    };
    const Case cases[] = {
        {"NOTE.html", 4}, {"NOTE.htm", 4}, {"note.Rtf", 5},  {"DOC.ABC", 3},    {"NOTE", 3},
        {"a.txt", 1},     {"a.TXT", 1},    {"a.doc", 9},     {"a.pdf", 12},     {"a.docx", 3},
        {"a.VRAMT", 3},   {"HTML", 4},     {"/x/y.PdF", 12}, {"", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatoSalvataggio(QString::fromLatin1(c.file)), c.format) << c.file;
}

TEST(SalvaTesto, SavesEachFormatByExtension)
{
    struct Case {
        const char* name;
        QByteArray start;
    };
    const Case cases[] = {
        {"NOTE.html", "<!DOCTYPE"},
        {"NOTE.htm", "<!DOCTYPE"},
        {"note.Rtf", "{\\rtf"},
        {"testo.txt", "Riga uno\r\nRiga due\r\n"},
        {"stampa.pdf", "%PDF"},
    };
    QTemporaryDir dir;
    ui::ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        TextControlModel tx;
        tx.setText(QStringLiteral("Riga uno\r\nRiga due"));
        tx.setSelStart(4);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(SalvaTestoSuFile(file, 0, nullptr, tx, false)) << c.name;
        EXPECT_TRUE(readAll(file).startsWith(c.start)) << c.name;
        EXPECT_EQ(tx.selStart(), 4) << c.name; // the caret is put back
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST(SalvaTesto, WordProcessorDocumentHasItsHeaderThenOurRtf)
{
    QTemporaryDir dir;
    for (const char* name : {"DOC.ABC", "SENZAESTENSIONE"}) {
        TextControlModel tx;
        tx.setPageMarginL(907);
        tx.setPageMarginT(1134);
        tx.setPageMarginR(908);
        tx.setPageMarginB(1020);
        tx.setPageHeight(16837);
        const QString file = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(SalvaTestoSuFile(file, 7, nullptr, tx, false));
        const QByteArray bytes = readAll(file);
        ASSERT_GT(bytes.size(), 32);
        const QByteArray header = QByteArray::fromHex("bc020000" "07" "01" "8b030000" "6e040000" "8c030000"
                                                      "fc030000" "c5410000" "822e0000" "0000");
        EXPECT_EQ(bytes.left(32).toHex(), header.toHex()) << name;
        EXPECT_EQ(bytes.mid(32), tx.rtf()) << name;
        EXPECT_TRUE(bytes.mid(32).startsWith("{\\rtf"));
    }
}

TEST(SalvaTesto, FailedSaveReportsAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    ui::ScriptedDialogs dialogs;
    TextControlModel tx;
    tx.setText(QStringLiteral("testo"));
    const QString missing = dir.filePath(QStringLiteral("manca/NOTE.rtf"));
    EXPECT_FALSE(SalvaTestoSuFile(missing, 0, nullptr, tx, false));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Errore nel salvare il file ") + missing));
    EXPECT_EQ(dialogs.beeps(), 0);
    EXPECT_EQ(dialogs.messages().first().buttons, QList<ui::Button>{ui::Button::Ok});
    EXPECT_FALSE(QFile::exists(missing));

    // DOC without the office suite: a clear message, the old file untouched.
    const QString doc = dir.filePath(QStringLiteral("VECCHIO.DOC"));
    QFile old(doc);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio contenuto");
    old.close();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    const bool saved = SalvaTestoSuFile(doc, 0, nullptr, tx, false);
    qputenv("PATH", path);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(dialogs.lastText().contains(QStringLiteral("LibreOffice non è installato")));
    EXPECT_EQ(readAll(doc), QByteArray("vecchio contenuto"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("VECCHIO.DOC")});
}

TEST(SalvaTesto, CaptionOfAnMdiChildBecomesTheFileName)
{
    QTemporaryDir dir;
    QMdiArea area;
    auto* form = new QWidget;
    form->setWindowTitle(QStringLiteral("prima"));
    area.addSubWindow(form);
    QWidget solo;
    solo.setWindowTitle(QStringLiteral("prima"));
    TextControlModel tx;
    tx.setText(QStringLiteral("x"));

    ASSERT_TRUE(SalvaTestoSuFile(dir.filePath(QStringLiteral("stampa.pdf")), 0, form, tx, true));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("prima")); // not for PDF
    ASSERT_TRUE(SalvaTestoSuFile(dir.filePath(QStringLiteral("note.txt")), 0, form, tx, false));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("prima"));
    ASSERT_TRUE(SalvaTestoSuFile(dir.filePath(QStringLiteral("Scuola.vramt")), 0, form, tx, true));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SCUOLA.VRAMT"));
    ASSERT_TRUE(SalvaTestoSuFile(dir.filePath(QStringLiteral("note.txt")), 0, &solo, tx, true));
    EXPECT_EQ(solo.windowTitle(), QStringLiteral("prima")); // not an MDI child
}

TEST(SalvaTesto, DocIsReadBackByTheOfficeSuiteWithTheSameText)
{
    if (richtext::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice assente";
    QTemporaryDir dir;
    TextControlModel tx;
    tx.setText(QStringLiteral("Capitolato speciale d'appalto\r\nArt. 1 - Oggetto dell'appalto: città e più"));
    const QString doc = dir.filePath(QStringLiteral("Scuola.DOC"));
    ASSERT_TRUE(SalvaTestoSuFile(doc, 0, nullptr, tx, false));
    const QByteArray bytes = readAll(doc);
    ASSERT_TRUE(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))); // a compound document
    QByteArray txt;
    QString error;
    ASSERT_TRUE(richtext::convertWithOffice(bytes, QStringLiteral("doc"), QStringLiteral("txt:Text (encoded):UTF8"),
                                            &txt, &error))
        << error.toStdString();
    const QString back = QString::fromUtf8(txt).remove(QChar(0xfeff)).trimmed().replace(QLatin1String("\r\n"),
                                                                                         QLatin1String("\n"));
    EXPECT_EQ(back, tx.text().replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

TEST(SalvaTesto, ArgumentsOfTheWordProcessor)
{
    QTemporaryDir dir;
    const QString campi = dir.filePath(QStringLiteral("campi.txt"));
    QFile f(campi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QString args;
        QString third;
        QStringList want;
    };
    const Case cases[] = {
        {QStringLiteral("\"/tmp/Il mio file.VRAMT\""), QStringLiteral(" "), {QStringLiteral("/tmp/Il mio file.VRAMT"), QStringLiteral(" ")}},
        {QStringLiteral("a.VRAMT"), campi, {QStringLiteral("a.VRAMT"), QStringLiteral("/FIELDS:") + campi}},
        {QStringLiteral("a.VRAMT"), QStringLiteral("/EF5:x"), {QStringLiteral("a.VRAMT"), QStringLiteral("/EF5:x")}},
        {QStringLiteral("a.VRAMT"), QString(), {QStringLiteral("a.VRAMT")}},
        {QStringLiteral("a.VRAMT; rm -rf /"), QString(), {QStringLiteral("a.VRAMT;"), QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("/")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgomentiQuillet(c.args, c.third), c.want) << c.args.toStdString();

    EXPECT_EQ(AvviaQuillet(dir.path(), QStringLiteral("x"), QString(), QString()), 2);
    const QString program = dir.filePath(QStringLiteral("Quillet"));
    QFile p(program);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("#!/bin/sh\nexit 0\n");
    p.close();
    p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_GT(AvviaQuillet(dir.path(), QStringLiteral("\"a b.VRAMT\""), QStringLiteral(" "), QString()), 32);
}
