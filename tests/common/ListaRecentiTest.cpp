/*
 * Checks TListaRecenti, the list of recent document paths kept newest first. AggiungiMRU puts a
 * path on top, moving it if it is listed and trimming to five entries when it is new. RimuoviMRU
 * drops an exact, case-sensitive match. ImpostaTesto and Testo read and write the list as text
 * joined by CR LF.
 */
#include "ListaRecenti.h"

#include <gtest/gtest.h>

namespace {

QString doc(int n) { return QStringLiteral("/home/u/Documenti/doc%1.qk5").arg(n); }

TEST(ListaRecenti, SixOpensLeaveTheFiveMostRecent)
{
    TListaRecenti l;
    for (int n = 1; n <= 6; ++n)
        l.AggiungiMRU(doc(n));
    EXPECT_EQ(l.Voci(), QStringList({doc(6), doc(5), doc(4), doc(3), doc(2)}));
}

TEST(ListaRecenti, ListedPathMovesToTheTop)
{
    TListaRecenti l;
    for (int n = 1; n <= 5; ++n)
        l.AggiungiMRU(doc(n));
    l.AggiungiMRU(doc(2));
    EXPECT_EQ(l.Voci(), QStringList({doc(2), doc(5), doc(4), doc(3), doc(1)}));
    l.AggiungiMRU(QString());
    EXPECT_EQ(l.Voci().size(), 5);
}

TEST(ListaRecenti, PathsDifferingInCaseAreDifferentFiles)
{
    TListaRecenti l;
    l.AggiungiMRU(QStringLiteral("/d/Prova.qk5"));
    l.AggiungiMRU(QStringLiteral("/d/prova.qk5"));
    EXPECT_EQ(l.Voci(), QStringList({QStringLiteral("/d/prova.qk5"), QStringLiteral("/d/Prova.qk5")}));
    l.RimuoviMRU(QStringLiteral("/d/PROVA.qk5"));
    EXPECT_EQ(l.Voci().size(), 2);
    l.RimuoviMRU(QStringLiteral("/d/Prova.qk5"));
    EXPECT_EQ(l.Voci(), QStringList({QStringLiteral("/d/prova.qk5")}));
}

TEST(ListaRecenti, StoredListIsTakenAsItIs)
{
    TListaRecenti l;
    // A stored list is kept whole, its empty entry and its sixth and seventh paths included.
    l.ImpostaTesto(QStringList({doc(1), doc(2), QString(), doc(3), doc(4), doc(5), doc(6)}).join(QStringLiteral("\r\n")));
    EXPECT_EQ(l.Voci().size(), 7);
    EXPECT_EQ(l.Voci().at(2), QString());
    l.AggiungiMRU(doc(4)); // a move does not trim
    EXPECT_EQ(l.Voci().size(), 7);
    EXPECT_EQ(l.Voci().first(), doc(4));
    // Adding doc(9) makes eight entries, and the first five of them stay.
    l.AggiungiMRU(doc(9)); // an addition does
    EXPECT_EQ(l.Voci(), QStringList({doc(9), doc(4), doc(1), doc(2), QString()}));
    EXPECT_EQ(l.Testo(), QStringList({doc(9), doc(4), doc(1), doc(2), QString()}).join(QStringLiteral("\r\n")));

    // Empty text yields one empty entry, not an empty list.
    l.ImpostaTesto(QString());
    EXPECT_EQ(l.Voci(), QStringList({QString()}));
    l.RimuoviMRU(doc(1)); // not listed: nothing happens
    EXPECT_EQ(l.Voci().size(), 1);
}

} // namespace
