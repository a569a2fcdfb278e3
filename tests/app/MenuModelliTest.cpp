#include "MenuModelli.h"
#include "TabelleFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QList<RigaModello> Righe()
{
    return {
        {QStringLiteral("Lavori stradali"), 3, false, false},
        {QStringLiteral("Modello nascosto"), 5, true, false},
        {QStringLiteral("Ristrutturazione privata"), 8, false, true},
    };
}

TEST(MenuModelli, HiddenRowsAreLeftOutAndPrivateWorksGetANegativeTag)
{
    for (int tag = 1; tag <= 3; ++tag) {
        const QList<VoceModello> voci = VociModelli(Righe(), tag);
        ASSERT_EQ(voci.size(), 2);
        EXPECT_EQ(voci[0].caption, "Lavori stradali ...");
        EXPECT_EQ(voci[0].hint, "Creazione nuovo documento da modello: Lavori stradali");
        EXPECT_EQ(voci[0].descrizione, "3");
        EXPECT_EQ(voci[0].tag, tag);
        EXPECT_EQ(voci[1].caption, "Ristrutturazione privata ...");
        EXPECT_EQ(voci[1].tag, -tag);
    }
}

TEST(MenuModelli, DescriptionCarriesTagIdAndPrivateFlag)
{
    const QList<VoceModello> voci = VociModelli(Righe(), 2);
    EXPECT_EQ(DescrizioneDaModello(voci[0]), "2\t3\tFALSE");
    EXPECT_EQ(DescrizioneDaModello(voci[1]), "2\t8\tTRUE");
}

TEST(MenuModelli, TableIsReadInIndexOrder)
{
    QTemporaryDir dir;
    QList<RigaModello> righe = Righe();
    std::reverse(righe.begin(), righe.end());
    ASSERT_TRUE(apptest::CreaDefaultModelli(dir.path(), righe));
    QList<RigaModello> lette;
    QString errore;
    ASSERT_TRUE(LeggiDefaultModelli(dir.path(), lette, &errore)) << errore.toStdString();
    ASSERT_EQ(lette.size(), 3);
    EXPECT_EQ(lette[0].idUnico, 3);
    EXPECT_EQ(lette[1].idUnico, 5);
    EXPECT_TRUE(lette[1].nascosto);
    EXPECT_EQ(lette[2].titolo, "Ristrutturazione privata");
    EXPECT_TRUE(lette[2].operePrivate);
}

TEST(MenuModelli, MissingTableIsAnError)
{
    QTemporaryDir dir;
    QList<RigaModello> lette;
    QString errore;
    EXPECT_FALSE(LeggiDefaultModelli(dir.path(), lette, &errore));
    EXPECT_FALSE(errore.isEmpty());
}

} // namespace
