// Articles stored as plain text (not RTF) are read by the missing-data
// verification and by the questionnaire's pruning as by the composition.
#include "DatiMancanti.h"
#include "DocumentoDiProva.h"
#include "ProgressDomande.h"
#include "RoutineTesto.h"
#include "tables/Tables.h"

#include <gtest/gtest.h>

using namespace controllitest;

namespace {

// Appends an article whose stored text is the plain text itself.
int ArticoloSemplice(DocumentoDiProva& doc, const QString& titolo, const QString& testo)
{
    const int id = doc.articolo(1, titolo);
    tables::Table t;
    doc.apri(t, QStringLiteral("INDICE"), QStringLiteral("CodIndex"));
    if (!t.findKey({id}))
        return 0;
    t.edit();
    t.fieldByName(QStringLiteral("TESTO")).setBytes(testo.toUtf8());
    return t.post() ? id : 0;
}

TEST(TestoSempliceNeiControlli, LaVerificaTrovaIMarcatori)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    const int id = ArticoloSemplice(doc, QStringLiteral("Semplice"), QStringLiteral("Importo #DATI-MANCANTI# città"));
    ASSERT_NE(id, 0);
    ASSERT_FALSE(IsRTF(doc.testo(id)));
    EXPECT_FALSE(VerificaDatiMancanti(doc.cartella()));
    tables::Table memoria;
    memoria.setDatabaseName(tables::kMemoryDatabase);
    memoria.setTableName(QStringLiteral("INDICE"));
    memoria.setIndexName(QStringLiteral("CodIndex"));
    ASSERT_TRUE(memoria.open());
    ASSERT_TRUE(memoria.findKey({id}));
    EXPECT_TRUE(memoria.fieldByName(QStringLiteral("DATIMANCANTI")).asBoolean());
    // The copy to edit holds the whole text, the marker on red.
    richtext::TextControlModel tx;
    ASSERT_TRUE(ScriviRTF(tx, memoria.fieldByName(QStringLiteral("TESTO")).asBytes(), false));
    EXPECT_EQ(tx.text(), QStringLiteral("Importo #DATI-MANCANTI# città"));
    tx.setSelStart(0);
    ASSERT_GE(tx.find(QStringLiteral("#DATI-MANCANTI#"), -1, richtext::FindNoMessageBox), 0);
    EXPECT_EQ(tx.textBkColor(), 255);
    memoria.close();
    EliminaIndiceDatiMancanti();
}

TEST(TestoSempliceNeiControlli, LaPotaturaTieneLeDomandeUsate)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    ASSERT_NE(ArticoloSemplice(doc, QStringLiteral("Semplice"), QStringLiteral("Ponteggi: |DOMANDA.005|")), 0);
    // RTF texts whose bars are written as escapes, in both forms.
    ASSERT_NE(ArticoloSemplice(doc, QStringLiteral("Escape"), QStringLiteral("{\\rtf1 Scavi: \\'7cDOMANDA.007\\'7C}")), 0);
    ASSERT_NE(ArticoloSemplice(doc, QStringLiteral("Unicode"), QStringLiteral("{\\rtf1 Muri: \\u124?DOMANDA.008\\u124?}")), 0);
    doc.domande({{5}, {6}, {7}, {8}});
    ASSERT_TRUE(EliminaDomandeInutilizzate(doc.cartella()));
    EXPECT_EQ(doc.numeriDomande(), QList<int>({5, 7, 8}));
}

} // namespace
