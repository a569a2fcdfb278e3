// Missing-data markers: the verification into the in-memory INDICE, the
// writing back of edited texts, and the report's entries and PDF.
#include "DatiMancanti.h"
#include "DocumentoDiProva.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "StampaDatiMancanti.h"
#include "tables/Tables.h"
#include "ui/ScriptedDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace controllitest;

namespace {

// The marker text every article in these tests is built with; the literals in the report cases
// below spell it out again rather than using this constant.
const QString M = QStringLiteral("#DATI-MANCANTI#");

// One row of the in-memory INDICE, reduced to the two values the checks read: the PADRE id and the
// DATIMANCANTI flag.
struct RigaMemoria {
    int padre;
    bool segnata;
};

// Walks the in-memory INDICE and keys each row by IDUNICO. Because QMap keeps keys ascending,
// keys() comes back in id order. If the table cannot be opened, as happens when the verification
// found nothing, the map is empty.
QMap<int, RigaMemoria> Memoria()
{
    QMap<int, RigaMemoria> righe;
    tables::Table t;
    t.setDatabaseName(tables::kMemoryDatabase);
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open())
        return righe;
    for (t.first(); !t.eof(); t.next())
        righe.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(),
                     {t.fieldByName(QStringLiteral("PADRE")).asInteger(),
                      t.fieldByName(QStringLiteral("DATIMANCANTI")).asBoolean()});
    return righe;
}

// Finds the row whose IDUNICO is id through CodIndex and returns its raw RTF bytes. The result is
// empty when the table is absent or the id is not there.
QByteArray TestoMemoria(int id)
{
    tables::Table t;
    t.setDatabaseName(tables::kMemoryDatabase);
    t.setTableName(QStringLiteral("INDICE"));
    t.setIndexName(QStringLiteral("CodIndex"));
    if (!t.open() || !t.findKey({id}))
        return {};
    return t.fieldByName(QStringLiteral("TESTO")).asBytes();
}

// Each test gets a fresh document. TearDown drops the in-memory index so that a table left by one
// test cannot satisfy or break the tableExists checks of the next.
class DatiMancanti : public ::testing::Test {
protected:
    void TearDown() override { EliminaIndiceDatiMancanti(); }
    DocumentoDiProva doc;
};

} // namespace

TEST_F(DatiMancanti, LaVerificaCopiaGliArticoliConMarcatoriEIloroAntenati)
{
    ASSERT_TRUE(doc.valido());
    const int capA = doc.articolo(1, QStringLiteral("Capitolo A"), QStringLiteral("Introduzione"));
    const int a1 = doc.articolo(capA, QStringLiteral("Art. 1"), QStringLiteral("Importo ") + M + QStringLiteral(" euro"));
    doc.articolo(capA, QStringLiteral("Art. 2"), QStringLiteral("Completo"));
    // A chapter with its own marker, reached first as an ancestor of its article.
    const int capB = doc.articolo(1, QStringLiteral("Capitolo B"), M + QStringLiteral("\r\nsecondo ") + M);
    const int b1 = doc.articolo(capB, QStringLiteral("Art. 3"), QStringLiteral("fine") + M);
    doc.articolo(capB, QStringLiteral("Art. 4"));

    // The progress callback keeps only the last call. It reports 7 of 7: the six articles added
    // here plus row 1 they hang from.
    int ultimo = 0, totale = 0;
    // False is the result when markers were found; the test without markers below gets true.
    EXPECT_FALSE(VerificaDatiMancanti(doc.cartella(), [&](int f, int t) { ultimo = f, totale = t; }));
    EXPECT_EQ(ultimo, 7);
    EXPECT_EQ(totale, 7);
    const QMap<int, RigaMemoria> righe = Memoria();
    // Only flagged articles and their ancestors are copied. Art. 2 and Art. 4 have no marker and
    // are nobody's ancestor, so they are absent, while row 1 is present as an ancestor of both
    // chapters.
    EXPECT_EQ(righe.keys(), QList<int>({1, capA, a1, capB, b1}));
    // Row 1 and capA are present only as ancestors and stay unflagged.
    EXPECT_FALSE(righe[1].segnata);
    EXPECT_FALSE(righe[capA].segnata);
    EXPECT_TRUE(righe[a1].segnata);
    EXPECT_TRUE(righe[capB].segnata);
    EXPECT_TRUE(righe[b1].segnata);
    EXPECT_EQ(righe[b1].padre, capB);

    // Every marker of a flagged text is on a red background, the rest is not.
    richtext::TextControlModel tx;
    // Loads the RTF that the verification stored for capB, whose text has two markers separated by
    // a paragraph break.
    ASSERT_TRUE(ScriviRTF(tx, TestoMemoria(capB), false));
    tx.setSelStart(0);
    int trovati = 0;
    // Each successful find leaves the marker selected, so textBkColor reads the marker's own
    // background. The loop ends when find returns a negative position, after the second marker.
    while (tx.find(M, -1, richtext::FindNoMessageBox) >= 0) {
        EXPECT_EQ(tx.textBkColor(), 255);
        ++trovati;
    }
    EXPECT_EQ(trovati, 2);
    tx.setSelStart(M.size() + 1); // a paragraph break is one position
    // The marker is 15 characters, so "secondo" starts at 15 + 1 = 16 and is 7 long; its
    // background reads -1, unlike the markers' 255.
    tx.setSelLength(7);
    EXPECT_EQ(tx.selText(), QStringLiteral("secondo"));
    EXPECT_EQ(tx.textBkColor(), -1);
    // An ancestor keeps its own text, unmarked.
    EXPECT_EQ(Testo(TestoMemoria(capA)), QStringLiteral("Introduzione"));
}

// Neither an empty document nor one whose only text has the words in lower case and without '#'
// contains M, so both return true and leave no INDICE in memory.
TEST_F(DatiMancanti, SenzaMarcatoriONessunArticoloNonRestaTabellaInMemoria)
{
    ASSERT_TRUE(doc.valido());
    EXPECT_TRUE(VerificaDatiMancanti(doc.cartella()));
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, QStringLiteral("INDICE")));
    doc.articolo(1, QStringLiteral("Art. 1"), QStringLiteral("dati-mancanti scritto in minuscolo"));
    EXPECT_TRUE(VerificaDatiMancanti(doc.cartella()));
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, QStringLiteral("INDICE")));
}

TEST_F(DatiMancanti, ITestiModificatiTornanoNelDocumento)
{
    ASSERT_TRUE(doc.valido());
    const int a1 = doc.articolo(1, QStringLiteral("Art. 1"), QStringLiteral("Importo ") + M);
    // The root's RTF before the verification, kept so the final check can prove the write-back did
    // not touch it.
    const QByteArray radice = doc.testo(1);
    ASSERT_FALSE(VerificaDatiMancanti(doc.cartella()));
    {
        tables::Table t;
        t.setDatabaseName(tables::kMemoryDatabase);
        t.setTableName(QStringLiteral("INDICE"));
        t.setIndexName(QStringLiteral("CodIndex"));
        ASSERT_TRUE(t.open());
        // Both the flagged article and row 1, copied only as its ancestor, get the same new text
        // in the in-memory table.
        for (int id : {1, a1}) {
            ASSERT_TRUE(t.findKey({id}));
            t.edit();
            t.fieldByName(QStringLiteral("TESTO")).setBytes(Rtf(QStringLiteral("Importo 100")));
            ASSERT_TRUE(t.post());
        }
    }
    // The write-back goes from the in-memory INDICE to the document folder. Only a1 changes,
    // although row 1 was edited too.
    ASSERT_TRUE(SalvaDatiMancanti(doc.cartella()));
    EXPECT_EQ(Testo(doc.testo(a1)), QStringLiteral("Importo 100"));
    // A row copied only as an ancestor is never written back.
    EXPECT_EQ(doc.testo(1), radice);
}

// Descriptions are the text in braces right after a marker. They come in first-seen order ({b}
// before {a} stays b, a) and without duplicates. semplici turns true only when some marker is
// followed by a space.
TEST(DescrizioniDatiMancanti, MarcatoriContatiDalReport)
{
    struct Caso {
        const char* testo;
        bool semplici;
        QStringList descrizioni;
    };
    const Caso casi[] = {
        {"Importo #DATI-MANCANTI# euro", true, {}},
        {"Importo #DATI-MANCANTI#{importo lavori} euro", false, {"importo lavori"}},
        // The same description twice gives one line.
        {"#DATI-MANCANTI#{data} e poi #DATI-MANCANTI#{data}", false, {"data"}},
        {"#DATI-MANCANTI#{b} #DATI-MANCANTI#{a} #DATI-MANCANTI# x", true, {"b", "a"}},
        // A marker followed by another character counts for nothing here.
        {"fine riga #DATI-MANCANTI#", false, {}},
        {"#DATI-MANCANTI#.", false, {}},
        // A description never closed ends the scan.
        {"#DATI-MANCANTI#{prima} #DATI-MANCANTI#{aperta e #DATI-MANCANTI#{dopo}", false, {"prima", "aperta e dopo"}},
        {"#DATI-MANCANTI#{mai chiusa", false, {}},
        {"", false, {}},
    };
    for (const Caso& c : casi) {
        // semplici is reset before each call, so an expected false only shows the function did not
        // set it to true.
        bool semplici = false;
        EXPECT_EQ(DescrizioniDatiMancanti(QString::fromUtf8(c.testo), &semplici), c.descrizioni) << c.testo;
        EXPECT_EQ(semplici, c.semplici) << c.testo;
    }
}

// Six articles: "Bozza" ends with a bare marker and "Vuoto" has no text, so neither gives an
// entry. The other four give four entries sorted by title.
TEST_F(DatiMancanti, VociDelReportPerTitolo)
{
    ASSERT_TRUE(doc.valido());
    doc.articolo(1, QStringLiteral("Oneri"), M + QStringLiteral("{importo oneri}"));
    doc.articolo(1, QStringLiteral("Consegna"), QStringLiteral("entro ") + M + QStringLiteral(" giorni"));
    // Same title: described markers share the entry, plain markers do not.
    doc.articolo(1, QStringLiteral("Oneri"), M + QStringLiteral("{percentuale} e ") + M + QStringLiteral(" qui"));
    doc.articolo(1, QStringLiteral("Consegna"), QStringLiteral("data ") + M + QStringLiteral(" ora"));
    doc.articolo(1, QStringLiteral("Bozza"), QStringLiteral("testo che finisce con ") + M);
    doc.articolo(1, QStringLiteral("Vuoto"));
    const QList<VoceDatiMancanti> voci = RaccogliDatiMancanti(doc.cartella());
    ASSERT_EQ(voci.size(), 4);
    EXPECT_EQ(voci[0].titolo, QStringLiteral("Consegna"));
    // Each plain-marker "Consegna" article keeps its own tipo 1 entry, with no merging.
    EXPECT_EQ(voci[0].tipo, 1);
    EXPECT_EQ(voci[1].titolo, QStringLiteral("Consegna"));
    EXPECT_EQ(voci[2].titolo, QStringLiteral("Oneri"));
    // The two "Oneri" articles' described markers merge into one tipo 0 entry, with lines "-
    // description" joined by CR LF in article order. It sorts before the tipo 1 entry from the
    // second article's plain marker.
    EXPECT_EQ(voci[2].tipo, 0);
    EXPECT_EQ(voci[2].dati, QStringLiteral("- importo oneri\r\n- percentuale"));
    EXPECT_EQ(voci[3].titolo, QStringLiteral("Oneri"));
    EXPECT_EQ(voci[3].tipo, 1);
    EXPECT_TRUE(voci[3].dati.isEmpty());
    // Collecting the entries leaves no TEMP table behind in the memory database.
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, QStringLiteral("TEMP")));
}

namespace {

// Runs pdftotext with -layout and "-" as output, so the text comes back on standard output.
// Passing pagina limits it to that one page through -f/-l. The call waits at most 30 s, and if the
// program wrote nothing the result is empty.
QString TestoPdf(const QString& file, int pagina = 0)
{
    QProcess p;
    QStringList argomenti{QStringLiteral("-layout")};
    if (pagina > 0)
        argomenti << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    p.start(QStringLiteral("pdftotext"), argomenti << file << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext ends every page with a form feed, so counting '\f' gives the page count. An empty
// result counts 0.
int PaginePdf(const QString& file) { return TestoPdf(file).count(u'\f'); }

// For a look at the pages: with TAVRIN_REPORT_PNG naming a folder, the pages
// are rendered there as images.
void Anteprima(const QString& file, const QString& nome)
{
    const QByteArray cartella = qgetenv("TAVRIN_REPORT_PNG");
    // pdftoppm renders at 60 dpi, using the folder joined with nome as the file prefix.
    if (!cartella.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                      file, QDir(QString::fromLocal8Bit(cartella)).filePath(nome)});
}

} // namespace

TEST_F(DatiMancanti, ReportPdfConIntestazioneTitoliEDescrizioni)
{
    ASSERT_TRUE(doc.valido());
    doc.articolo(1, QStringLiteral("Modalità di pagamento"),
                 QStringLiteral("Pagamento a ") + M + QStringLiteral("{numero di giorni} giorni, conto ") + M
                     + QStringLiteral("{IBAN dell'appaltatore}."));
    doc.articolo(1, QStringLiteral("Durata dei lavori"), QStringLiteral("I lavori durano ") + M + QStringLiteral(" giorni."));
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // TempPath is redirected to a temporary folder so the report lands there. It is restored right
    // after the call, before any check can end the test.
    const QString vecchio = Settaggi::TempPath;
    Settaggi::TempPath = temp.path();
    // The scripted dialogs record any message the printing shows; none is expected.
    // apertura.aperti must list only the produced file.
    ui::ScriptedDialogs dialoghi;
    Apertura apertura;
    const QString file = EseguiStampaDatiMancanti(doc.cartella());
    Settaggi::TempPath = vecchio;
    // The report always gets the fixed name "Verifica argomenti.PDF" inside TempPath.
    EXPECT_EQ(file, QDir(temp.path()).filePath(QStringLiteral("Verifica argomenti.PDF")));
    EXPECT_EQ(apertura.aperti, QStringList{file});
    EXPECT_TRUE(dialoghi.texts().isEmpty()) << dialoghi.lastText().toStdString();

    const QString testo = TestoPdf(file);
    EXPECT_TRUE(testo.contains(QStringLiteral("Verifica argomenti del Capitolato"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Durata dei lavori")));
    // An article with a bare marker is reported with this sentence instead of a description list.
    EXPECT_TRUE(testo.contains(QStringLiteral("Sono presenti #DATI-MANCANTI#")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Modalità di pagamento")));
    EXPECT_TRUE(testo.contains(QStringLiteral("- numero di giorni")));
    EXPECT_TRUE(testo.contains(QStringLiteral("- IBAN dell'appaltatore")));
    // By title: "Durata" before "Modalità".
    EXPECT_LT(testo.indexOf(QStringLiteral("Durata dei lavori")), testo.indexOf(QStringLiteral("Modalità")));
    Anteprima(file, QStringLiteral("report"));
}

TEST(ReportDatiMancanti, VociLungheContinuanoSullaPaginaSeguente)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QList<VoceDatiMancanti> voci;
    // 12 entries of 6 long lines each give far more than a page. The zero-padded titles run
    // "Articolo 01" to "Articolo 12" and tipo alternates 1, 0 by parity. The lines are joined with
    // CR LF as RaccogliDatiMancanti joins them.
    for (int i = 1; i <= 12; ++i) {
        QStringList righe;
        for (int r = 1; r <= 6; ++r)
            righe << QStringLiteral("- descrizione %1.%2 con abbastanza parole da riempire una riga giustificata "
                                    "della pagina del report e andare a capo almeno una volta")
                         .arg(i)
                         .arg(r);
        voci << VoceDatiMancanti{QStringLiteral("Articolo %1").arg(i, 2, 10, QLatin1Char('0')), i % 2,
                                 righe.join(QStringLiteral("\r\n"))};
    }
    const QString file = QDir(temp.path()).filePath(QStringLiteral("lungo.pdf"));
    // The entries are written directly, without a document, so they print in the order given.
    ASSERT_TRUE(ScriviReportDatiMancanti(voci, file));
    Anteprima(file, QStringLiteral("lungo"));
    const int pagine = PaginePdf(file);
    EXPECT_GE(pagine, 2);
    // The heading on every page; every description somewhere.
    for (int p = 1; p <= pagine; ++p)
        EXPECT_TRUE(TestoPdf(file, p).contains(QStringLiteral("Verifica argomenti del Capitolato"))) << p;
    // simplified() folds the layout spacing and line breaks. A description wrapped across lines or
    // pages can then still be found by its opening words.
    const QString tutto = TestoPdf(file).simplified();
    for (int i = 1; i <= 12; ++i)
        for (int r = 1; r <= 6; ++r)
            EXPECT_TRUE(tutto.contains(QStringLiteral("- descrizione %1.%2 con").arg(i).arg(r))) << i << '.' << r;
    EXPECT_TRUE(tutto.contains(QStringLiteral("Articolo 12")));
}

// A document with no articles gives no entries, yet the writer still produces one page.
TEST_F(DatiMancanti, UnDocumentoSenzaArticoliDaUnReportConLaSolaIntestazione)
{
    ASSERT_TRUE(doc.valido());
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = QDir(temp.path()).filePath(QStringLiteral("vuoto.pdf"));
    ASSERT_TRUE(ScriviReportDatiMancanti(RaccogliDatiMancanti(doc.cartella()), file));
    const QString testo = TestoPdf(file);
    EXPECT_EQ(PaginePdf(file), 1);
    // trimmed() removes the trailing form feed and padding, leaving the heading as the only text.
    EXPECT_EQ(testo.trimmed(), QStringLiteral("Verifica argomenti del Capitolato"));
}

