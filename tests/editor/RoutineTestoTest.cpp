#include "RoutineTesto.h"

#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

using richtext::TextControlModel;

TEST(RoutineTesto, InserisciTestoReturnsThePositionAfterTheText)
{
    struct Case {
        const char* text;
        int position;
        int result;
    };
    const Case cases[] = {
        {"\r\n", 10, 11}, // a paragraph break is one character
        {"abc", 10, 13},
        {"a\r\nb", 10, 13},
        {"\f", 10, 11},
        {"", 10, 10},
        {"abc", 100, 23}, // beyond the end: appended
    };
    for (const Case& c : cases) {
        TextControlModel tx;
        tx.setText(QStringLiteral("0123456789abcdefghij"));
        EXPECT_EQ(InserisciTesto(tx, QString::fromLatin1(c.text), c.position), c.result) << c.text;
    }
    // -1: at the caret, where the previous insertion ended.
    TextControlModel tx;
    int pos = InserisciTesto(tx, QStringLiteral("uno"), 0);
    pos = InserisciTesto(tx, QStringLiteral("\r\n"), -1);
    pos = InserisciTesto(tx, QStringLiteral("due"), -1);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(tx.text(), QStringLiteral("uno\r\ndue"));
}

TEST(RoutineTesto, ScriviRtfIgnoresPlainTextAndLeggiRtfReadsTheControl)
{
    TextControlModel tx;
    tx.setText(QStringLiteral("resta"));
    EXPECT_FALSE(ScriviRTF(tx, QByteArrayLiteral("{\\RTF1 no}"), false));
    EXPECT_FALSE(ScriviRTF(tx, QByteArrayLiteral(" {\\rtf1 no}"), true));
    EXPECT_EQ(tx.text(), QStringLiteral("resta"));

    ASSERT_TRUE(ScriviRTF(tx, QByteArrayLiteral("{\\rtf1\\ansi {\\b Grassetto} normale\\par }"), false));
    EXPECT_EQ(tx.text(), QStringLiteral("Grassetto normale"));
    const QByteArray rtf = LeggiRTF(tx);
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    TextControlModel copia;
    ASSERT_TRUE(ScriviRTF(copia, rtf, false));
    EXPECT_EQ(copia.text(), tx.text());
    copia.setSelStart(0);
    copia.setSelLength(9);
    EXPECT_EQ(copia.fontBold(), 1);
}

TEST(RoutineTesto, InserisciTestoFormattatoKeepsTheFormatInForceBeforeTheRtf)
{
    ui::ScriptedDialogs dialogs;
    TextControlModel tx;
    tx.setText(QStringLiteral("Inizio "));
    tx.setSelStart(7);
    tx.setFontSize(9);
    const int dopo = InserisciTestoFormattato(tx, QByteArrayLiteral("{\\rtf1\\ansi\\fs48\\b GRANDE}"), 7);
    EXPECT_GT(dopo, 7);
    EXPECT_EQ(tx.selStart(), dopo);
    EXPECT_TRUE(tx.text().startsWith(QStringLiteral("Inizio GRANDE")));
    // What comes next has the format of before the RTF.
    const int fine = InserisciTesto(tx, QStringLiteral("piccolo"), -1);
    tx.setSelStart(fine - 7);
    tx.setSelLength(7);
    EXPECT_EQ(tx.fontSize(), 9);
    EXPECT_EQ(tx.fontBold(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // Plain text goes to InserisciTesto.
    EXPECT_EQ(InserisciTestoFormattato(tx, QStringLiteral("xy"), 0), 2);
}

TEST(RoutineTesto, InserisciTestoFormattatoWithRtfThatInsertsNothing)
{
    ui::ScriptedDialogs dialogs;
    TextControlModel tx;
    tx.setText(QStringLiteral("abc"));
    tx.setSelStart(3);
    tx.setFontSize(20);
    EXPECT_EQ(InserisciTestoFormattato(tx, QByteArrayLiteral("{\\rtf1}"), 3), 3);
    EXPECT_EQ(tx.fontSize(), 20); // the pending format is left alone
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // A malformed RTF is reported and the caret goes back to the position.
    EXPECT_EQ(InserisciTestoFormattato(tx, QByteArrayLiteral("{\\rtf1 {rotto\\'zz}}"), 1), 1);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Errore nella lettura del campo: \r\n{\\rtf1 {rotto\\'zz}}")));
    EXPECT_EQ(tx.selStart(), 1);
}

TEST(RoutineTesto, BorderMasksSelectCellAttributes)
{
    using namespace richtext;
    struct Case {
        int mask;
        QList<int> set; // attributes that get the width
    };
    const Case cases[] = {
        {9, {CellBorderLeft, CellBorderBottom}},
        {15, {CellBorderLeft, CellBorderTop, CellBorderRight, CellBorderBottom}},
        {0, {}},
        {-1, {}},
        {2, {CellBorderTop}},
        {13, {CellBorderLeft, CellBorderRight, CellBorderBottom}},
    };
    for (const Case& c : cases) {
        TextControlModel tx;
        const int id = tx.insertTable(3, 2, 0, 5);
        ASSERT_TRUE(FormattaColonnaTabella(tx, id, 2, 1900, c.mask, 3));
        for (int row = 1; row <= 3; ++row)
            for (int attr : {CellBorderLeft, CellBorderTop, CellBorderRight, CellBorderBottom}) {
                EXPECT_EQ(tx.cellAttribute(id, row, 2, attr), c.set.contains(attr) ? 3 : 0) << c.mask << " " << attr;
                EXPECT_EQ(tx.cellAttribute(id, row, 1, attr), 0);
            }
        EXPECT_EQ(tx.cellAttribute(id, 0, 2, CellWidth), 1900);
    }
    TextControlModel tx;
    EXPECT_FALSE(FormattaColonnaTabella(tx, 99, 1, 1000, 15, 1)); // no such table
}

TEST(RoutineTesto, ScriviCellaTabellaRefusesRowsAndColumnsOutsideTheTable)
{
    ui::ScriptedDialogs dialogs;
    TextControlModel tx;
    const int id = tx.insertTable(4, 2, 0, 3);
    ScriviCellaTabella(tx, id, 5, 1, 0, -1, 0, QStringLiteral("x"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(
                                   "Errore di riga nella tabella 3:\r\nRighe presenti: 4\r\nTentativo inserimento riga n. 5.")});
    dialogs.clear();
    ScriviCellaTabella(tx, id, 6, 3, 0, -1, 0, QStringLiteral("x"));
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Errore di riga nella tabella 3:\r\nRighe presenti: 4\r\nTentativo inserimento riga n. 6."),
                           QStringLiteral("Errore di colonna nella tabella 3:\r\nColonne presenti: 2\r\nTentativo "
                                          "inserimento colonna n. 3.")}));
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(tx.cellText(id, r, c), QString());
}

TEST(RoutineTesto, ScriviCellaTabellaWritesTextAlignmentAndBorders)
{
    ui::ScriptedDialogs dialogs;
    TextControlModel tx;
    const int id = tx.insertTable(2, 3, 0, 1);
    ScriviCellaTabella(tx, id, 1, 1, 1, 8, 0, QStringLiteral("1.234,00"));
    ScriviCellaTabella(tx, id, 1, 2, 2, 15, 1, QStringLiteral("Euro"));
    ScriviCellaTabella(tx, id, 2, 3, 0, -1, 0, QByteArrayLiteral("{\\rtf1\\ansi {\\b ricco}\\par }"));
    EXPECT_EQ(tx.cellText(id, 1, 1), QStringLiteral("1.234,00"));
    EXPECT_EQ(tx.cellText(id, 1, 2), QStringLiteral("Euro"));
    EXPECT_TRUE(tx.cellText(id, 2, 3).startsWith(QStringLiteral("ricco")));
    auto alignmentOf = [&](int r, int c) {
        tx.setSelStart(tx.cellStart(id, r, c) - 1);
        return tx.alignment();
    };
    EXPECT_EQ(alignmentOf(1, 1), 1);
    EXPECT_EQ(alignmentOf(1, 2), 2);
    EXPECT_EQ(alignmentOf(2, 3), 0);
    EXPECT_EQ(tx.cellAttribute(id, 1, 2, richtext::CellBorders), 1);
    EXPECT_EQ(tx.cellAttribute(id, 1, 1, richtext::CellBorderBottom), 0);
    EXPECT_EQ(tx.selLength(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST(RoutineTesto, ImpostaPaginaA4SetsTheUsualPageAndNothingElse)
{
    TextControlModel tx;
    tx.setText(QStringLiteral("uno"));
    ImpostaPaginaA4(tx);
    EXPECT_EQ(tx.pageHeight(), 16837);
    EXPECT_EQ(tx.pageWidth(), 11906);
    EXPECT_EQ(tx.pageMarginL(), 907);
    EXPECT_EQ(tx.pageMarginR(), 907);
    EXPECT_EQ(tx.pageMarginT(), 1134);
    EXPECT_EQ(tx.pageMarginB(), 1020);
    EXPECT_EQ(tx.text(), QStringLiteral("uno"));
}

TEST(RoutineTesto, ImpostaUsoBolloSetsThePageAndLineSpacingOfTheWholeText)
{
    TextControlModel tx;
    tx.setText(QStringLiteral("uno\r\ndue"));
    tx.setSelStart(0);
    ImpostaUsoBollo(tx);
    EXPECT_EQ(tx.pageHeight(), 16837);
    EXPECT_EQ(tx.pageWidth(), 11906);
    EXPECT_EQ(tx.pageMarginT(), 1644);
    EXPECT_EQ(tx.pageMarginL(), 1417);
    EXPECT_EQ(tx.pageMarginR(), 2835);
    EXPECT_EQ(tx.pageMarginB(), 793);
    EXPECT_EQ(tx.language, 33);
    EXPECT_EQ(tx.viewMode, 2);
    EXPECT_TRUE(tx.formatSelection());
    tx.setSelStart(6);
    EXPECT_EQ(tx.lineSpacingT(), 567);
}
