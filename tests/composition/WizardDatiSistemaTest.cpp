// The wizard on the shipped system data (build/data/system and
// build/data/modelli): every mode and default template builds without a
// missing question, and the document composes to PDF without an error marker.

#include "wizard/WizardCSAForm.h"

#include "ComposizioneDocumento.h"
#include "EspandiDomande.h"
#include "Settaggi.h"
#include "TestSupport.h"
#include "VerificaDomande.h"
#include "WizardProva.h"
#include "ui/ScriptedDialogs.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

struct Caso {
    const char* nome;
    int modo;
    int modello;
    bool privati;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class CapitolatoDatiSistema : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settaggi::SystemPath = testsupport::binaryDir() + QStringLiteral("/data/system");
        Settaggi::ModelliPath = testsupport::binaryDir() + QStringLiteral("/data/modelli");
        Settaggi::TempPath = dir.path();
        Settaggi::TipoWP = 3;
        if (!QFileInfo::exists(Settaggi::SystemPath + QStringLiteral("/2018/MODELLO/INDICEMISURA.DAT")))
            GTEST_SKIP() << "the system data are not built";
    }
    // The wizard on a new folder (`cartella`) with every pair answered SI and
    // 250.000,00 € of works by measure; riempi completes the pages, then "Fine".
    void costruisci(const Caso& c, const std::function<void(TWizardCSAForm&)>& riempi)
    {
        cartella = dir.filePath(QStringLiteral("doc"));
        ASSERT_TRUE(QDir().mkpath(cartella));
        TWizardCSAForm form;
        form.Cartella = cartella;
        form.Modo = c.modo;
        form.IdModello = c.modello;
        form.OperePrivate = c.privati;
        QString errore;
        ASSERT_TRUE(form.FormShow(&errore)) << errore.toStdString();
        // Masters come before their dependent pairs.
        for (int n = 1; n <= 56; ++n)
            if (QAbstractButton* si = form.pulsante(QStringLiteral("cxButtonSI%1").arg(n)); si && !si->isChecked())
                si->click();
        form.TableDATI.first();
        form.TableDATI.edit();
        form.TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-MISURA")).setAmount(25000000);
        ASSERT_TRUE(form.TableDATI.post());
        riempi(form);
        form.dxWizardControl1->setActivePage(form.dxWizardControlPageSEZ1_3);
        form.dxWizardControl1->press(ui::WizardButton::Finish);
        ASSERT_TRUE(form.Risultato) << dialoghi.texts().join(u'\n').toStdString();
    }

    // Every execution mode of the shipped archive, at least 40.
    static void SpuntaOgniModalita(TWizardCSAForm& form)
    {
        QTreeWidget* modi = form.cxDBTreeListMODALITAESECUZIONE;
        ASSERT_GE(modi->topLevelItemCount(), 40);
        for (int i = 0; i < modi->topLevelItemCount(); ++i)
            modi->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }

    SettaggiSalvati salvati;
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;
    QString cartella;
};

class WizardDatiSistema : public CapitolatoDatiSistema, public ::testing::WithParamInterface<Caso> {};

} // namespace

TEST_P(WizardDatiSistema, BuildsAndComposesWithEveryPairAnswered)
{
    const Caso c = GetParam();
    ASSERT_NO_FATAL_FAILURE(costruisci(c, [](TWizardCSAForm& form) {
        form.TableDATI.edit();
        form.TableDATI.fieldByName(QStringLiteral("COSTO-MANODOPERA")).setAmount(5000000);
        ASSERT_TRUE(form.TableDATI.post());
        if (form.TableMODALITA.isOpen() && !form.TableMODELLO.isOpen())
            for (int i = 0; i < 2 && i < form.cxDBTreeListMODALITAESECUZIONE->topLevelItemCount(); ++i)
                form.cxDBTreeListMODALITAESECUZIONE->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }));
    for (const QString& testo : dialoghi.texts())
        EXPECT_FALSE(testo.contains(QStringLiteral("non trovata"))) << testo.toStdString();

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    ComposizioneDocumento composizione(cartella, QStringLiteral("prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString file = composizione.Componi();
    ASSERT_TRUE(file.endsWith(QStringLiteral(".PDF"))) << file.toStdString();
    const QString testo = wizardprova::TestoPdf(file);
    ASSERT_FALSE(testo.isEmpty());
    EXPECT_FALSE(testo.contains(QStringLiteral("|ERRORE."))) << c.nome;
    EXPECT_TRUE(testo.contains(QStringLiteral("250.000,00"))) << c.nome << ": the wizard's amounts";
}

INSTANTIATE_TEST_SUITE_P(Modi, WizardDatiSistema,
                         ::testing::Values(Caso{"Misura", 1, 0, false}, Caso{"Corpo", 2, 0, false},
                                           Caso{"CorpoMisura", 3, 0, false}, Caso{"ContrattoMisura", 4, 0, false},
                                           Caso{"ContrattoCorpo", 5, 0, false},
                                           Caso{"ContrattoCorpoMisura", 6, 0, false},
                                           Caso{"Modello2", 1, 2, false}, Caso{"Modello3", 2, 3, false},
                                           Caso{"Modello4", 3, 4, false}, Caso{"Modello5", 1, 5, false}, Caso{"Modello6", 2, 6, false},
                                           Caso{"Modello7", 1, 7, false}, Caso{"Modello8", 3, 8, false},
                                           Caso{"Modello10", 1, 10, false}, Caso{"Superbonus", 1, 13, true}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

namespace {

// The chapters (PADRE 1) of the built tree with the number the composition gave them.
QList<std::pair<QString, QString>> CapitoliComposti(const QString& cartella)
{
    QList<std::pair<QString, QString>> capitoli;
    tables::Table indice;
    indice.setDatabaseName(cartella);
    indice.setTableName(QStringLiteral("INDICE"));
    EXPECT_TRUE(indice.open());
    for (indice.first(); !indice.eof(); indice.next())
        if (indice.fieldByName(QStringLiteral("PADRE")).asInteger() == 1)
            capitoli.append({indice.fieldByName(QStringLiteral("NUMEROARTICOLO")).asString(),
                             indice.fieldByName(QStringLiteral("TITOLO")).asString()});
    return capitoli;
}

} // namespace

// The capitolato as its signer reads it: every article the contents list has
// its numbered heading in the body, every chapter its number and title.
TEST_F(CapitolatoDatiSistema, CorpoEMisuraWithEveryModeReadsAsOne)
{
    ASSERT_NO_FATAL_FAILURE(costruisci(Caso{"CorpoMisura", 3, 0, false}, [](TWizardCSAForm& form) {
        form.TableDATI.edit();
        form.TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-CORPO")).setAmount(12000000);
        ASSERT_TRUE(form.TableDATI.post());
        // The prevailing category, as the tab "Categorie All. A - DPR 207/2010" takes it.
        tables::Table categorie;
        categorie.setDatabaseName(form.TableQUADRO.databaseName());
        categorie.setTableName(form.TableQUADRO.tableName());
        ASSERT_TRUE(categorie.open());
        categorie.append();
        categorie.fieldByName(QStringLiteral("TIPO")).setInteger(5);
        categorie.fieldByName(QStringLiteral("ID")).setString(QStringLiteral("OG1"));
        categorie.fieldByName(QStringLiteral("DESCRIZIONE")).setString(QStringLiteral("Edifici civili e industriali"));
        categorie.fieldByName(QStringLiteral("IMPORTO")).setAmount(37000000);
        ASSERT_TRUE(categorie.post());
        SpuntaOgniModalita(form);
    }));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext assente";
    ComposizioneDocumento composizione(cartella, QStringLiteral("prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString testo = wizardprova::TestoPdf(composizione.Componi());
    const qsizetype inizioIndice = testo.lastIndexOf(QStringLiteral("INDICE DEL DOCUMENTO"));
    ASSERT_GT(inizioIndice, 0);
    const QString corpo = testo.left(inizioIndice).simplified();
    const QString indice = testo.mid(inizioIndice);

    static const QRegularExpression voce(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)+)\\s+(\\S.*?)\\s+Pag\\.\\s*\\d+\\s*$"),
                                         QRegularExpression::MultilineOption);
    QStringList senzaIntestazione;
    int voci = 0;
    for (auto it = voce.globalMatch(indice); it.hasNext(); ++voci) {
        const auto m = it.next();
        const QRegularExpression intestazione(QStringLiteral("Art\\. ") + QRegularExpression::escape(m.captured(1))
                                              + QStringLiteral("(?![.\\d])"));
        if (!corpo.contains(intestazione))
            senzaIntestazione << m.captured(1) + u' ' + m.captured(2);
    }
    EXPECT_GT(voci, 150) << "the contents of a build with every mode";
    EXPECT_TRUE(senzaIntestazione.isEmpty()) << senzaIntestazione.size() << " senza intestazione: "
                                             << senzaIntestazione.join(QStringLiteral("; ")).toStdString();

    const auto capitoli = CapitoliComposti(cartella);
    EXPECT_GE(capitoli.size(), 15);
    for (const auto& [numero, titolo] : capitoli)
        EXPECT_TRUE(corpo.contains(QStringLiteral("CAPITOLO %1 %2").arg(numero, titolo))) << titolo.toStdString();

    // The same document in HTML: one font for the articles, the tables the
    // composition writes and the contents; the page titled with its name.
    Settaggi::TipoWP = 2;
    ComposizioneDocumento html(cartella, QStringLiteral("/dati/Scuola media.qk5"), false, false);
    ASSERT_TRUE(html.Prepara());
    const QString file = html.Componi();
    ASSERT_TRUE(file.endsWith(QStringLiteral(".HTML"))) << file.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString pagina = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(pagina.contains(QStringLiteral("<title>Scuola media</title>")));
    QSet<QString> famiglie;
    static const QRegularExpression famiglia(QStringLiteral("font-family:\\s*'([^']*)'"));
    for (auto it = famiglia.globalMatch(pagina); it.hasNext();)
        famiglie.insert(it.next().captured(1));
    EXPECT_EQ(famiglie, QSet<QString>{QStringLiteral("Arial")});
    for (const char* tabella : {"CATEGORIE ALL. A - D.P.R. 207/2010", "INDICE DEL DOCUMENTO"})
        EXPECT_TRUE(pagina.contains(QLatin1String(tabella))) << tabella;
}

namespace {

// The shown questions of the built document as the questions page lists
// them, after the document window has opened it: an answer still holding
// its question's marker is shown empty.
QList<int> DomandeOfferte(tables::Table& domande)
{
    for (domande.first(); !domande.eof(); domande.next())
        if (domande.fieldByName(QStringLiteral("COMEDOMANDA")).asInteger() == 0
            && domande.fieldByName(QStringLiteral("RISPOSTA")).asString().contains(QLatin1String("|DOMANDA."))) {
            domande.edit();
            domande.fieldByName(QStringLiteral("VISIBILEINPRATICA")).setBoolean(true);
            domande.fieldByName(QStringLiteral("RISPOSTA")).setString(QString());
            EXPECT_TRUE(domande.post());
        }
    QList<int> offerte;
    for (domande.first(); !domande.eof(); domande.next())
        if (domande.fieldByName(QStringLiteral("COMEDOMANDA")).asInteger() == 0
            && domande.fieldByName(QStringLiteral("VISIBILEINPRATICA")).asBoolean())
            offerte << domande.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    return offerte;
}

} // namespace

// "Appalto a misura" built by the wizard, then every question the questions
// page still offers answered there with its last answer: after the check the
// window runs before composing, each answer's text is in the PDF. The
// questions the wizard answered ("Premio di accelerazione?" among them) are
// not offered: their answers are in the texts already.
TEST_F(CapitolatoDatiSistema, OgniRispostaDataDopoLaCostruzioneArrivaAlPdf)
{
    ASSERT_NO_FATAL_FAILURE(costruisci(Caso{"Misura", 1, 0, false}, [](TWizardCSAForm&) {}));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext assente";
    tables::Table domande;
    domande.setDatabaseName(cartella);
    domande.setTableName(QStringLiteral("DOMANDE"));
    ASSERT_TRUE(domande.open());
    const QList<int> offerte = DomandeOfferte(domande);
    ASSERT_FALSE(offerte.isEmpty()) << "a question the wizard leaves to the document";
    EXPECT_FALSE(offerte.contains(8));
    QStringList attesi;
    for (int numero : offerte) {
        ASSERT_TRUE(domande.findKey({numero}));
        int k = 3;
        while (k > 1 && domande.fieldByName(QStringLiteral("TESTO%1").arg(k)).asString().isEmpty())
            --k;
        const QString testo = domande.fieldByName(QStringLiteral("TESTO%1").arg(k)).asString();
        // The answer's own words, before any line break or marker inside it.
        attesi << testo.left(testo.indexOf(QRegularExpression(QStringLiteral("[\r\n|]")))).left(80).simplified();
        ASSERT_FALSE(attesi.last().isEmpty()) << numero;
        domande.edit();
        domande.fieldByName(QStringLiteral("RISPOSTA"))
            .setString(domande.fieldByName(QStringLiteral("RISPOSTA%1").arg(k)).asString());
        ASSERT_TRUE(domande.post());
    }
    domande.close();

    ASSERT_TRUE(VerificaDomande(cartella, [](tables::Table& d, const QByteArray& t) {
        return EspandiDomande(d, t, false, true);
    }));
    ComposizioneDocumento composizione(cartella, QStringLiteral("prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString pdf = wizardprova::TestoPdf(composizione.Componi()).simplified();
    ASSERT_FALSE(pdf.isEmpty());
    for (int i = 0; i < offerte.size(); ++i)
        EXPECT_TRUE(pdf.contains(attesi.at(i))) << offerte.at(i) << ": " << attesi.at(i).toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("|DOMANDA.")));
}

// "Appalto a misura" with every execution mode, composed to PDF: no page
// ends with the heading of an article or a chapter apart from its text.
TEST_F(CapitolatoDatiSistema, NessunaPaginaFinisceConUnIntestazione)
{
    ASSERT_NO_FATAL_FAILURE(costruisci(Caso{"Misura", 1, 0, false}, SpuntaOgniModalita));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext assente";
    QStringList titoli;
    {
        tables::Table indice;
        indice.setDatabaseName(cartella);
        indice.setTableName(QStringLiteral("INDICE"));
        ASSERT_TRUE(indice.open());
        for (indice.first(); !indice.eof(); indice.next())
            titoli << indice.fieldByName(QStringLiteral("TITOLO")).asString().simplified();
    }
    ComposizioneDocumento composizione(cartella, QStringLiteral("prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString testo = wizardprova::TestoPdf(composizione.Componi());
    ASSERT_GT(testo.count(QChar(12)), 30);
    const QStringList trovate = wizardprova::PagineCheFinisconoConUnIntestazione(testo, titoli);
    EXPECT_TRUE(trovate.isEmpty()) << trovate.join(u'\n').toStdString();
}
