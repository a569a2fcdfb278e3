#include "RoutineFile.h"

#include "AmbienteDiProva.h"

#include <QFile>
#include <QFileInfo>

namespace {

using RoutineFile = AmbienteDiProva;

TEST_F(RoutineFile, ListsEntriesByMaskWithoutRegardToCase)
{
    const QString d = Crea("elenco");
    Scrivi("elenco/A.DAT");
    Scrivi("elenco/b.dat");
    Scrivi("elenco/c.txt");
    Scrivi("elenco/.nascosto.dat");
    Crea("elenco/sotto");
    Scrivi("elenco/sotto/D.Dat");
    Crea("elenco/.cache");
    Scrivi("elenco/.cache/e.dat");
    Crea("fuori");
    Scrivi("fuori/f.dat");
    ASSERT_TRUE(QFile::link(Percorso("fuori"), d + "/collegamento"));

    QStringList lista{QStringLiteral("già presente")};
    ElencaFile(d, QStringLiteral("*.DAT"), lista, false);
    EXPECT_EQ(lista, QStringList({QStringLiteral("già presente"), d + "/.nascosto.dat", d + "/A.DAT", d + "/b.dat"}));

    lista.clear();
    ElencaFile(d, QStringLiteral("*.dat"), lista, true);
    EXPECT_EQ(lista, QStringList({d + "/.nascosto.dat", d + "/A.DAT", d + "/b.dat", d + "/sotto/D.Dat"}));

    lista.clear();
    ElencaFile(d + "/", QStringLiteral("*.*"), lista, false);
    EXPECT_EQ(lista.size(), 7) << qPrintable(lista.join('|')); // every entry, no "." or ".."
    EXPECT_TRUE(lista.contains(d + "/sotto"));
    EXPECT_FALSE(lista.contains(d + "/."));

    lista.clear();
    ElencaVociCartella(d, lista);
    EXPECT_EQ(lista, QStringList({d + "/A.DAT", d + "/b.dat", d + "/c.txt", d + "/collegamento", d + "/sotto"}));
}

TEST_F(RoutineFile, DeletesAFolderWithoutFollowingLinks)
{
    const QString d = Crea("lavoro/1");
    Scrivi("lavoro/1/DATI.DAT");
    Crea("lavoro/1/sotto/profonda");
    Scrivi("lavoro/1/sotto/profonda/x.txt");
    Scrivi("lavoro/1/.nascosto");
    Scrivi("lavoro/1/sola-lettura.txt");
    QFile::setPermissions(Percorso("lavoro/1/sola-lettura.txt"), QFile::ReadOwner);
    Crea("prezioso");
    Scrivi("prezioso/documento.qk5");
    ASSERT_TRUE(QFile::link(Percorso("prezioso"), d + "/link-cartella"));
    ASSERT_TRUE(QFile::link(Percorso("prezioso/documento.qk5"), d + "/link-file"));

    EXPECT_TRUE(EliminaCartella(d));
    EXPECT_FALSE(QFileInfo::exists(d));
    EXPECT_TRUE(QFileInfo::exists(Percorso("prezioso/documento.qk5")));

    // A link given itself goes as a link.
    ASSERT_TRUE(QFile::link(Percorso("prezioso"), Percorso("lavoro/link")));
    EXPECT_TRUE(EliminaCartella(Percorso("lavoro/link")));
    EXPECT_FALSE(QFileInfo(Percorso("lavoro/link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Percorso("prezioso/documento.qk5")));

    EXPECT_FALSE(EliminaCartella(Percorso("lavoro/manca")));
    Scrivi("lavoro/file.txt");
    EXPECT_FALSE(EliminaCartella(Percorso("lavoro/file.txt")));
    EXPECT_TRUE(QFileInfo::exists(Percorso("lavoro/file.txt")));
}

TEST_F(RoutineFile, RefusesToDeleteFoldersThatMustStay)
{
    const QString casa = QDir::homePath();
    ASSERT_EQ(casa, Percorso("casa"));
    Scrivi("casa/lettera.txt");
    Settaggi::BinPath = Crea("programma/bin");
    Settaggi::SystemPath = Crea("programma/dati/system");
    Settaggi::DataPath = Crea("documenti");
    Settaggi::ModelliPath = Crea("modelli");
    Scrivi("programma/bin/tavrin");
    Scrivi("programma/dati/system/CHIAVE.DAT");
    Scrivi("documenti/a.qk5");
    Scrivi("modelli/INDICE.DAT");
    ASSERT_TRUE(QFile::link(Percorso("programma"), Percorso("via-link")));

    // Checked alone first, so that a fault here never reaches a real deletion.
    for (const QString& p : {QString(), QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("/tmp/.."),
                             QStringLiteral("   ")})
        ASSERT_FALSE(CartellaEliminabile(p)) << qPrintable(p);

    const QStringList rifiutati = {
        QString(),
        QStringLiteral("relativa/cartella"),
        QStringLiteral("/"),
        casa,
        casa + "/",
        casa + "/../casa",
        radice.path(), // holds the home folder and the program's folders
        Settaggi::BinPath,
        Percorso("programma"),     // parent of the program and system folders
        Percorso("programma/dati"),
        Settaggi::SystemPath,
        Settaggi::DataPath,
        Settaggi::ModelliPath,
        Percorso("via-link/bin"), // the program folder reached through a link
    };
    for (const QString& p : rifiutati) {
        QString motivo;
        EXPECT_FALSE(CartellaEliminabile(p, &motivo)) << qPrintable(p);
        EXPECT_FALSE(motivo.isEmpty()) << qPrintable(p);
        EXPECT_FALSE(EliminaCartella(p)) << qPrintable(p);
    }
    for (const char* f : {"casa/lettera.txt", "programma/bin/tavrin", "programma/dati/system/CHIAVE.DAT",
                             "documenti/a.qk5", "modelli/INDICE.DAT"})
        EXPECT_TRUE(QFileInfo::exists(Percorso(f))) << f;

    EXPECT_TRUE(CartellaEliminabile(Crea("casa/tavrin-tmp/1")));
}

TEST_F(RoutineFile, FreeFileNameSkipsFilesThatCannotBeDeleted)
{
    const QString base = Percorso("Verifica argomenti");
    EXPECT_EQ(NomeFileLibero(base, QStringLiteral("PDF")), base + ".PDF");

    Scrivi("Verifica argomenti.PDF");
    EXPECT_EQ(NomeFileLibero(base, QStringLiteral("PDF")), base + ".PDF");
    EXPECT_FALSE(QFileInfo::exists(base + ".PDF")); // an earlier output is removed

    // A name held by something that cannot be deleted is passed over.
    Crea("Verifica argomenti.PDF/occupato");
    EXPECT_EQ(NomeFileLibero(base, QStringLiteral("PDF")), base + " (1).PDF");
    Crea("Verifica argomenti (1).PDF/occupato");
    Scrivi("Verifica argomenti (2).PDF");
    EXPECT_EQ(NomeFileLibero(base, QStringLiteral("PDF")), base + " (2).PDF");
    EXPECT_FALSE(QFileInfo::exists(base + " (2).PDF"));
}

TEST_F(RoutineFile, ReadsTextFilesLineByLine)
{
    struct Caso {
        QByteArray contenuto;
        QString prima;
        QString dopo;
    };
    const QList<Caso> casi = {
        {"uno\r\ndue\r\n", QString(), QStringLiteral("uno\r\ndue")},
        {"uno\ndue", QString(), QStringLiteral("uno\r\ndue")},
        {"uno\rdue\r", QString(), QStringLiteral("uno\r\ndue")},
        {"\nuno\n\ndue\n", QString(), QStringLiteral("uno\r\n\r\ndue")}, // an empty first line adds nothing
        {"uno\n", QStringLiteral("testo"), QStringLiteral("testo\r\nuno")},
        {"", QStringLiteral("testo"), QStringLiteral("testo")},
        {"perch\xc3\xa9\n", QString(), QStringLiteral("perché")},
        {"perch\xe9\n", QString(), QStringLiteral("perché")}, // older reports in the Windows code page
    };
    for (const Caso& c : casi) {
        Scrivi("DATIMANCANTI.TXT", c.contenuto);
        QString testo = c.prima;
        ASSERT_TRUE(LeggiFileTesto(Percorso("DATIMANCANTI.TXT"), testo)) << c.contenuto.constData();
        EXPECT_EQ(testo, c.dopo) << c.contenuto.constData();
    }
    QString testo = QStringLiteral("resta");
    QString errore;
    EXPECT_FALSE(LeggiFileTesto(Percorso("manca.txt"), testo, &errore));
    EXPECT_EQ(testo, QStringLiteral("resta"));
    EXPECT_FALSE(errore.isEmpty());
}

} // namespace
