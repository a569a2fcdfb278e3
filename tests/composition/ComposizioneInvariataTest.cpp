// A small document with every kind of keyword, table and page break,
// composed to PDF and to RTF and compared with the composition kept in
// tests/composition/golden: the composition may get faster, never different.
// TAVRIN_AGGIORNA_GOLDEN=1 writes the files anew from this build.
#include "ComposizioneDocumento.h"
#include "ProvaComposizione.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using fixtures::Rtf;

// Writes one sample document through doc and composes it, and keeps the golden comparison in one
// place for both outputs.
class ComposizioneInvariataTest : public ProvaComposizione {
protected:
    void costruisci()
    {
        ASSERT_TRUE(doc->testoRadice(Rtf({QStringLiteral("CAPITOLATO SPECIALE D'APPALTO"),
                                          QStringLiteral("Comune di $COMUNE$, fogli $NUMERO-FOGLI$")})));
        const QString intestazione = QStringLiteral("Art. $ARGOMENTO.NUMERO$ - $ARGOMENTO.TITOLO$");
        static const char* const Tabelle[] = {"$PROSPETTO-IMPORTI$",          "$DATI-ECONOMICI$",
                                              "$QUADROECONOMICO$",            "$CATEGORIA-PREVALENTE$",
                                              "$CATEGORIE-DPR207-SCORPORABILI$", "$CATEGORIA-PREVALENTE-IMPORTO$",
                                              "$CATEGORIE-DEI-LAVORI$"};
        // n counts articles across the whole document, 0 to 11 for three chapters of four.
        int n = 0;
        for (int c = 1; c <= 3; ++c) {
            const int capitolo = doc->nodo(1, QStringLiteral("CAPITOLO %1").arg(c), Rtf({intestazione}), c == 3);
            for (int a = 1; a <= 4; ++a, ++n) {
                // The question marker alternates: even n gets |DOMANDA.001| and odd n gets
                // |DOMANDA.002|.
                QStringList testo{intestazione,
                                  QStringLiteral("Importo $IMPORTO-LAVORI$ ($IMPORTO-LORDO-LAVORI-LETTERE$), "
                                                 "impresa $IMPRESA$, vedi art. $Articolo(Articolo 1.1)$."),
                                  QStringLiteral("|DOMANDA.00%1|").arg(1 + n % 2)};
                // Only the first seven articles, n from 0 to 6, take a table keyword. It is
                // inserted at index 2, after the heading and the amounts line and before the
                // question marker.
                if (n < 7)
                    testo.insert(2, QLatin1String(Tabelle[n]));
                // 3 + 4 * (n % 3) gives 3, 7 or 11 paragraphs, so the articles differ in length.
                for (int r = 0; r < 3 + 4 * (n % 3); ++r)
                    testo << QStringLiteral("Testo dell'articolo %1.%2, paragrafo %3, con le lavorazioni e i "
                                            "materiali descritti con un certo dettaglio.")
                                 .arg(c)
                                 .arg(a)
                                 .arg(r + 1);
                const int articolo = doc->nodo(capitolo, QStringLiteral("Articolo %1.%2").arg(c).arg(a), Rtf(testo));
                // The second article of each chapter gets a child node, which adds a third level.
                if (a == 2)
                    doc->nodo(articolo, QStringLiteral("Dettaglio %1").arg(c), Rtf({intestazione}));
            }
        }
        ASSERT_TRUE(doc->dato(QStringLiteral("COMUNE"), QStringLiteral("Prova")));
        ASSERT_TRUE(doc->dato(QStringLiteral("CHECKDOMANDE"), true));
        ASSERT_TRUE(doc->variabile(QStringLiteral("$IMPRESA$"), QStringLiteral("Edil Prova")));
        // IMPORTO-LAVORI, 123456750, is the sum of IMPORTO-LAVORI-MISURA, 100000000, and
        // IMPORTO-LAVORI-CORPO, 23456750.
        for (auto [campo, importo] : {std::pair{"IMPORTO-LAVORI", 123456750}, {"IMPORTO-LAVORI-MISURA", 100000000},
                                      {"IMPORTO-LAVORI-CORPO", 23456750}, {"IMPORTO-LORDO-LAVORI", 130000000},
                                      {"IMPORTO-ONERI-SICUREZZA", 6543250}, {"PENALE-GIORNALIERA", 50000}})
            ASSERT_TRUE(doc->importo(QLatin1String(campo), importo));
        ASSERT_TRUE(doc->rigaQuadro(1, QStringLiteral("1"), QStringLiteral("DEMOLIZIONI"), 100000000, 8100));
        ASSERT_TRUE(doc->rigaQuadro(2, QStringLiteral("1"), QStringLiteral("STRUTTURE"), 23456750, 1900));
        ASSERT_TRUE(doc->rigaQuadro(5, QStringLiteral("OG1"), QStringLiteral("Edifici civili"), 10000000, 5000));
        ASSERT_TRUE(doc->rigaQuadro(5, QStringLiteral("OS30"), QStringLiteral("Impianti"), 3000000, 1500, true));
        // Question 1 is given a chosen answer and question 2 an empty one.
        ASSERT_TRUE(doc->domanda(1, QStringLiteral("Ponteggi?"), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                                 {QStringLiteral("Sono previsti ponteggi.")}));
        ASSERT_TRUE(doc->domanda(2, QStringLiteral("Scavi?"), QString(), {QStringLiteral("Sì")},
                                 {QStringLiteral("Sono previsti scavi.")}));
        // The footer values are global Settaggi settings, set here before each composition.
        Settaggi::FooterActivated = 1;
        Settaggi::FooterText = QStringLiteral("Capitolato di prova");
    }

    QByteArray componi(bool stampa)
    {
        // Prepara must succeed before Componi; the bytes are then read through what Componi
        // returns.
        ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("Prova.qk5"), false, stampa);
        EXPECT_TRUE(composizione.Prepara());
        return testsupport::readAll(composizione.Componi());
    }

    // Checks the bytes against the kept file, or writes them when asked to.
    static void confronta(const QByteArray& ottenuto, const char* nome)
    {
        const QString file =
            QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/composition/golden/") + QLatin1String(nome));
        if (qEnvironmentVariableIntValue("TAVRIN_AGGIORNA_GOLDEN") == 1) {
            ASSERT_TRUE(testsupport::writeAll(file, ottenuto)) << file.toStdString();
            return;
        }
        const QByteArray atteso = testsupport::readAll(file);
        // A missing or empty kept file fails here, rather than being compared as nothing.
        ASSERT_FALSE(atteso.isEmpty()) << file.toStdString();
        // The arrays are compared whole, and the message reports only the two sizes.
        EXPECT_TRUE(ottenuto == atteso) << nome << ": the composition changed (" << ottenuto.size() << " bytes against "
                                        << atteso.size() << ")";
    }
};

TEST_F(ComposizioneInvariataTest, RtfUgualeByteAByte)
{
    costruisci();
    Settaggi::TipoWP = 3;
    const QByteArray rtf = componi(false);
    ASSERT_FALSE(rtf.isEmpty());
    confronta(rtf, "composizione.rtf");
}

// The PDF's text page by page, blanks folded (pdftotext's spacing is no part of it).
TEST_F(ComposizioneInvariataTest, PdfUgualePaginaPerPagina)
{
    // The test is skipped, not failed, when pdftotext is not on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    costruisci();
    const QByteArray pdf = componi(true);
    ASSERT_FALSE(pdf.isEmpty());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("composto.pdf"));
    ASSERT_TRUE(testsupport::writeAll(file, pdf));
    QProcess p;
    // With "-" as the output, the text goes to standard output, and the wait allows up to 60
    // seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList pagine;
    // pdftotext separates pages with a form feed, char 12. Each page is simplified, and the pages
    // are rejoined with a form feed between two line breaks.
    for (const QString& pagina : QString::fromUtf8(p.readAllStandardOutput()).split(QChar(12)))
        pagine << pagina.simplified();
    confronta(pagine.join(QStringLiteral("\n\f\n")).toUtf8(), "composizione-pdf.txt");
}

} // namespace
