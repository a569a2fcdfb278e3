#include "PianoAggiornamento.h"
#include "TabelleFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate kOggi(2026, 12, 17);

TEST(PianoAggiornamento, DecidesFromLastCheckAndFrequency)
{
    const struct {
        const char* nome;
        QDate ultimo;
        int frequenza;
        bool primaData;
        bool controlla;
    } casi[] = {
        {"vuota: oggi e 30, nessun controllo", QDate(), 7, true, false},
        {"dovuto esattamente", kOggi.addDays(-30), 30, false, true},
        {"dovuto da tempo", kOggi.addDays(-400), 90, false, true},
        {"non ancora", kOggi.addDays(-29), 30, false, false},
        {"frequenza 0 mai", kOggi.addDays(-4000), 0, false, false},
        {"frequenza negativa mai", kOggi.addDays(-4000), -1, false, false},
    };
    for (const auto& c : casi) {
        const DecisioneAggiornamento d = DecidiAggiornamento(c.ultimo, c.frequenza, kOggi);
        EXPECT_EQ(d.primaData, c.primaData) << c.nome;
        EXPECT_EQ(d.controlla, c.controlla) << c.nome;
        if (c.primaData) {
            EXPECT_EQ(d.ultimo, kOggi) << c.nome;
            EXPECT_EQ(d.frequenza, 30) << c.nome;
        }
    }
}

class ArchivioFinto : public ArchivioPianoAggiornamento {
public:
    bool leggibile = true;
    QDate ultimo;
    int frequenza = 30;
    int scritture = 0;
    bool Leggi(QDate& u, int& f, QString*) override
    {
        u = ultimo;
        f = frequenza;
        return leggibile;
    }
    bool Scrivi(const QDate& u, int f, QString*) override
    {
        ultimo = u;
        frequenza = f;
        ++scritture;
        return true;
    }
};

TEST(PianoAggiornamento, RecordsOnlyAChecksThatGaveAResult)
{
    const struct {
        const char* nome;
        QString risultato;
        bool registrato;
    } casi[] = {
        {"fallito", QString(), false},
        {"nessun aggiornamento", QStringLiteral("NOUPDATE"), true},
        {"annullato", QStringLiteral("ANNULLAOP"), true},
        {"installatore", QStringLiteral("/tmp/setup.bin"), true},
    };
    for (const auto& c : casi) {
        ArchivioFinto a;
        a.ultimo = kOggi.addDays(-31);
        int chiamate = 0;
        bool suggerimento = false;
        const QString r = EseguiPianoAggiornamento(a, kOggi, [&](bool s) {
            ++chiamate;
            suggerimento = s;
            return c.risultato;
        });
        EXPECT_EQ(chiamate, 1) << c.nome;
        EXPECT_TRUE(suggerimento) << c.nome;
        EXPECT_EQ(r, c.risultato) << c.nome;
        EXPECT_EQ(a.ultimo, c.registrato ? kOggi : kOggi.addDays(-31)) << c.nome;
    }
}

TEST(PianoAggiornamento, UnreadableScheduleAndFirstStartDoNotCheck)
{
    int chiamate = 0;
    const auto controllo = [&](bool) {
        ++chiamate;
        return QStringLiteral("NOUPDATE");
    };
    ArchivioFinto illeggibile;
    illeggibile.leggibile = false;
    EXPECT_TRUE(EseguiPianoAggiornamento(illeggibile, kOggi, controllo).isEmpty());
    EXPECT_EQ(illeggibile.scritture, 0);

    ArchivioFinto vuoto; // empty LASTUPDATE
    EXPECT_TRUE(EseguiPianoAggiornamento(vuoto, kOggi, controllo).isEmpty());
    EXPECT_EQ(vuoto.ultimo, kOggi);
    EXPECT_EQ(vuoto.frequenza, 30);
    EXPECT_EQ(chiamate, 0);
}

TEST(PianoAggiornamento, TableScheduleIsReadAndWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(apptest::CreaAutoUpdate(dir.path(), QDate(), 7));
    ArchivioAutoUpdate archivio(dir.path());
    int chiamate = 0;
    EseguiPianoAggiornamento(archivio, kOggi, [&](bool) { return ++chiamate, QStringLiteral("NOUPDATE"); });
    QDate ultimo;
    int frequenza = 0;
    ASSERT_TRUE(apptest::LeggiAutoUpdate(dir.path(), ultimo, frequenza));
    EXPECT_EQ(ultimo, kOggi);
    EXPECT_EQ(frequenza, 30);
    EXPECT_EQ(chiamate, 0);

    // Due 30 days later: checked and recorded.
    EXPECT_EQ(EseguiPianoAggiornamento(archivio, kOggi.addDays(30), [&](bool) { return ++chiamate, QStringLiteral("NOUPDATE"); }),
              QStringLiteral("NOUPDATE"));
    ASSERT_TRUE(apptest::LeggiAutoUpdate(dir.path(), ultimo, frequenza));
    EXPECT_EQ(ultimo, kOggi.addDays(30));
    EXPECT_EQ(chiamate, 1);
}

TEST(PianoAggiornamento, UnreadableTableIsSkipped)
{
    QTemporaryDir dir;
    ArchivioAutoUpdate mancante(dir.path());
    int chiamate = 0;
    const auto controllo = [&](bool) { return ++chiamate, QStringLiteral("NOUPDATE"); };
    EXPECT_TRUE(EseguiPianoAggiornamento(mancante, kOggi, controllo).isEmpty());
    QFile rotto(dir.filePath(QStringLiteral("AUTOUPDATE.DAT")));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("questo non è un archivio");
    rotto.close();
    EXPECT_TRUE(EseguiPianoAggiornamento(mancante, kOggi, controllo).isEmpty());
    EXPECT_EQ(chiamate, 0);
}

} // namespace
