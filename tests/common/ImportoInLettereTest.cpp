/*
 * Tests writing an amount in Italian words, with the amount given in cents as Importo, and the
 * helper that writes 1 to 999. Cents are added as " virgola N centesimi" only when they are not
 * zero.
 */
#include "ImportoInLettere.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Caso {
    Importo centesimi;
    const char* lettere;
};

TEST(ImportoInLettere, WritesAmountsInItalianWords)
{
    // The plural words "milioni", "mila" and "miliardi" end in a space, which doubles before
    // "virgola"; "mille", "unmilione" and "unmiliardo" do not. Zero, negative amounts, and a
    // thousand billions or more all give an empty text.
    const Caso casi[] = {
        {100100, "milleuno"},
        {200000000, "duemilioni "},
        {123450, "milleduecentotrentaquattro virgola cinquanta centesimi"},
        {7, "zero virgola sette centesimi"},
        {100100000000, "unmiliardounmilione"},
        {100000100, "unmilioneuno"},
        {100000, "mille"},
        {50, "zero virgola cinquanta centesimi"},
        {10800, "centootto"},
        {18000, "centoottanta"},
        {2100, "ventuno"},
        {11800, "centodiciotto"},
        {100, "uno"},
        {1000, "dieci"},
        {2800, "ventotto"},
        {99900, "novecentonovantanove"},
        {200000, "duemila "},
        {2100000, "ventunomila "},
        {300000000000, "tremiliardi "},
        {99999999999999, "novecentonovantanovemiliardi novecentonovantanovemilioni novecentonovantanovemila "
                         "novecentonovantanove virgola novantanove centesimi"},
        {200000050, "duemilioni  virgola cinquanta centesimi"},
        {1, "zero virgola uno centesimi"},
        {0, ""},
        {-100, ""},
        {-7, ""},
        {100000000000000, ""}, // a thousand billions
        {std::numeric_limits<qint64>::max(), ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ImportoInLettere(c.centesimi), QString::fromLatin1(c.lettere)) << c.centesimi;
}

TEST(ImportoInLettere, HundredsOutsideTheirRangeAreEmpty)
{
    EXPECT_EQ(CentinaiaInLettere(0), QString());
    EXPECT_EQ(CentinaiaInLettere(-5), QString());
    EXPECT_EQ(CentinaiaInLettere(1000), QString());
    EXPECT_EQ(CentinaiaInLettere(999), QStringLiteral("novecentonovantanove"));
    EXPECT_EQ(CentinaiaInLettere(101), QStringLiteral("centouno"));
    EXPECT_EQ(CentinaiaInLettere(111), QStringLiteral("centoundici"));
    // The tens drop their final vowel before "uno" and "otto" (ventuno, ventotto), while "cento"
    // keeps its own (centootto, centoottanta).
    EXPECT_EQ(CentinaiaInLettere(381), QStringLiteral("trecentoottantuno")); // the hundreds keep their "o"
}

} // namespace
