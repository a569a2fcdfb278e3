/*
 * Tests the CSV reader, the conversion of text into field values and the loader that builds a
 * table source from a JSON description whose rows come inline or from a CSV file. LeggiCsv and
 * ConvertiValore are checked on their own, against tables of inputs and expected results. The
 * Sorgenti fixture writes real files into a temporary folder, so LeggiSorgenteTabella can resolve
 * relative paths for CSV rows and file-backed cells. Each failing case also checks that the error
 * text names where the problem is: the line, the field or the JSON file path.
 */
#include "Csv.h"
#include "SorgenteTabella.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tables::FieldType;

// GoogleTest finds this when it prints a QString argument of a failed expectation, and shows the
// text between double quotes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(Csv, QuotedCellsCommasBreaksAndBlankLines)
{
    // The input mixes a CRLF line end, a quoted cell holding a comma, a quoted cell with doubled
    // quotes and a newline inside it, an empty line and a row whose last cells are empty.
    QList<QStringList> righe;
    QString errore;
    ASSERT_TRUE(LeggiCsv(QStringLiteral("A,B,C\r\n1,\"due, tre\",\"a \"\"b\"\"\nc\"\n\n4,,\n"), righe, &errore))
        << errore.toStdString();
    // Three rows, not four: the blank line before "4,," is dropped, while the newline inside
    // quotes stays part of its cell.
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe.at(0), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(righe.at(1), (QStringList{"1", "due, tre", "a \"b\"\nc"}));
    // Two commas with nothing after them give two empty strings, so the row keeps all three cells.
    EXPECT_EQ(righe.at(2), (QStringList{"4", "", ""}));
}

TEST(Csv, FaultsNameTheirLine)
{
    const struct {
        const char* testo;
        const char* riga;
    } casi[] = {
        {"A\n\"aperta\n\nx", "riga 2"},
        {"A\nB\n\"chiusa\"dopo", "riga 3"},
    };
    for (const auto& c : casi) {
        QList<QStringList> righe;
        QString errore;
        EXPECT_FALSE(LeggiCsv(QString::fromUtf8(c.testo), righe, &errore)) << c.testo;
        EXPECT_TRUE(errore.contains(QLatin1String(c.riga))) << errore.toStdString();
    }
}

TEST(SorgenteTabella, ValuesAreConvertedExactlyOrRefused)
{
    // For BCD the size is the number of decimals kept in the scaled integer: with size 2,
    // "1234.56" becomes 123456 and "0.07" becomes 7, while a comma, a third decimal or an exponent
    // is refused rather than rounded.
    const struct {
        FieldType tipo;
        int dimensione;
        const char* testo;
        QVariant atteso; // invalid: refused
    } casi[] = {
        {FieldType::BCD, 2, "1234.56", QVariant(qint64(123456))},
        {FieldType::BCD, 2, "0.5", QVariant(qint64(50))},
        {FieldType::BCD, 2, "-3", QVariant(qint64(-300))},
        {FieldType::BCD, 2, "0.07", QVariant(qint64(7))},
        {FieldType::BCD, 2, "1,5", QVariant()},
        {FieldType::BCD, 2, "1.234", QVariant()},
        {FieldType::BCD, 2, "1e3", QVariant()},
        {FieldType::Integer, 0, "42", QVariant(qint64(42))},
        {FieldType::Integer, 0, "4.2", QVariant()},
        {FieldType::Integer, 0, "3000000000", QVariant()},
        {FieldType::Smallint, 0, "40000", QVariant()},
        {FieldType::AutoInc, 0, "9", QVariant(qint64(9))},
        {FieldType::Boolean, 0, "true", QVariant(true)},
        {FieldType::Boolean, 0, "false", QVariant(false)},
        {FieldType::Boolean, 0, "si", QVariant()},
        {FieldType::Date, 0, "2018-04-19", QVariant(QDate(2018, 4, 19))},
        {FieldType::Date, 0, "19/04/2018", QVariant()},
        {FieldType::String, 5, "OS18A", QVariant(QStringLiteral("OS18A"))},
        {FieldType::String, 5, "OS18-A", QVariant()},
        {FieldType::Memo, 0, "Città, più righe\ne accenti", QVariant(QStringLiteral("Città, più righe\ne accenti"))},
        {FieldType::Blob, 0, "dati", QVariant()},
    };
    // Out-of-range numbers (3000000000 for Integer, 40000 for Smallint), a decimal for Integer, a
    // word other than true or false, a date not in ISO form, a 6-character text in a 5-wide string
    // and any Blob text are all refused.
    for (const auto& c : casi) {
        // Every case uses the same field name, so each refusal message can be checked for it.
        const tables::FieldDef campo = tables::makeField(QStringLiteral("CAMPO"), c.tipo, c.dimensione);
        QVariant valore;
        QString errore;
        const bool ok = ConvertiValore(campo, QString::fromUtf8(c.testo), valore, &errore);
        EXPECT_EQ(ok, c.atteso.isValid()) << c.testo;
        // The value is compared only when both the conversion and the case succeed; a mismatch in
        // ok is already reported above.
        if (ok && c.atteso.isValid()) {
            EXPECT_EQ(valore, c.atteso) << c.testo;
        }
        // A refusal must name the field it concerns.
        if (!ok) {
            EXPECT_TRUE(errore.contains(QStringLiteral("CAMPO"))) << errore.toStdString();
        }
    }
}

namespace {

// A folder of sources written by the test.
class Sorgenti : public ::testing::Test {
protected:
    // Writes the bytes under the temporary folder, first creating any subfolders the relative name
    // needs, and returns the full path to hand to the loader.
    QString scrivi(const QString& nome, const QByteArray& contenuto)
    {
        const QString percorso = QDir(dir.path()).filePath(nome);
        QDir().mkpath(QFileInfo(percorso).path());
        EXPECT_TRUE(testsupport::writeAll(percorso, contenuto));
        return percorso;
    }
    // QTemporaryDir removes the folder and its files when the fixture is destroyed, so each test
    // starts from an empty folder.
    QTemporaryDir dir;
};

// The shared "campi" fragment: an auto-increment key, a 5-character string, a formatted memo and a
// BCD with two decimals; each test appends the rest of the JSON object after it.
const QByteArray campiBase = R"("campi": [{"nome": "IDUNICO", "tipo": "ftAutoInc"},
    {"nome": "SIGLA", "tipo": "ftString", "dimensione": 5},
    {"nome": "TESTO", "tipo": "ftFmtMemo"},
    {"nome": "IMPORTO", "tipo": "ftBCD", "dimensione": 2}])";

} // namespace

TEST_F(Sorgenti, JsonAndCsvRowsWithFilesAreRead)
{
    // The RTF file is later named by relative path, both from a CSV cell in a column marked
    // "@file" and from an inline {"file": ...} cell.
    scrivi(QStringLiteral("testi/og1.rtf"), "{\\rtf1 Edifici\\par }");
    // The second CSV row leaves TESTO and IMPORTO empty, and these must load as null values rather
    // than as empty text or zero.
    scrivi(QStringLiteral("CAT.csv"), "IDUNICO,SIGLA,TESTO@file,IMPORTO\n5,OG1,testi/og1.rtf,10.50\n7,OS3,,\n");
    const QString json = scrivi(QStringLiteral("CAT.json"), "{\"descrizione\": \"prova\", " + campiBase
                                                                + R"(, "indici": [{"nome": "", "campi": "IDUNICO", "opzioni": ["primario", "univoco"]},
        {"nome": "ImportoIndex", "campi": "IMPORTO", "opzioni": ["discendente"]}],
        "righe": {"csv": "CAT.csv"}})");
    SorgenteTabella s;
    QString errore;
    ASSERT_TRUE(LeggiSorgenteTabella(json, s, &errore)) << errore.toStdString();
    // The table name comes from the JSON file name without its extension.
    EXPECT_EQ(s.nome, QStringLiteral("CAT"));
    ASSERT_EQ(s.definizione.fields.size(), 4);
    EXPECT_EQ(s.definizione.fields.at(1).size, 5);
    ASSERT_EQ(s.definizione.indexes.size(), 2);
    EXPECT_TRUE(s.definizione.indexes.at(1).options & tables::IndexDescending);
    ASSERT_EQ(s.righe.size(), 2);
    // Rows hold (field index, value) pairs; index 3 is IMPORTO, so "10.50" becomes 1050 with two
    // decimals.
    EXPECT_EQ(s.righe.at(0).at(0).second, QVariant(qint64(5)));
    EXPECT_EQ(s.righe.at(0).at(2).second, QVariant(QStringLiteral("{\\rtf1 Edifici\\par }")));
    EXPECT_EQ(s.righe.at(0).at(3).second, QVariant(qint64(1050)));
    EXPECT_TRUE(s.righe.at(1).at(2).second.isNull());
    EXPECT_TRUE(s.righe.at(1).at(3).second.isNull());

    // Inline rows may give the key as a JSON number, while a BCD must be a string (a JSON 1.5 is
    // refused below); the empty object gives a row with no pairs.
    const QString inline_ = scrivi(QStringLiteral("IN.json"), "{" + campiBase + R"(, "righe": [
        {"IDUNICO": 3, "SIGLA": "OG2", "TESTO": {"file": "testi/og1.rtf"}, "IMPORTO": "7"}, {}]})");
    // Reusing s shows that the loader replaces the earlier rows: an append would leave four.
    ASSERT_TRUE(LeggiSorgenteTabella(inline_, s, &errore)) << errore.toStdString();
    ASSERT_EQ(s.righe.size(), 2);
    bool trovato = false;
    // Inline rows hold only the fields they name, so the IMPORTO pair is searched for rather than
    // taken by position.
    for (const auto& [indice, valore] : s.righe.at(0)) {
        if (indice == 3) {
            EXPECT_EQ(valore, QVariant(qint64(700)));
            trovato = true;
        }
    }
    EXPECT_TRUE(trovato);
    EXPECT_TRUE(s.righe.at(1).isEmpty());
}

// Each case completes the same JSON prefix with a different error; the message must contain both
// the case's key word and the JSON file path.
TEST_F(Sorgenti, FaultsAreReportedWithTheirPlace)
{
    // A plain-text file that a file cell can point to, which must be refused for not being RTF.
    scrivi(QStringLiteral("non.rtf"), "testo semplice");
    const struct {
        const char* resto;
        const char* atteso;
    } casi[] = {
        {R"(, "righe": [{"MANCA": 1}]})", "MANCA"},
        {R"(, "righe": [{"SIGLA": "TROPPOLUNGA"}]})", "supera"},
        {R"(, "righe": [{"IMPORTO": 1.5}]})", "testo"},
        {R"(, "righe": [{"TESTO": {"file": "../fuori.rtf"}}]})", "fuori"},
        {R"(, "righe": [{"TESTO": {"file": "non.rtf"}}]})", "RTF"},
        {R"(, "righe": {"csv": "manca.csv"}})", "manca.csv"},
        {R"(, "indici": [{"nome": "X", "campi": "SIGLA", "opzioni": ["strano"]}]})", "strano"},
        {R"(, "indici": [{"nome": "X", "campi": "NESSUNO", "opzioni": []}]})", "NESSUNO"},
        {R"(, "colonne": []})", "colonne"},
        {R"(, "righe": [})", "JSON"},
    };
    for (const auto& c : casi) {
        // T.json is rewritten for every case, so each load reads only that case's text.
        const QString json = scrivi(QStringLiteral("T.json"), "{" + campiBase + c.resto);
        SorgenteTabella s;
        QString errore;
        EXPECT_FALSE(LeggiSorgenteTabella(json, s, &errore)) << c.resto;
        EXPECT_TRUE(errore.contains(QLatin1String(c.atteso))) << c.resto << " -> " << errore.toStdString();
        EXPECT_TRUE(errore.contains(json)) << errore.toStdString();
    }
    // A CSV row with fewer cells than its header is refused, and the message names the CSV file
    // and its line.
    scrivi(QStringLiteral("C.csv"), "SIGLA,IMPORTO\nOG1\n");
    const QString json = scrivi(QStringLiteral("C.json"), "{" + campiBase + R"(, "righe": {"csv": "C.csv"}})");
    SorgenteTabella s;
    QString errore;
    EXPECT_FALSE(LeggiSorgenteTabella(json, s, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("C.csv, riga 2"))) << errore.toStdString();
}
