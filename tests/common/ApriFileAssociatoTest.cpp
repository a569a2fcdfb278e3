/*
 * Tests opening files and addresses with the desktop's associated application: the error text for
 * each result code and extension, the error box and beep for a missing file, and the cases with no
 * application or browser. ScopedEnv points the XDG variables at empty folders for a scope, so the
 * host's associations cannot leak in. ScriptedDialogs records every box.
 */
#include "ApriFileAssociato.h"

#include "TestSupport.h"
#include "shell/Shell.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(ApriFileAssociato, ErrorTextsByResultCode)
{
    const QString pdf = QStringLiteral("/tmp/Verifica argomenti.PDF");
    const QString prefisso = QStringLiteral("Impossibile avviare il file\r\n");
    // Code 31 picks its text by extension, regardless of case: .PDF and .pdf get the same text. An
    // unknown extension, or none, is named in parentheses. Codes 2, 0, 30 and 32 have fixed texts,
    // and 33, 42, 1 and 4 give an empty text.
    const QList<std::tuple<int, QString, QString>> casi = {
        {31, pdf, prefisso + QStringLiteral("Acrobat Reader non installato correttamente")},
        {31, QStringLiteral("/tmp/a.pdf"), prefisso + QStringLiteral("Acrobat Reader non installato correttamente")},
        {31, QStringLiteral("/tmp/a.vramt"), prefisso + QStringLiteral("Quillet non installato correttamente")},
        {31, QStringLiteral("/tmp/a.QK5"), prefisso + QStringLiteral("Orvilo Tarvesi non installato correttamente")},
        {31, QStringLiteral("/tmp/a.xyz"),
         prefisso + QStringLiteral("Nessun programma associato a questo tipo di file (.xyz)")},
        {31, QStringLiteral("/tmp/senza"), prefisso + QStringLiteral("Nessun programma associato a questo tipo di file ()")},
        {2, pdf, prefisso + QStringLiteral("File non trovato")},
        {0, pdf, prefisso + QStringLiteral("Risorse di sistema esaurite")},
        {30, pdf, prefisso + QStringLiteral("Transazione non completata (DDE busy)")},
        {32, pdf, prefisso + QStringLiteral("Una DLL richiesta non è stata trovata")},
        {33, pdf, QString()},
        {42, pdf, QString()},
        {1, pdf, QString()},
        {4, pdf, QString()},
    };
    for (const auto& [codice, file, testo] : casi)
        EXPECT_EQ(MessaggioErroreApertura(codice, file), testo) << codice << qPrintable(file);
}

TEST(ApriFileAssociato, MissingFileShowsTheErrorBox)
{
    QTemporaryDir dir;
    ui::ScriptedDialogs d;
    // The box adds a blank line and names the full path, and a beep sounds once.
    EXPECT_EQ(ApriFileAssociato(dir.filePath("manca.pdf")), 2);
    EXPECT_EQ(d.texts(), QStringList({QStringLiteral("Impossibile avviare il file\r\nFile non trovato\r\n\r\n"
                                                     "Il file si trova in \"%1\".")
                                          .arg(dir.filePath("manca.pdf"))}));
    EXPECT_EQ(d.beeps(), 1);
}

// A desktop with no application for the file's type: the opener would start
// and find nothing, so nothing is started and the user learns where the file is.
TEST(ApriFileAssociato, NessunaApplicazionePerIlTipoDiFileLoDiceENominaIlFile)
{
    QTemporaryDir dir;
    // One empty folder stands in for every XDG directory, and BROWSER is set empty.
    const QByteArray vuota = QFile::encodeName(dir.filePath("vuota"));
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", vuota);
    testsupport::ScopedEnv dati("XDG_DATA_HOME", vuota);
    testsupport::ScopedEnv sistema("XDG_DATA_DIRS", vuota);
    testsupport::ScopedEnv browser("BROWSER", QByteArray());
    // A type known everywhere, whatever the shared MIME database holds.
    const QString file = dir.filePath("Capitolato composto.vramt");
    ASSERT_TRUE(testsupport::writeAll(file, QByteArray("\x01\x02\x03", 3)));
    EXPECT_FALSE(shell::hasAssociatedApplication(file));
    ui::ScriptedDialogs d;
    // With no association the text matches code 31 for .vramt, and the message also contains the
    // file's path.
    EXPECT_EQ(ApriFileAssociato(file), shell::NoAssociation);
    ASSERT_EQ(d.texts().size(), 1);
    EXPECT_TRUE(d.texts().first().startsWith(QStringLiteral("Impossibile avviare il file\r\nQuillet non installato correttamente")));
    EXPECT_TRUE(d.texts().first().contains(file)) << d.texts().first().toStdString();

    // Once the desktop names an application for the type, it counts.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("vuota/applications")));
    // A desktop entry claiming application/octet-stream, made the default through mimeapps.list.
    ASSERT_TRUE(testsupport::writeAll(dir.filePath("vuota/applications/lettore.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Lettore\nExec=true %f\n"
                                      "MimeType=application/octet-stream;\n"));
    ASSERT_TRUE(testsupport::writeAll(dir.filePath("vuota/mimeapps.list"),
                                      "[Default Applications]\napplication/octet-stream=lettore.desktop\n"));
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime non installato";
    EXPECT_TRUE(shell::hasAssociatedApplication(file));
}

TEST(ApriFileAssociato, UnIndirizzoSenzaBrowserLoDice)
{
    QTemporaryDir dir;
    const QByteArray vuota = QFile::encodeName(dir.path());
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", vuota);
    testsupport::ScopedEnv dati("XDG_DATA_HOME", vuota);
    testsupport::ScopedEnv sistema("XDG_DATA_DIRS", vuota);
    testsupport::ScopedEnv browser("BROWSER", QByteArray());
    // An empty PATH leaves no browser program to find.
    testsupport::ScopedEnv percorso("PATH", vuota);
    ui::ScriptedDialogs d;
    // Results of 32 or below are the failure codes.
    EXPECT_LE(ApriFileAssociato(QStringLiteral("https://esempio.invalid/novita")), 32);
    // The box names the browser and the address, with a trailing period.
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Impossibile avviare il browser\r\nhttps://esempio.invalid/novita.")});
}

} // namespace
