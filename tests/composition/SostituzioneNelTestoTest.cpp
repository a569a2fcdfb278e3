#include "ComposizioneDocumento.h"
#include "ProvaComposizione.h"
#include "TrattiTesto.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// The runs the substitution sees, joined by "|".
QString Tratti(const char* rtf)
{
    TrattiTesto t(TestoComposto{QLatin1String(rtf), true});
    QStringList testi;
    for (const TrattiTesto::Tratto& tratto : t.tratti())
        testi << tratto.testo;
    return testi.join(u'|');
}

TEST(TrattiTestoTest, SoloIlTestoDelLettore)
{
    const struct {
        const char* rtf;
        const char* tratti;
    } casi[] = {
        {"{\\rtf1\\ansi\\fs20 uno\\par due}", "uno|due"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255;}{\\*\\generator FS 1;}testo}", "testo"},
        {"{\\rtf1{\\info{\\title par}}a{\\*\\bkmkstart b}c}", "a|c"},
        {"{\\rtf1 Citt\\'e0 \\{x\\} \\\\ y}", "Città {x} \\ y"},
        {"{\\rtf1 a\\u8364?b\\uc2\\u8364\\'80\\'80c}", "a|b|c"},
        {"{\\rtf1 spez\r\nzato}", "spezzato"},
        {"{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}", "3"},
        {"{\\rtf1\\bin2 {}x}", "x"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Tratti(c.rtf), QString::fromUtf8(c.tratti)) << c.rtf;
}

TEST(TrattiTestoTest, UnTrattoCambiatoNonSiUnisceAllaParolaDiControllo)
{
    TrattiTesto t(TestoComposto{QStringLiteral("{\\rtf1\\fs20{\\b$V$}\\fs24 $V$\r\n\\par x}"), true});
    ASSERT_EQ(t.tratti().size(), 3);
    for (int i : {0, 1}) {
        t.tratti()[i].testo = QStringLiteral("-12 è");
        t.tratti()[i].cambiato = true;
    }
    EXPECT_EQ(t.testo(), QStringLiteral("{\\rtf1\\fs20{\\b -12 \\'e8}\\fs24 -12 \\'e8\\par x}"));
    // Untouched runs keep their bytes, line ends included.
    TrattiTesto intatto(TestoComposto{QStringLiteral("{\\rtf1 a\r\nb\\'E0}"), true});
    EXPECT_EQ(intatto.testo(), QStringLiteral("{\\rtf1 a\r\nb\\'E0}"));
}

// An article written by another program, with fonts, sizes, bold and two
// paragraphs, composed with a variable whose name is also an RTF word.
const char ArticoloFormattato[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
    "\\pard\\plain\\f0\\fs20 Importo {\\b$IMPORTO-LAVORI$} euro, par FS b.\\par\r\n"
    "\\pard\\plain\\f1\\fs24\\cf1 Seconda riga $X$ e rtf1.\\par\r\n}";

class VariabiliNelTestoTest : public ProvaComposizione, public ::testing::WithParamInterface<const char*> {};

TEST_P(VariabiliNelTestoTest, FormattazioneETestoRestano)
{
    const QString nome = QLatin1String(GetParam());
    const QString valore = QStringLiteral("{vè}");
    ASSERT_TRUE(doc->testoRadice(QByteArray(ArticoloFormattato)));
    ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI"), 123456750));
    ASSERT_TRUE(doc->variabile(nome, valore));
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, false);
    ASSERT_TRUE(composizione.Prepara());
    ASSERT_FALSE(composizione.Componi().isEmpty());
    EXPECT_TRUE(dialoghi->messages().isEmpty()) << dialoghi->lastText().toStdString();

    const QTextDocument* corpo = composizione.TX().document().body();
    const QTextBlock primo = corpo->firstBlock();
    const QTextBlock secondo = primo.next();
    ASSERT_TRUE(secondo.isValid());
    EXPECT_EQ(primo.text(),
              QStringLiteral("Importo 1.234.567,50 euro, par FS b.").replace(nome, valore, Qt::CaseInsensitive));
    EXPECT_EQ(secondo.text(), QStringLiteral("Seconda riga $X$ e rtf1.").replace(nome, valore, Qt::CaseInsensitive));

    auto formato = [](const QTextBlock& blocco, const QString& parte) {
        QTextCursor c(blocco);
        c.setPosition(blocco.position() + int(blocco.text().indexOf(parte)) + 1);
        return c.charFormat();
    };
    const QTextCharFormat importo = formato(primo, QStringLiteral("1.234.567,50"));
    EXPECT_EQ(importo.fontWeight(), QFont::Bold);
    EXPECT_EQ(importo.fontPointSize(), 10);
    EXPECT_EQ(importo.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_NE(formato(primo, QStringLiteral("euro")).fontWeight(), QFont::Bold);
    const QTextCharFormat seconda = formato(secondo, QStringLiteral("econda"));
    EXPECT_EQ(seconda.fontPointSize(), 12);
    EXPECT_EQ(seconda.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_EQ(seconda.foreground().color(), QColor(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Nomi, VariabiliNelTestoTest,
                         ::testing::Values("FS", "par", "rtf1", "$X$", "b", "Arial", "fonttbl", "red255"));

} // namespace
