#include "InstallazioneSistema.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::writeAll;

// The build writes the shipped data again; what the user changed in the
// installed copy stays, what the user left alone follows the new release.
TEST(InstallazioneSistema, UnaNuovaCostruzioneNonCancellaLeModificheDellUtente)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    const QString costruiti = root.filePath(QStringLiteral("build/system"));
    const QString sistema = root.filePath(QStringLiteral("Sistema"));
    ASSERT_TRUE(QDir().mkpath(costruiti + QStringLiteral("/2018")));
    const QDir c(costruiti), s(sistema);
    ASSERT_TRUE(writeAll(c.filePath(QStringLiteral("AUTOUPDATE.DAT")), "piano 1"));
    ASSERT_TRUE(writeAll(c.filePath(QStringLiteral("CHIAVE.DAT")), "chiave 1"));
    ASSERT_TRUE(writeAll(c.filePath(QStringLiteral("2018/DOMANDE.DAT")), "domande 1"));

    EsitoInstallazione esito;
    QString errore;
    ASSERT_TRUE(InstallaDatiSistema(costruiti, sistema, &esito, &errore)) << errore.toStdString();
    EXPECT_EQ(esito.installati, (QStringList{"2018/DOMANDE.DAT", "AUTOUPDATE.DAT", "CHIAVE.DAT"}));
    EXPECT_EQ(readAll(s.filePath(QStringLiteral("2018/DOMANDE.DAT"))), QByteArray("domande 1"));

    // The program changes the update schedule; a new release ships new tables.
    ASSERT_TRUE(writeAll(s.filePath(QStringLiteral("AUTOUPDATE.DAT")), "piano dell'utente"));
    for (const char* nome : {"AUTOUPDATE.DAT", "CHIAVE.DAT", "2018/DOMANDE.DAT"})
        ASSERT_TRUE(writeAll(c.filePath(QString::fromLatin1(nome)), QByteArray(nome) + " 2"));
    ASSERT_TRUE(writeAll(c.filePath(QStringLiteral("2018/NUOVA.DAT")), "nuova"));
    // A table the user made there, unknown to the release, with a shipped namesake later.
    ASSERT_TRUE(writeAll(s.filePath(QStringLiteral("MIA.DAT")), "mia"));
    ASSERT_TRUE(writeAll(c.filePath(QStringLiteral("MIA.DAT")), "spedita"));

    ASSERT_TRUE(InstallaDatiSistema(costruiti, sistema, &esito, &errore)) << errore.toStdString();
    EXPECT_EQ(esito.installati, QStringList{"2018/NUOVA.DAT"});
    EXPECT_EQ(esito.aggiornati, (QStringList{"2018/DOMANDE.DAT", "CHIAVE.DAT"}));
    EXPECT_EQ(esito.conservati, (QStringList{"AUTOUPDATE.DAT", "MIA.DAT"}));
    EXPECT_EQ(readAll(s.filePath(QStringLiteral("AUTOUPDATE.DAT"))), QByteArray("piano dell'utente"));
    EXPECT_EQ(readAll(s.filePath(QStringLiteral("CHIAVE.DAT"))), QByteArray("CHIAVE.DAT 2"));
    EXPECT_EQ(readAll(s.filePath(QStringLiteral("MIA.DAT"))), QByteArray("mia"));

    // Once more with nothing new: the user's tables still stay.
    ASSERT_TRUE(InstallaDatiSistema(costruiti, sistema, &esito, &errore));
    EXPECT_TRUE(esito.installati.isEmpty() && esito.aggiornati.isEmpty());
    EXPECT_EQ(readAll(s.filePath(QStringLiteral("AUTOUPDATE.DAT"))), QByteArray("piano dell'utente"));
    // Only the record lies beside the tables, no temporary files.
    EXPECT_EQ(s.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".installati.sha256", "2018", "AUTOUPDATE.DAT", "CHIAVE.DAT", "MIA.DAT"}));
}

TEST(InstallazioneSistema, UnaCartellaCostruitaMancanteEUnErrore)
{
    QTemporaryDir tmp;
    QString errore;
    EXPECT_FALSE(InstallaDatiSistema(tmp.filePath(QStringLiteral("manca")), tmp.filePath(QStringLiteral("S")), nullptr, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("manca"))) << errore.toStdString();
}
