#include "ComposizioneDocumento.h"
#include "NumerazioneArticoli.h"
#include "TestoRtf.h"
#include "ProvaComposizione.h"
#include "richtext/OfficeConverter.h"
#include "tables/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using fixtures::Rtf;

class ComposizioneTest : public ProvaComposizione {
protected:
    // root; A (A1, A2 (A2a (A2a1))); B (B1), B starting on a new page.
    void costruisci()
    {
        const QString intestazione = QStringLiteral("$ARGOMENTO.NUMERO$ $ARGOMENTO.TITOLO$");
        ASSERT_TRUE(doc->testoRadice(Rtf({QStringLiteral("CAPITOLATO SPECIALE D'APPALTO"),
                                          QStringLiteral("Comune di $COMUNE$, fogli $NUMERO-FOGLI$")})));
        a = doc->nodo(1, QStringLiteral("LAVORI"), Rtf({intestazione}));
        a1 = doc->nodo(a, QStringLiteral("Oggetto dell'appalto"),
                       Rtf({intestazione, QStringLiteral("Importo dei lavori $IMPORTO-LAVORI$."),
                            QStringLiteral("$DATI-ECONOMICI$"), QStringLiteral("Testo dopo le tabelle.")}));
        a2 = doc->nodo(a, QStringLiteral("Categorie"),
                       Rtf({intestazione, QStringLiteral("Categoria prevalente: $CATEGORIA-PREVALENTE$ fine.")}));
        a2a = doc->nodo(a2, QStringLiteral("Dettaglio"),
                        Rtf({intestazione, QStringLiteral("Vedi articolo $Articolo(Oggetto dell'appalto)$.")}));
        a2a1 = doc->nodo(a2a, QStringLiteral("Sotto dettaglio"), Rtf({intestazione, QStringLiteral("|DOMANDA.007|")}));
        b = doc->nodo(1, QStringLiteral("NORME"), Rtf({intestazione}), true);
        b1 = doc->nodo(b, QStringLiteral("Quadro"), Rtf({intestazione, QStringLiteral("$QUADROECONOMICO$")}));
        ASSERT_TRUE(b1 > 0);
        ASSERT_TRUE(doc->dato(QStringLiteral("COMUNE"), QStringLiteral("Prova")));
        ASSERT_TRUE(doc->dato(QStringLiteral("CHECKDOMANDE"), true));
        ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI"), 123456750));
        ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LAVORI-MISURA"), 123456750));
        ASSERT_TRUE(doc->importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 123456750));
        ASSERT_TRUE(doc->rigaQuadro(1, QStringLiteral("1"), QStringLiteral("DEMOLIZIONI"), 123456750, 10000));
        ASSERT_TRUE(doc->rigaQuadro(5, QStringLiteral("OG1"), QStringLiteral("Edifici civili"), 10000000, 5000));
        ASSERT_TRUE(doc->rigaQuadro(5, QStringLiteral("OS30"), QStringLiteral("Impianti"), 3000000, 1500, true));
        ASSERT_TRUE(doc->rigaQuadro(5, QStringLiteral("OG11"), QStringLiteral("Impianti tecnologici"), 10000000, 3500));
        ASSERT_TRUE(doc->domanda(7, QStringLiteral("Ponteggi?"), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                                 {QStringLiteral("Sono previsti ponteggi.")}));
    }

    QString componi(bool stampa, ComposizioneDocumento** engine = nullptr)
    {
        m_engine = std::make_unique<ComposizioneDocumento>(doc->cartella(), QStringLiteral("/dati/Scuola.qk5"), false,
                                                           stampa);
        EXPECT_TRUE(m_engine->Prepara());
        if (engine)
            *engine = m_engine.get();
        return m_engine->Componi();
    }

    QVariant campo(int id, const char* nome)
    {
        tables::Table t;
        t.setDatabaseName(doc->cartella());
        t.setTableName(QStringLiteral("INDICE"));
        EXPECT_TRUE(t.open());
        EXPECT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {id}));
        return t.fieldByName(QLatin1String(nome)).value();
    }

    int a = 0, a1 = 0, a2 = 0, a2a = 0, a2a1 = 0, b = 0, b1 = 0;
    std::unique_ptr<ComposizioneDocumento> m_engine;
};

TEST(ContatoriLivelloTest, NumeraUnAlberoAQuattroLivelli)
{
    ContatoriLivello c(5);
    const struct {
        int profondita;
        const char* numero;
    } passi[] = {{2, "1"}, {3, "1.1"}, {3, "1.2"}, {4, "1.2.1"}, {5, "1.2.1.1"}, {5, "1.2.1.2"},
                 {4, "1.2.2"}, {3, "1.3"}, {2, "2"}, {3, "2.1"}, {4, "2.1.1"}, {2, "3"}};
    for (const auto& p : passi)
        EXPECT_EQ(c.Avanza(p.profondita), QLatin1String(p.numero)) << p.numero;
}

TEST_F(ComposizioneTest, NumeriEPagineScrittiNellIndice)
{
    costruisci();
    Settaggi::TipoWP = 3;
    const QString file = componi(false);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Scuola.RTF"));
    const std::pair<int, const char*> numeri[] = {{a, "1"},     {a1, "1.1"}, {a2, "1.2"}, {a2a, "1.2.1"},
                                                  {a2a1, "1.2.1.1"}, {b, "2"},    {b1, "2.1"}};
    for (const auto& [id, numero] : numeri)
        EXPECT_EQ(campo(id, "NUMEROARTICOLO").toString(), QLatin1String(numero));
    EXPECT_TRUE(campo(1, "NUMEROARTICOLO").isNull());
    EXPECT_EQ(campo(a1, "PAGINA").toInt(), 1);
    EXPECT_EQ(campo(b, "PAGINA").toInt(), 2);
    EXPECT_EQ(campo(b1, "PAGINA").toInt(), 2);
    const QString testo = m_engine->TX().text();
    EXPECT_TRUE(testo.contains(QStringLiteral("1.2.1 Dettaglio")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Vedi articolo 1.1.")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Sono previsti ponteggi.")));
    EXPECT_TRUE(testo.contains(QStringLiteral("generali <OG1> Edifici civili fine.")));
    EXPECT_TRUE(testo.contains(QStringLiteral("fogli ...")));
    // Two columns without pages for RTF output.
    EXPECT_FALSE(testo.contains(QStringLiteral("Pag. ")));
    EXPECT_TRUE(testo.contains(QStringLiteral("INDICE DEL DOCUMENTO")));
    EXPECT_TRUE(testo.indexOf(QStringLiteral("LAVORI A MISURA")) < testo.indexOf(QStringLiteral("Testo dopo le tabelle.")));
    EXPECT_TRUE(testo.contains(QRegularExpression(QStringLiteral("DEMOLIZIONI\\s+1\\.234\\.567,50\\s+100,00%"))));
}

TEST_F(ComposizioneTest, DocumentoVuotoSenzaIndice)
{
    Settaggi::TipoWP = 2;
    const QString file = componi(false);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.endsWith(QStringLiteral("Scuola.HTML")));
    EXPECT_FALSE(m_engine->TX().text().contains(QStringLiteral("INDICE DEL DOCUMENTO")));
}

TEST_F(ComposizioneTest, ArticoloIlleggibileSegnalatoPerTitolo)
{
    doc->nodo(1, QStringLiteral("Rotto"), QByteArray("{\\rtf1 testo {esadecimale \\'zz}}"));
    doc->nodo(1, QStringLiteral("Sano"), Rtf({QStringLiteral("testo sano")}));
    const QString file = componi(false);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_TRUE(dialoghi->lastText().contains(QStringLiteral("\"Rotto\"")));
    EXPECT_TRUE(m_engine->TX().text().contains(QStringLiteral("testo sano")));
}

TEST_F(ComposizioneTest, SalvataggioFallitoNonDaNomeDiFile)
{
    doc->nodo(1, QStringLiteral("Uno"), Rtf({QStringLiteral("testo")}));
    Settaggi::TempPath = QDir(dir.path()).filePath(QStringLiteral("manca/ancora"));
    EXPECT_TRUE(componi(false).isEmpty());
    EXPECT_FALSE(dialoghi->messages().isEmpty());
}

TEST_F(ComposizioneTest, NomeDiUscita)
{
    const struct {
        const char* documento;
        int tipo;
        bool stampa;
        const char* nome;
    } casi[] = {
        {"C:\\Dati\\Scuola.qk5", 1, false, "Scuola.DOC"}, {"/d/Scuola.qk5", 0, false, "Scuola.VRAMT"},
        {"/d/Scuola.qk5", 2, false, "Scuola.HTML"},       {"/d/Scuola.qk5", 3, true, "Scuola.PDF"},
        {"/d/Scuola", 3, false, "Scuola.RTF"},            {"/d/Sc.uola.qk5", 7, false, "Sc.uola"},
    };
    for (const auto& c : casi) {
        Settaggi::TipoWP = c.tipo;
        ComposizioneDocumento e(doc->cartella(), QString::fromUtf8(c.documento), false, c.stampa);
        EXPECT_EQ(QFileInfo(e.NomeUscita()).fileName(), QLatin1String(c.nome)) << c.documento;
    }
}

QString TestoPdf(const QString& file, bool layout = true)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            layout ? QStringList{QStringLiteral("-layout"), file, QStringLiteral("-")} : QStringList{file, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ComposizioneTest, PdfConIndiceTabellePiePagina)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    costruisci();
    Settaggi::FooterActivated = 1;
    Settaggi::FooterText = QStringLiteral("Comune di Prova");
    const QString file = componi(true);
    ASSERT_TRUE(file.endsWith(QStringLiteral("Scuola.PDF")));
    const QString testo = TestoPdf(file);
    for (const char* atteso : {"1.1 Oggetto dell'appalto", "1.2.1.1 Sotto dettaglio", "2.1 Quadro",
                               "INDICE DEL DOCUMENTO", "LAVORI A MISURA",
                               "generali <OG1> Edifici civili", "Comune di Prova", "Pagina n. 1", "Pagina n. 3",
                               "Importo complessivo dei lavori", "CATEGORIE ALL. A - D.P.R. 207/2010", "1.234.567,50",
                               "100.000,00", "50,00%"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso;
    // Each amount stands in its own row of the economic tables.
    const QString flusso = TestoPdf(file, false).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* importo : {"LMImportolavoriamisura1.234.567,50", "LMImportocomplessivodeilavori1.234.567,50",
                                "OG1Edificicivili100.000,0050,00%"})
        EXPECT_TRUE(flusso.contains(QLatin1String(importo))) << importo << "\n" << flusso.toStdString();
    const int pagine = testo.count(QChar(12)) + (testo.endsWith(QChar(12)) ? 0 : 1);
    EXPECT_TRUE(testo.contains(QStringLiteral("fogli %1").arg(pagine))) << pagine;
    const QString indice = testo.mid(testo.indexOf(QStringLiteral("INDICE DEL DOCUMENTO")));
    for (const char* riga : {"1\\.1\\s+Oggetto dell'appalto\\s+Pag\\. 1", "1\\.2\\.1\\s+Dettaglio\\s+Pag\\. 1",
                             "2\\.1\\s+Quadro\\s+Pag\\. 2"})
        EXPECT_TRUE(indice.contains(QRegularExpression(QString::fromUtf8(riga)))) << riga;
    EXPECT_FALSE(indice.contains(QRegularExpression(QStringLiteral("\\s2\\s+NORME"))));
    // Article texts are drawn at their own size (10 points), also after the
    // table of contents was added.
    QProcess box;
    box.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    ASSERT_TRUE(box.waitForFinished(60000));
    const QRegularExpression parola(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Oggetto<"));
    const auto m = parola.match(QString::fromUtf8(box.readAllStandardOutput()));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(2).toDouble() - m.captured(1).toDouble(), 7.0);
}

// The table of contents joins the text with an id of its own: found by it,
// it is the contents, not one of the economic tables before it.
TEST_F(ComposizioneTest, LIndiceHaUnIdTuttoSuo)
{
    costruisci();
    ComposizioneDocumento* composizione = nullptr;
    ASSERT_FALSE(componi(true, &composizione).isEmpty());
    richtext::TextControlModel& tx = composizione->TX();
    const int titolo = tx.find(QStringLiteral("INDICE DEL DOCUMENTO"), 0, richtext::FindMatchCase);
    ASSERT_GT(titolo, 0);
    tx.setSelStart(titolo);
    const int id = tx.tableAtInputPosition();
    ASSERT_GT(id, 0);
    EXPECT_EQ(tx.tableRows(id), composizione->elencoNodi().size());
    EXPECT_EQ(tx.cellText(id, 1, 2).toStdString(), "INDICE DEL DOCUMENTO");
    tx.setSelStart(tx.find(QStringLiteral("Importo complessivo dei lavori"), 0, richtext::FindMatchCase));
    EXPECT_NE(tx.tableAtInputPosition(), id);
}

// The same document in the three office formats, read back by LibreOffice.
TEST_F(ComposizioneTest, FormatiApertiDaLibreOffice)
{
    if (richtext::officeProgram().isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    costruisci();
    for (int tipo : {3, 2, 1}) {
        Settaggi::TipoWP = tipo;
        const QString file = componi(false);
        ASSERT_FALSE(file.isEmpty()) << tipo;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray testo;
        QString errore;
        ASSERT_TRUE(richtext::convertWithOffice(f.readAll(), QFileInfo(file).suffix().toLower(),
                                                QStringLiteral("txt:Text (encoded):UTF8"), &testo, &errore))
            << errore.toStdString();
        const QString t = QString::fromUtf8(testo);
        for (const char* atteso : {"1.2.1.1 Sotto dettaglio", "INDICE DEL DOCUMENTO", "1.234.567,50",
                                   "generali <OG1> Edifici civili", "Sono previsti ponteggi."})
            EXPECT_TRUE(t.contains(QString::fromUtf8(atteso))) << tipo << " " << atteso;
    }
}

} // namespace

namespace {

TEST(ChiudiTestoRtfTest, CasiDellaCoda)
{
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"{\\rtf1 a\\par }", "{\\rtf1 a\\par\\pard\\itap0 }"},
        {"{\\rtf1 a\\par\\par }", "{\\rtf1 a\\par\\pard\\itap0 }"},
        {"{\\rtf1 a\\par\\pard\\itap0 }", "{\\rtf1 a\\par\\pard\\itap0 }"},
        {"{\\rtf1 abc}", "{\\rtf1 abc\\par\\pard\\itap0 }"},
        {"{\\rtf1 a\\par }\r\n", "{\\rtf1 a\\par\\pard\\itap0 }"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ChiudiTestoRtf(QLatin1String(c.testo), true), QLatin1String(c.atteso)) << c.testo;
    EXPECT_EQ(ChiudiTestoRtf(QStringLiteral("testo\\par }"), false), QStringLiteral("testo\\par }"));
}

TEST_F(ComposizioneTest, SaltoPaginaSenzaTestoEPiePaginaSpento)
{
    const int capitolo = doc->nodo(1, QStringLiteral("Capitolo"));
    doc->nodo(capitolo, QStringLiteral("Primo"), Rtf({QStringLiteral("primo")}));
    const int vuoto = doc->nodo(capitolo, QStringLiteral("Vuoto"), QByteArray("\r\n"), true);
    const int dopo = doc->nodo(capitolo, QStringLiteral("Dopo"), Rtf({QStringLiteral("dopo")}));
    Settaggi::FooterActivated = 2;
    Settaggi::FooterText = QStringLiteral("Piede");
    Settaggi::TipoWP = 0;
    const QString file = componi(false);
    EXPECT_TRUE(file.endsWith(QStringLiteral("Scuola.VRAMT")));
    EXPECT_TRUE(campo(vuoto, "PAGINA").isNull());
    EXPECT_EQ(campo(dopo, "PAGINA").toInt(), 2);
    EXPECT_TRUE(m_engine->TX().document().footer()->isEmpty());
    // Three columns with pages for the word processor's own format.
    EXPECT_TRUE(m_engine->TX().text().contains(QStringLiteral("Pag. 2"))) << m_engine->TX().text().toStdString();
}

} // namespace

#include "ComponiDocumentoForm.h"
#include "InterfacceDocumento.h"

namespace {

TEST_F(ComposizioneTest, ComposizioneDallaFinestraDelDocumento)
{
    doc->nodo(1, QStringLiteral("Uno"), Rtf({QStringLiteral("uno")}));
    CollegaComposizione();
    ASSERT_TRUE(bool(InterfacceDocumento::EseguiComponiDocumento));
    QString uscita = QStringLiteral("ignorato");
    InterfacceDocumento::EseguiComponiDocumento(doc->cartella(), QStringLiteral("/x/Prova.qk5"), uscita, false, true);
    InterfacceDocumento::EseguiComponiDocumento = nullptr;
    EXPECT_EQ(QFileInfo(uscita).fileName(), QStringLiteral("Prova.PDF"));
    EXPECT_TRUE(QFileInfo::exists(uscita));
    // A folder without the document's tables composes nothing.
    uscita = QStringLiteral("ignorato");
    EseguiComponiDocumento(QDir(dir.path()).filePath(QStringLiteral("temp")), QStringLiteral("Prova.qk5"), uscita,
                           false, false);
    EXPECT_TRUE(uscita.isEmpty());
    EXPECT_FALSE(dialoghi->messages().isEmpty());
}

} // namespace

namespace {

TEST_F(ComposizioneTest, DebugElencaLeRisposteELasciaIRiferimenti)
{
    costruisci();
    m_engine = std::make_unique<ComposizioneDocumento>(doc->cartella(), QStringLiteral("Prova.qk5"), true, false);
    ASSERT_TRUE(m_engine->Prepara());
    ASSERT_FALSE(m_engine->Componi().isEmpty());
    const QString testo = m_engine->TX().text();
    EXPECT_TRUE(testo.contains(QStringLiteral("«DOMANDA 007»")));
    EXPECT_TRUE(testo.contains(QStringLiteral("*** Ponteggi? = Sì ***")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Vedi articolo $Articolo(Oggetto dell'appalto)$.")));
    EXPECT_TRUE(testo.contains(QStringLiteral("1.2.1 Dettaglio")));
}

TEST_F(ComposizioneTest, IndiceComeTestoQuandoLaTabellaNonRiesce)
{
    costruisci();
    Settaggi::TipoWP = 0;
    ASSERT_FALSE(componi(false).isEmpty());
    m_engine->ScriviIndiceTesto();
    const QString testo = m_engine->TX().text();
    const qsizetype inizio = testo.lastIndexOf(QStringLiteral("\tINDICE DEL DOCUMENTO\r\n"));
    ASSERT_GE(inizio, 0);
    EXPECT_TRUE(testo.mid(inizio).contains(QStringLiteral("\r\n\tLAVORI\r\n1.1\tOggetto dell'appalto\tPag. 1\r\n")));
    EXPECT_TRUE(testo.mid(inizio).contains(QStringLiteral("2.1\tQuadro\tPag. 2\r\n")));
}

} // namespace
