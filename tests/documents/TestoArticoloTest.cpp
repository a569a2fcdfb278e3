// An article's plain text, as the checks and the searches read it.
#include "TestoArticolo.h"

#include <gtest/gtest.h>

TEST(TestoArticolo, IlTestoSempliceNonHaIlTestoNascosto)
{
    struct Caso {
        const char* rtf;
        const char* atteso;
    };
    const Caso casi[] = {
        {"{\\rtf1\\ansi Prima {\\v nascosto}dopo\\par}", "Prima dopo"},
        {"{\\rtf1\\ansi {\\v tutto nascosto}\\par Riga\\par}", "\nRiga"},
        {"{\\rtf1\\ansi Uno{\\v a}{\\v b} due{\\v c}\\par}", "Uno due"},
        {"{\\rtf1\\ansi Senza nulla di nascosto\\par}", "Senza nulla di nascosto"},
    };
    for (const Caso& c : casi) {
        const QString semplice = TestoSemplice(QByteArray(c.rtf));
        EXPECT_EQ(semplice, QString::fromUtf8(c.atteso)) << c.rtf;
        EXPECT_FALSE(semplice.contains(QChar::ObjectReplacementCharacter)) << c.rtf;
    }
}
