/*
 * Checks how EspandiDomande replaces |DOMANDA.nnn| markers in composed text with the text tied to
 * each question's answer, read from a DOMANDE table that SetUp fills and opens. The fixture builds
 * answered, unanswered, guided, nested and mutually referring questions. The cases then cover
 * plain text, RTF and byte input, the debug listing of every answer, and the call whose fourth
 * argument changes the questions' VISIBILEINPRATICA field.
 */
#include "EspandiDomande.h"
#include "ProvaComposizione.h"
#include "tables/Table.h"

namespace {

class EspandiDomandeTest : public ProvaComposizione {
protected:
    void SetUp() override
    {
        ProvaComposizione::SetUp();
        const QStringList risposte{QStringLiteral("Sì"), QStringLiteral("No"), QStringLiteral("Forse")};
        const QStringList testi{QStringLiteral("testo uno"), QStringLiteral("testo due"), QStringLiteral("testo tre")};
        // Question 12 is answered No, the second of the three answers, so its markers become testo
        // due.
        ASSERT_TRUE(doc->domanda(12, QStringLiteral("Ponteggi?"), QStringLiteral("No"), risposte, testi));
        // An empty answer leaves 13's markers untouched in the output.
        ASSERT_TRUE(doc->domanda(13, QStringLiteral("Scavi?"), QString(), risposte, testi));
        ASSERT_TRUE(doc->domanda(5, QStringLiteral("Guida"), QStringLiteral("Forse"), risposte, testi));
        // The last argument names a guiding question: 20 takes the text for 5's answer Forse, c20,
        // not the one for its own Sì; 21 follows the unanswered 13 and stays a marker; 22 points
        // at no question and falls back to its own No, giving b22.
        ASSERT_TRUE(doc->domanda(20, QStringLiteral("Segue"), QStringLiteral("Sì"), risposte,
                                 {QStringLiteral("a20"), QStringLiteral("b20"), QStringLiteral("c20")}, 5));
        ASSERT_TRUE(doc->domanda(21, QStringLiteral("Segue muta"), QStringLiteral("Sì"), risposte,
                                 {QStringLiteral("a21"), QStringLiteral("b21"), QStringLiteral("c21")}, 13));
        ASSERT_TRUE(doc->domanda(22, QStringLiteral("Guida mancante"), QStringLiteral("No"), risposte,
                                 {QStringLiteral("a22"), QStringLiteral("b22"), QStringLiteral("c22")}, 777));
        // Answer texts may hold markers: 30 expands 012 inside its brackets, while 31 and 32 refer
        // to each other and the second visit to 031 becomes an error marker.
        ASSERT_TRUE(doc->domanda(30, QStringLiteral("Annidata"), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                                 {QStringLiteral("[|DOMANDA.012|]")}));
        ASSERT_TRUE(doc->domanda(31, QStringLiteral("Ciclo"), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                                 {QStringLiteral("<|DOMANDA.032|>")}));
        ASSERT_TRUE(doc->domanda(32, QStringLiteral("Ciclo"), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                                 {QStringLiteral("(|DOMANDA.031|)")}));
        // The braces and CR LF here show the RTF escaping in RisposteEscapateNellRtf.
        ASSERT_TRUE(doc->domanda(40, QStringLiteral("Due righe"), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                                 {QStringLiteral("a {b}\r\nc")}));
        // No answer and two choices, so the debug listing has both texts to print.
        ASSERT_TRUE(doc->domanda(41, QStringLiteral("Due risposte"), QString(),
                                 {QStringLiteral("Sì"), QStringLiteral("No")}, {QStringLiteral("x"), QStringLiteral("y")}));
        domande.setDatabaseName(doc->cartella());
        domande.setTableName(QStringLiteral("DOMANDE"));
        ASSERT_TRUE(domande.open());
    }

    QString espandi(const QString& testo, bool debug = false, bool rtf = false)
    {
        // The last argument is false here; NascondeLeDomandeApplicate passes true to check its
        // effect on the table.
        return EspandiDomande(domande, TestoComposto{testo, rtf}, debug, false);
    }

    tables::Table domande;
};

TEST_F(EspandiDomandeTest, CasiDeiMarcatori)
{
    // A number that is not three digits, or a marker cut off at the end, becomes ERRORE.SINTASSI;
    // a well-formed number with no question becomes ERRORE.DOMANDA; a lone #DOMANDA.013| is left
    // as written.
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"a |DOMANDA.012| b", "a testo due b"},
        {"|DOMANDA.012||DOMANDA.012| |DOMANDA.012|", "testo duetesto due testo due"},
        {"x|DOMANDA.013|y", "x|DOMANDA.013|y"},
        {"|DOMANDA.020|", "c20"},
        {"|DOMANDA.021|", "|DOMANDA.021|"},
        {"|DOMANDA.022|", "b22"},
        {"|DOMANDA.999|", "|ERRORE.DOMANDA.999|"},
        {"|DOMANDA.12| e |DOMANDA.012|", "|ERRORE.SINTASSI.DOMANDA12| e |ERRORE.SINTASSI.DOMANDA012|"},
        {"|DOMANDA.1000|", "|ERRORE.SINTASSI.DOMANDA1000|"},
        {"fine |DOMANDA.", "fine |ERRORE.SINTASSI.DOMANDA"},
        {"|DOMANDA.012| #DOMANDA.013| a mano", "testo due |DOMANDA.013| a mano"},
        {"#DOMANDA.013| da solo", "#DOMANDA.013| da solo"},
        {"|DOMANDA.030|", "[testo due]"},
        {"|DOMANDA.031|", "<(|ERRORE.DOMANDA.031|)>"},
        {"nessun marcatore", "nessun marcatore"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(espandi(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

TEST_F(EspandiDomandeTest, RisposteEscapateNellRtf)
{
    // {b} becomes \{b\} and the CR LF becomes \par, so the answer text cannot break the RTF
    // groups.
    EXPECT_EQ(espandi(QStringLiteral("{\\rtf1 |DOMANDA.040|}"), false, true), QStringLiteral("{\\rtf1 a \\{b\\}\\par c}"));
}

TEST_F(EspandiDomandeTest, DebugElencaLeRisposte)
{
    EXPECT_EQ(espandi(QStringLiteral("|DOMANDA.041|"), true),
              QStringLiteral("«DOMANDA 041»\r\n*** Due risposte = Sì ***\r\nx\r\n*** Due risposte = No ***\r\ny\r\n"));
    // In RTF the guillemets and ì are written as \'ab, \'bb and \'ec, and each line ends with \par
    // instead of CR LF.
    EXPECT_EQ(espandi(QStringLiteral("{\\rtf1 |DOMANDA.041|}"), true, true),
              QStringLiteral("{\\rtf1 \\'abDOMANDA 041\\'bb\\par *** Due risposte = S\\'ec ***\\par x\\par *** Due "
                             "risposte = No ***\\par y\\par }"));
}

TEST_F(EspandiDomandeTest, NascondeLeDomandeApplicate)
{
    // The expanded text matches the plain cases; what the true argument changes is checked in the
    // table below.
    EXPECT_EQ(EspandiDomande(domande, TestoComposto{QStringLiteral("|DOMANDA.012| |DOMANDA.013| |DOMANDA.020|"), false},
                             false, true),
              QStringLiteral("testo due |DOMANDA.013| c20"));
    auto visibile = [&](int n) {
        // findKey positions the table on question n; the lambda reports whether VISIBILEINPRATICA
        // there is null.
        EXPECT_TRUE(domande.findKey({n}));
        return domande.fieldByName(QStringLiteral("VISIBILEINPRATICA")).isNull();
    };
    EXPECT_TRUE(visibile(12));
    EXPECT_FALSE(visibile(13));
    EXPECT_TRUE(visibile(5)); // the question whose answer decided
    EXPECT_FALSE(visibile(20));
}

TEST_F(EspandiDomandeTest, BytesRtfAttraversoIlTesto)
{
    const QByteArray rtf = "{\\rtf1\\ansi |DOMANDA.012|}";
    // The byte overload keeps the RTF header and replaces only the marker.
    EXPECT_EQ(EspandiDomande(domande, rtf, false, false), QByteArray("{\\rtf1\\ansi testo due}"));
}

} // namespace
