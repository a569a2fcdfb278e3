#include "ComposizioneDocumento.h"
#include "ProvaComposizione.h"
#include "RoutineTesto.h"
#include "TestoRtf.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>

namespace {

using fixtures::Rtf;

QStringList Righe(const QString& nome, int quante)
{
    QStringList righe{QStringLiteral("%1: fogli $NUMERO-FOGLI$").arg(nome)};
    for (int i = 2; i <= quante; ++i)
        righe << QStringLiteral("%1, riga %2").arg(nome).arg(i);
    return righe;
}

// The number of lines whose text fills the first A4 page of the composition
// so that the blank lines after it fall on the second page.
int RigheFinoAlPiede(const QString& cartella)
{
    for (int n = 20; n < 120; ++n) {
        ComposizioneDocumento pagina(cartella, QStringLiteral("Prova.qk5"), false, true);
        if (!pagina.Prepara())
            return 0;
        richtext::TextControlModel& tx = pagina.TX();
        const QString rtf = ChiudiTestoRtf(QString::fromLatin1(Rtf(Righe(QStringLiteral("A"), n))), true);
        if (!tx.loadRtf(rtf.toLatin1(), true))
            return 0;
        const int fineTesto = tx.textLength();
        InserisciTesto(tx, QStringLiteral("\r\n\r\n"), fineTesto);
        if (tx.pageOfPosition(fineTesto - 1) == 1 && tx.pageOfPosition(tx.textLength()) == 2)
            return n;
    }
    return 0;
}

class PagineVuoteTest : public ProvaComposizione {};

// Two chapters, the second on a page of its own, each ending at the page's
// foot, then the table of contents: three pages, none of them empty.
TEST_F(PagineVuoteTest, UnArticoloCheFinisceAlPiedeNonLasciaUnaPaginaVuota)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const int righe = RigheFinoAlPiede(doc->cartella());
    ASSERT_GT(righe, 0);
    doc->nodo(1, QStringLiteral("Primo"), Rtf(Righe(QStringLiteral("Primo"), righe)));
    doc->nodo(1, QStringLiteral("Secondo"), Rtf(Righe(QStringLiteral("Secondo"), righe)), true);
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString pdf = composizione.Componi();
    ASSERT_FALSE(pdf.isEmpty());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList pagine = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(12));
    if (pagine.size() > 1 && pagine.back().trimmed().isEmpty())
        pagine.removeLast(); // pdftotext ends the last page with a form feed
    ASSERT_EQ(pagine.size(), 3);
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Primo, riga %1").arg(righe)));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Secondo: fogli 3")));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Secondo, riga %1").arg(righe)));
    EXPECT_TRUE(pagine[2].contains(QStringLiteral("INDICE DEL DOCUMENTO")));
    EXPECT_EQ(composizione.TX().currentPages(), 3);
}

// Without a table of contents the blank lines at the end of the text go too.
TEST_F(PagineVuoteTest, LaFineDelTestoNonApreUnaPagina)
{
    const int righe = RigheFinoAlPiede(doc->cartella());
    ASSERT_GT(righe, 0);
    ASSERT_TRUE(doc->testoRadice(Rtf(Righe(QStringLiteral("Radice"), righe))));
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    ASSERT_FALSE(composizione.Componi().isEmpty());
    EXPECT_EQ(composizione.TX().currentPages(), 1);
    EXPECT_TRUE(composizione.TX().text().contains(QStringLiteral("Radice: fogli 1")));
    EXPECT_EQ(composizione.TX().document().body()->lastBlock().text(), QStringLiteral("Radice, riga %1").arg(righe));
}

} // namespace
