#include "ApriFileAssociato.h"

#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(ApriFileAssociato, ErrorTextsByResultCode)
{
    const QString pdf = QStringLiteral("/tmp/Verifica argomenti.PDF");
    const QString prefisso = QStringLiteral("Impossibile avviare il file\r\n");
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
    EXPECT_EQ(ApriFileAssociato(dir.filePath("manca.pdf")), 2);
    EXPECT_EQ(d.texts(), QStringList({QStringLiteral("Impossibile avviare il file\r\nFile non trovato.")}));
    EXPECT_EQ(d.beeps(), 1);
}

} // namespace
