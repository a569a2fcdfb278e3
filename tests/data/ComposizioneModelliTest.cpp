// Each shipped tree made into a document with its base tables, general and
// economic data filled in and every question given its first answer, then
// composed to PDF: the finished text has its numbered articles and table of
// contents, and no marker or keyword is left over.

#include "ComposizioneDocumento.h"
#include "ModelliCostruiti.h"
#include "ProgressDomande.h"
#include "Settaggi.h"
#include "tables/Database.h"
#include "TabelleDocumento.h"
#include "ui/ScriptedDialogs.h"

#include <QDate>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace modelli;

namespace {

class ComposizioneModelli : public ::testing::TestWithParam<Albero> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        m_temp = Settaggi::TempPath;
        m_tipo = Settaggi::TipoWP;
        m_pie = Settaggi::FooterActivated;
        Settaggi::TempPath = dir.path();
        Settaggi::TipoWP = 3;
        Settaggi::FooterActivated = 0;
    }
    void TearDown() override
    {
        Settaggi::TempPath = m_temp;
        Settaggi::TipoWP = m_tipo;
        Settaggi::FooterActivated = m_pie;
    }

    // Builds the document from the tree (ridotto: without the chapters that
    // building may delete), composes it to PDF and reads it back.
    void Componi(bool ridotto);

    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;

private:
    QString m_temp;
    int m_tipo = 0;
    int m_pie = 0;
};

bool Copia(const QString& da, const QString& a)
{
    QFile::remove(a);
    return QFile::copy(da, a);
}

// Every field of the single DATI row gets a value, as a user fills them in.
void RiempiDati(const QString& cartella, bool privati)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DATI"));
    ASSERT_TRUE(t.open());
    t.first();
    ASSERT_FALSE(t.eof());
    ASSERT_TRUE(t.edit());
    const QHash<QString, qint64> importi{
        {"IMPORTO-LAVORI-MISURA", 80000000},     {"IMPORTO-LAVORI-CORPO", 20000000},
        {"IMPORTO-LAVORI-ECONOMIA", 1000000},    {"IMPORTO-LAVORI", 101000000},
        {"IMPORTO-ONERI-SICUREZZA", 3000000},    {"SOMMA-AMMINISTRAZIONE", 16000000},
        {"IMPORTO-LORDO-LAVORI", 120000000},     {"COSTO-MANODOPERA", 25000000},
        {"IMPORTO-ONERI-SICUREZZA-DIR", 1200000}, {"PENALE-GIORNALIERA", 60000},
    };
    for (int i = 0; i < t.fieldCount(); ++i) {
        tables::Field& f = t.field(i);
        switch (f.type()) {
        case tables::FieldType::BCD:
            f.setAmount(importi.value(f.name(), 500000));
            break;
        case tables::FieldType::Integer:
            f.setInteger(365);
            break;
        case tables::FieldType::Date:
            f.setDate(QDate(2026, 3, 2));
            break;
        case tables::FieldType::Boolean:
            f.setBoolean(f.name() == QLatin1String("CHECKDOMANDE") || (privati && f.name() == QLatin1String("SUPERBONUS")));
            break;
        default:
            f.setString(QStringLiteral("Dato %1").arg(f.name()).left(f.size() > 0 ? f.size() : 100));
        }
    }
    t.fieldByName(QStringLiteral("COMUNE")).setString(QStringLiteral("Castelnuovo"));
    t.fieldByName(QStringLiteral("OGGETTO")).setString(QStringLiteral("Ristrutturazione della scuola primaria"));
    t.fieldByName(QStringLiteral("CIG")).setString(QStringLiteral("12345ABCDE"));
    ASSERT_TRUE(t.post());
}

// Economic rows of every kind the trees show, the work categories included.
void RiempiQuadro(const QString& cartella)
{
    ASSERT_TRUE(tables::emptyTable(cartella, QStringLiteral("QUADRO")));
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("QUADRO"));
    ASSERT_TRUE(t.open());
    const struct {
        int tipo;
        const char* id;
        const char* descrizione;
        qint64 importo;
        bool scorporabile;
    } righe[] = {{1, "1", "DEMOLIZIONI", 30000000, false},
                 {1, "2", "OPERE E STRUTTURE IN ELEVAZIONE", 50000000, false},
                 {2, "1", "COPERTURA", 20000000, false},
                 {3, "", "PER MANODOPERA", 1000000, false},
                 {5, "OG1", "Edifici civili e industriali", 70000000, false},
                 {5, "OS30", "Impianti interni elettrici", 31000000, true},
                 {6, "1", "Isolamento termico", 60000000, false}};
    int ordine = 0;
    for (const auto& r : righe) {
        ASSERT_TRUE(t.append());
        t.fieldByName(QStringLiteral("TIPO")).setInteger(r.tipo);
        t.fieldByName(QStringLiteral("ORDINE")).setInteger(++ordine);
        t.fieldByName(QStringLiteral("ID")).setString(QLatin1String(r.id));
        t.fieldByName(QStringLiteral("DESCRIZIONE")).setString(QLatin1String(r.descrizione));
        t.fieldByName(QStringLiteral("IMPORTO")).setAmount(r.importo);
        t.fieldByName(QStringLiteral("PERC")).setAmount(5000);
        t.fieldByName(QStringLiteral("SCORPORABILE")).setBoolean(r.scorporabile);
        ASSERT_TRUE(t.post());
    }
}

void Aggiorna(const QString& cartella, const QString& tabella, const std::function<void(tables::Table&)>& riga)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(tabella);
    ASSERT_TRUE(t.open());
    for (t.first(); !t.eof(); t.next()) {
        ASSERT_TRUE(t.edit());
        riga(t);
        ASSERT_TRUE(t.post());
    }
}

QString TestoPdf(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(120000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Deletes the nodes with these ids from the folder's INDICE.
void Elimina(const QString& cartella, const QSet<int>& id)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(t.open());
    for (const int n : id) {
        ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {n}));
        ASSERT_TRUE(t.deleteRecord());
    }
}

} // namespace

TEST_P(ComposizioneModelli, PdfSenzaMarcatoriNeParoleChiave)
{
    Componi(false);
}

// As a document built without execution modes from a default template other
// than 7, 9 and 13: the fixed chapters and the minimum environmental
// criteria are gone, and the cross references still find their articles.
TEST_P(ComposizioneModelli, PdfSenzaCapitoliEliminabili)
{
    Componi(true);
}

void ComposizioneModelli::Componi(bool ridotto)
{
    const Albero albero = GetParam();
    const QString cartella = dir.filePath(QStringLiteral("doc"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    for (const char* tabella : {"DATI", "QUADRO", "VARIABILI"})
        ASSERT_TRUE(Copia(cartellaModello() + u'/' + QLatin1String(tabella) + QStringLiteral(".DAT"),
                          cartella + u'/' + QLatin1String(tabella) + QStringLiteral(".DAT")));
    ASSERT_TRUE(Copia(cartellaModello() + u'/' + QLatin1String(albero.nome) + QStringLiteral(".DAT"),
                      cartella + QStringLiteral("/INDICE.DAT")));
    ASSERT_TRUE(Copia(cartellaSistema() + QStringLiteral("/DOMANDE.DAT"), cartella + QStringLiteral("/DOMANDE.DAT")));
    RiempiDati(cartella, albero.genere == Genere::Privati);
    RiempiQuadro(cartella);
    Aggiorna(cartella, QStringLiteral("VARIABILI"), [](tables::Table& t) {
        QString nome = t.fieldByName(QStringLiteral("NOME")).asString();
        t.fieldByName(QStringLiteral("VALORE")).setString(QStringLiteral("Valore ") + nome.remove(u'$').toLower());
    });
    const QMap<int, Nodo> nodi = LeggiNodi(cartellaModello(), QLatin1String(albero.nome));
    QSet<int> eliminati;
    if (ridotto && albero.genere != Genere::Contratto) {
        eliminati = {208, 209, 210};
        eliminati.unite(Sottoalbero(nodi, Capitolo(nodi, QStringLiteral("CRITERI AMBIENTALI MINIMI"))));
        Elimina(cartella, eliminati);
    }
    QString errore;
    ASSERT_TRUE(EliminaDomandeInutilizzate(cartella, {}, &errore)) << errore.toStdString();
    Aggiorna(cartella, QStringLiteral("DOMANDE"), [](tables::Table& t) {
        t.fieldByName(QStringLiteral("RISPOSTA")).setString(t.fieldByName(QStringLiteral("RISPOSTA1")).asString());
    });

    ComposizioneDocumento composizione(cartella, QLatin1String(albero.nome) + QStringLiteral(".qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString file = composizione.Componi();
    ASSERT_TRUE(file.endsWith(QStringLiteral(".PDF"))) << file.toStdString();
    const QString testo = TestoPdf(file);
    ASSERT_FALSE(testo.isEmpty());
    EXPECT_TRUE(dialoghi.messages().isEmpty()) << dialoghi.texts().join(u'\n').toStdString();

    ASSERT_TRUE(testo.contains(QStringLiteral("INDICE DEL DOCUMENTO")));
    const QString indice = testo.mid(testo.lastIndexOf(QStringLiteral("INDICE DEL DOCUMENTO")));
    // Every chapter with articles is numbered: its first article is N.1.
    int capitoli = 0, vuoti = 0;
    for (const Nodo& n : nodi) {
        if (n.padre == 1 && !eliminati.contains(n.id)) {
            ++capitoli;
            vuoti += Sottoalbero(nodi, n.id).size() == 1;
        }
    }
    int numerati = 0;
    for (int c = 1; c <= capitoli; ++c)
        numerati += indice.contains(QRegularExpression(QStringLiteral("(^|\\s)%1\\.1\\s+\\S").arg(c)));
    EXPECT_EQ(numerati, capitoli - vuoti);
    EXPECT_TRUE(indice.contains(QRegularExpression(QStringLiteral("1\\.1\\s+\\S.*Pag\\. \\d+"))));
    EXPECT_TRUE(testo.contains(QStringLiteral("Castelnuovo")));
    // Chapters and articles carry their number in the body.
    for (const char* intestazione : {"CAPITOLO 1\\s", "Art\\. 1\\.1\\s", "CAPITOLO 2\\s", "Art\\. 2\\.1\\s"})
        EXPECT_TRUE(testo.contains(QRegularExpression(QLatin1String(intestazione)))) << intestazione;

    for (const char* resto : {"|DOMANDA.", "|ERRORE.", "#DOMANDA.", "#DATI-MANCANTI#", "$Articolo"})
        EXPECT_FALSE(testo.contains(QLatin1String(resto))) << resto;
    const QRegularExpression parola(QStringLiteral("\\$[A-Za-z][A-Za-z0-9.\\-]*\\$?"));
    const auto m = parola.match(testo);
    EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Alberi, ComposizioneModelli, ::testing::ValuesIn(Alberi()),
                         [](const ::testing::TestParamInfo<Albero>& info) { return std::string(info.param.nome); });
