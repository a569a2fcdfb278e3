// Headings in the composed document: chapters and articles added by hand
// open with their number and title, and a heading stays on the page of the
// text that follows it.
#include "AppuntiArgomenti.h"
#include "ComposizioneDocumento.h"
#include "ModificaAlbero.h"
#include "ProvaComposizione.h"
#include "WizardProva.h"
#include "tables/Table.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

class IntestazioniTest : public ProvaComposizione {
protected:
    void SetUp() override
    {
        ProvaComposizione::SetUp();
        indice.setDatabaseName(doc->cartella());
        indice.setTableName(QStringLiteral("INDICE"));
        ASSERT_TRUE(indice.open());
    }
    void TearDown() override
    {
        indice.close();
        ProvaComposizione::TearDown();
    }

    // A new article's text with the paragraphs typed after its heading.
    static QByteArray ConTesto(const QStringList& paragrafi)
    {
        QByteArray testo = TestoNuovoArgomento();
        EXPECT_TRUE(testo.endsWith("\\par }"));
        testo.chop(6);
        for (const QString& p : paragrafi)
            testo += ' ' + p.toLatin1() + "\\par";
        return testo + " }";
    }
    void scriviTesto(int id, const QByteArray& testo)
    {
        ASSERT_TRUE(indice.locate({QStringLiteral("IDUNICO")}, {id}));
        indice.edit();
        indice.fieldByName(QStringLiteral("TESTO")).setBytes(testo);
        ASSERT_TRUE(indice.post());
    }

    tables::Table indice;
};

// The lines of the composed body, before the contents.
QStringList Corpo(richtext::TextControlModel& tx)
{
    const QString testo = tx.text();
    const qsizetype indice = testo.lastIndexOf(QStringLiteral("INDICE DEL DOCUMENTO"));
    return testo.left(indice).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
}

} // namespace

// "Appendi" on the root and "Inserisci" on the root add chapters that, as
// the shipped ones, open with their number and title; the article appended
// under one opens with its own.
TEST_F(IntestazioniTest, UnCapitoloAggiuntoAManoHaLaSuaIntestazioneNelCorpo)
{
    const int capitolo = ModificaAlbero::AppendiArgomento(indice, 1, QStringLiteral("OPERE AGGIUNTE"));
    ASSERT_GT(capitolo, 0);
    const int articolo = ModificaAlbero::AppendiArgomento(indice, capitolo, QStringLiteral("Scavi a mano"));
    ASSERT_GT(articolo, 0);
    scriviTesto(articolo, ConTesto({QStringLiteral("Gli scavi sono eseguiti a mano.")}));
    ASSERT_TRUE(indice.locate({QStringLiteral("IDUNICO")}, {1}));
    ASSERT_GT(ModificaAlbero::InserisciArgomento(indice), 0);
    indice.close();

    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    ASSERT_FALSE(composizione.Componi().isEmpty());
    const QStringList corpo = Corpo(composizione.TX());
    const QStringList attese{QStringLiteral("CAPITOLO 1"), QStringLiteral("Nuovo titolo"),
                             QStringLiteral("CAPITOLO 2"), QStringLiteral("OPERE AGGIUNTE"),
                             QStringLiteral("Art. 2.1"),   QStringLiteral("Scavi a mano"),
                             QStringLiteral("Gli scavi sono eseguiti a mano.")};
    EXPECT_EQ(corpo, attese) << corpo.join(u'|').toStdString();
}

// Chapters of their heading only, each after an article one line longer
// than the one before, so that every place of a page's foot is tried: a
// chapter's heading stays with its first article, an article's heading with
// its first line of text, also across the blank lines between two texts.
TEST_F(IntestazioniTest, NessunaIntestazioneChiudeUnaPagina)
{
    constexpr int Capitoli = 70;
    for (int c = 1; c <= Capitoli; ++c) {
        const int capitolo = ModificaAlbero::AppendiArgomento(indice, 1, QStringLiteral("Capitolo %1 di prova").arg(c));
        const int articolo =
            ModificaAlbero::AppendiArgomento(indice, capitolo, QStringLiteral("Articolo %1 di prova").arg(c));
        ASSERT_GT(articolo, 0);
        QStringList righe;
        for (int r = 1; r <= c; ++r)
            righe << QStringLiteral("Testo %1 riga %2.").arg(c).arg(r);
        scriviTesto(articolo, ConTesto(righe));
    }
    indice.close();

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext assente";
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString testo = wizardprova::TestoPdf(composizione.Componi());
    ASSERT_GT(testo.count(QChar(12)), 30);
    QStringList titoli;
    for (int c = 1; c <= Capitoli; ++c)
        titoli << QStringLiteral("Capitolo %1 di prova").arg(c) << QStringLiteral("Articolo %1 di prova").arg(c);
    const QStringList trovate = wizardprova::PagineCheFinisconoConUnIntestazione(testo, titoli);
    EXPECT_TRUE(trovate.isEmpty()) << trovate.join(u'\n').toStdString();
    // Every line of text is on a page.
    EXPECT_EQ(testo.count(QRegularExpression(QStringLiteral("Testo \\d+ riga \\d+\\."))), Capitoli * (Capitoli + 1) / 2);
}

// Articles one line longer each, every one closed by the economic tables of
// works by measure and by the whole ("$DATI-ECONOMICI$"), so that their
// titles pass through every place of a page's foot: a title stays on the page
// of its table, a table's heading row on the page of its first row, and the
// composed PDF keeps every line of text and every table.
TEST_F(IntestazioniTest, NessunTitoloDiTabellaEconomicaChiudeUnaPagina)
{
    ASSERT_TRUE(doc->rigaQuadro(1, QStringLiteral("1"), QStringLiteral("DEMOLIZIONI"), 100000000, 8100));
    ASSERT_TRUE(doc->rigaQuadro(2, QStringLiteral("1"), QStringLiteral("STRUTTURE"), 23456750, 1900));
    constexpr int Articoli = 60;
    for (int a = 1; a <= Articoli; ++a) {
        const int articolo = ModificaAlbero::AppendiArgomento(indice, 1, QStringLiteral("Articolo %1 di prova").arg(a));
        ASSERT_GT(articolo, 0);
        QStringList righe;
        for (int r = 1; r <= a; ++r)
            righe << QStringLiteral("Testo %1 riga %2.").arg(a).arg(r);
        righe << QStringLiteral("$DATI-ECONOMICI$");
        scriviTesto(articolo, ConTesto(righe));
    }
    indice.close();

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext assente";
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString testo = wizardprova::TestoPdf(composizione.Componi());
    ASSERT_GE(testo.count(QChar(12)), 30);
    const QStringList titoli{QStringLiteral("LAVORI A MISURA"), QStringLiteral("LAVORI A CORPO")};
    QStringList trovate;
    const QList<QStringList> pagine = wizardprova::RigheDellePagineDelCorpo(testo);
    for (int p = 0; p < pagine.size(); ++p) {
        const QStringList& righe = pagine.at(p);
        if (!righe.isEmpty() && (titoli.contains(righe.last()) || righe.last().endsWith(QStringLiteral("Perc."))))
            trovate << QStringLiteral("pagina %1: %2").arg(p + 1).arg(righe.last());
    }
    EXPECT_TRUE(trovate.isEmpty()) << trovate.join(u'\n').toStdString();
    EXPECT_EQ(testo.count(QRegularExpression(QStringLiteral("Testo \\d+ riga \\d+\\."))), Articoli * (Articoli + 1) / 2);
    for (const QString& voce : titoli + QStringList{QStringLiteral("DEMOLIZIONI"), QStringLiteral("STRUTTURE")})
        EXPECT_EQ(testo.count(voce), Articoli) << voce.toStdString();
}
