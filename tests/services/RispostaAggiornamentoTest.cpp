// The service's reply and the comparison of versions.

#include "RispostaAggiornamento.h"

#include <gtest/gtest.h>

namespace {

TEST(RispostaAggiornamento, RepliesAreSplitAtBrAndChecked)
{
    const struct {
        const char* risposta;
        bool valida;
        const char* anno;
        const char* versione;
    } casi[] = {
        {"Anno=2021<br>Versione=11.02<br>https://h.it/f/setup1102", true, "2021", "11.02"},
        // A leading letter is dropped.
        {"Anno=2021<br>Versione=v11.02<br>https://h.it/f/setup1102", true, "2021", "11.02"},
        {"Anno=2022<br>Versione=12.00<br>https://h.it/x<br>altro", true, "2022", "12.00"},
        {"Anno=2021<br>Versione=V9<br>https://h.it/x", true, "2021", "9"},
        // Not a version that may enter a file name.
        {"Anno=2021<br>Versione=../1<br>https://h.it/x", false, "", ""},
        {"Anno=2021<br>Versione=v1/2<br>https://h.it/x", false, "", ""},
        {"Anno=2021<br>Versione=vv11<br>https://h.it/x", false, "", ""},
        {"Anno=2021<br>Versione=11.<br>https://h.it/x", false, "", ""},
        {"Anno=2021<br>Versione=<br>https://h.it/x", false, "", ""},
        // Too few lines, an HTML page, an empty body.
        {"", false, "", ""},
        {"Anno=2021", false, "", ""},
        {"Anno=2021<br>Versione=11.02", false, "", ""},
        {"<html><body><h1>Benvenuti</h1></body></html>", false, "", ""},
        // The installer only over https.
        {"Anno=2021<br>Versione=11.02<br>http://h.it/setup", false, "", ""},
        {"Anno=2021<br>Versione=11.02<br>file:///tmp/setup", false, "", ""},
        {"Anno=2021<br>Versione=11.02<br>setup1102", false, "", ""},
    };
    for (const auto& c : casi) {
        RispostaAggiornamento r;
        QString errore;
        EXPECT_EQ(LeggiRispostaAggiornamento(c.risposta, &r, &errore), c.valida) << c.risposta;
        if (c.valida) {
            EXPECT_EQ(r.Anno, QString::fromLatin1(c.anno)) << c.risposta;
            EXPECT_EQ(r.Versione, QString::fromLatin1(c.versione)) << c.risposta;
        } else {
            EXPECT_FALSE(errore.isEmpty()) << c.risposta;
        }
    }
}

TEST(RispostaAggiornamento, VersionsCompareAsNumbers)
{
    const struct {
        const char* a;
        const char* b;
        int segno;
    } casi[] = {
        {"9.0", "11.01", -1}, {"10.5", "11.01", -1}, {"11.01", "11.01", 0}, {"11.1", "11.01", 0},
        {"11.02", "11.01", 1}, {"11.10", "11.9", 1}, {"12", "11.99", 1},  {"11.01.1", "11.01", 1},
        {"11.01.0", "11.01", 0}, {"011.01", "11.01", 0}, {"100", "99", 1},
    };
    for (const auto& c : casi) {
        const int s = ConfrontaVersioni(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((s > 0) - (s < 0), c.segno) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(NomeFileSetup(QStringLiteral("11.02")), QStringLiteral("setup1102"));
}

} // namespace
