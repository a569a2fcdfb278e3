// Conversion of the older release's documents written with pxlib.
#include "ProvaConversione.h"

#include "ChiaviRegistro.h"
#include "ComposizioneDocumento.h"
#include "ContenitoreDocumento.h"
#include "Messaggi.h"
#include "Settaggi.h"
#include "conversione/ConversionePratiche.h"
#include "conversione/ConvertiForm.h"
#include "conversione/TabellaParadox.h"
#include "registry/Registry.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

struct Riga {
    qint64 padre;
    QString titolo;
    QByteArray testo;
    bool salto;
};

// INDICE's rows by key.
QMap<qint64, Riga> LeggiIndice(const QString& cartella)
{
    QMap<qint64, Riga> righe;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    EXPECT_TRUE(t.open());
    for (t.first(); !t.eof(); t.next())
        righe.insert(t.fieldByName(QStringLiteral("IDUNICO")).asLargeInt(),
                     {t.fieldByName(QStringLiteral("PADRE")).asLargeInt(), t.fieldByName(QStringLiteral("TITOLO")).asString(),
                      t.fieldByName(QStringLiteral("TESTO")).asString().toLatin1(),
                      t.fieldByName(QStringLiteral("SALTOPAGINA")).asBoolean()});
    return righe;
}

qint64 Chiave(const QMap<qint64, Riga>& righe, const QString& titolo)
{
    for (auto it = righe.begin(); it != righe.end(); ++it)
        if (it->titolo == titolo)
            return it.key();
    return -1000;
}

} // namespace

TEST_F(ProvaConversione, SonoOfferteSoloLeCartelleConEntrambeLeTabelle)
{
    scriviPratica(QStringLiteral("Zeta"));
    scriviPratica(QStringLiteral("alfa"));
    // Names in any case count; a folder without VARIABILI.DB and a plain file do not.
    QDir(vecchie()).mkpath(QStringLiteral("Maiuscole"));
    QFile::copy(QDir(vecchie()).filePath(QStringLiteral("Zeta/INDICE.DB")), QDir(vecchie()).filePath(QStringLiteral("Maiuscole/indice.db")));
    QFile::copy(QDir(vecchie()).filePath(QStringLiteral("Zeta/VARIABILI.DB")), QDir(vecchie()).filePath(QStringLiteral("Maiuscole/Variabili.Db")));
    QDir(vecchie()).mkpath(QStringLiteral("SenzaVariabili"));
    QFile::copy(QDir(vecchie()).filePath(QStringLiteral("Zeta/INDICE.DB")), QDir(vecchie()).filePath(QStringLiteral("SenzaVariabili/INDICE.DB")));
    testsupport::writeAll(QDir(vecchie()).filePath(QStringLiteral("file.txt")), "x");

    EXPECT_EQ(PraticheConvertibili(vecchie()), (QStringList{QStringLiteral("alfa"), QStringLiteral("Maiuscole"), QStringLiteral("Zeta")}));
    EXPECT_TRUE(PraticheConvertibili(percorso(QStringLiteral("manca"))).isEmpty());
    // The root is examined entry by entry without failing.
    const QStringList radice = PraticheConvertibili(QStringLiteral("/"));
    EXPECT_FALSE(radice.contains(QStringLiteral("proc")));
}

TEST_F(ProvaConversione, LaCartellaVecchiaVieneDalRegistroSeEsiste)
{
    EXPECT_EQ(CartellaVecchiePratiche(), QDir::home().filePath(QStringLiteral("Corvane")));
    registry::Registry reg(registry::Hive::LocalMachine, true);
    ASSERT_TRUE(reg.OpenKey(ChiaviRegistro::VersionePrecedente, true));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("DataPath"), percorso(QStringLiteral("manca"))));
    EXPECT_EQ(CartellaVecchiePratiche(), QDir::home().filePath(QStringLiteral("Corvane")));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("DataPath"), vecchie()));
    EXPECT_EQ(CartellaVecchiePratiche(), vecchie());
}

TEST_F(ProvaConversione, LaTabellaVecchiaSiLeggeConMemoETipi)
{
    scriviPratica(QStringLiteral("Ponte"));
    TabellaParadox t;
    QString e;
    ASSERT_TRUE(LeggiTabellaParadox(FileTabellaParadox(QDir(vecchie()).filePath(QStringLiteral("Ponte")), QStringLiteral("indice")), t, &e))
        << e.toStdString();
    ASSERT_EQ(t.righe.size(), 5);
    EXPECT_EQ(t.campi[0].nome, QStringLiteral("CODICE"));
    EXPECT_EQ(t.righe[1][4].byte, testoLungo(9000, 'a'));
    EXPECT_EQ(t.righe[2][4].byte, testoLungo(700, 'c'));
    EXPECT_EQ(t.righe[4][4].byte, testoLungo(3000, 'o'));
    EXPECT_EQ(t.righe[0][4].byte, QByteArray("{\\rtf1 radice\\par}"));
    EXPECT_EQ(t.righe[3][4].tipo, ValoreParadox::Tipo::Nullo);
}

TEST_F(ProvaConversione, LaPraticaConvertitaHaAlberoTestiImportiEDate)
{
    scriviPratica(QStringLiteral("Ponte"));
    QString e;
    ASSERT_EQ(ConvertiPratica(vecchie(), QStringLiteral("Ponte"), &e), EsitoConversione::Convertita) << e.toStdString();
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    const QString c = estrai(documento(QStringLiteral("Ponte")));

    const QMap<qint64, Riga> indice = LeggiIndice(c);
    ASSERT_EQ(indice.size(), 5); // the new document's own root row is gone
    const qint64 radice = Chiave(indice, QStringLiteral("CAPITOLATO"));
    const qint64 capitolo = Chiave(indice, QStringLiteral("Capitolo"));
    EXPECT_EQ(indice[radice].padre, -1) << "the root as every document has it now";
    EXPECT_EQ(indice[capitolo].padre, radice);
    // Listed before its chapter, the article still hangs under it.
    EXPECT_EQ(indice[Chiave(indice, QStringLiteral("Articolo primo"))].padre, capitolo);
    EXPECT_EQ(indice[Chiave(indice, QStringLiteral("Articolo secondo"))].padre, capitolo);
    // A parent no row carries stays as it was.
    EXPECT_EQ(indice[Chiave(indice, QStringLiteral("Orfano"))].padre, 99);
    EXPECT_EQ(indice[Chiave(indice, QStringLiteral("Articolo primo"))].testo, testoLungo(9000, 'a'));
    EXPECT_EQ(indice[Chiave(indice, QStringLiteral("Capitolo"))].testo, testoLungo(700, 'c'));
    EXPECT_TRUE(indice[Chiave(indice, QStringLiteral("Articolo primo"))].salto);

    tables::Table dati;
    dati.setDatabaseName(c);
    dati.setTableName(QStringLiteral("DATI"));
    ASSERT_TRUE(dati.open());
    ASSERT_EQ(dati.recordCount(), 1);
    EXPECT_EQ(dati.fieldByName(QStringLiteral("COMUNE")).asString(), QStringLiteral("Città di Prova"));
    EXPECT_EQ(dati.fieldByName(QStringLiteral("OGGETTO")).asString(), QString::fromLatin1(testoLungo(5000, 'g')));
    EXPECT_EQ(dati.fieldByName(QStringLiteral("DATA-INIZIO-LAVORI")).asDate(), QDate(2023, 3, 15));
    EXPECT_EQ(dati.fieldByName(QStringLiteral("NUMERO-GIORNI-ULTIMAZIONE")).asInteger(), 120);
    EXPECT_EQ(dati.fieldByName(QStringLiteral("IMPORTO-LORDO-LAVORI")).asAmount(), 150000025);
    EXPECT_EQ(dati.fieldByName(QStringLiteral("PENALE-GIORNALIERA")).asAmount(), 10050);
    EXPECT_TRUE(dati.fieldByName(QStringLiteral("CHECKDOMANDE")).asBoolean());
    EXPECT_EQ(dati.fieldByName(QStringLiteral("NOTE")).asString(), QStringLiteral("nota"));

    tables::Table quadro;
    quadro.setDatabaseName(c);
    quadro.setTableName(QStringLiteral("QUADRO"));
    ASSERT_TRUE(quadro.open());
    ASSERT_EQ(quadro.recordCount(), 2); // the 24 default rows are dropped
    ASSERT_TRUE(quadro.locate({QStringLiteral("TIPO")}, {1}));
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 123456);
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("PERC")).asAmount(), 1250);
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QStringLiteral("DEMOLIZIONI"));
    ASSERT_TRUE(quadro.locate({QStringLiteral("TIPO")}, {3}));
    // Half away from zero on the shortest decimal form.
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 101);
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("PERC")).asAmount(), -13);
    EXPECT_EQ(quadro.fieldByName(QStringLiteral("DESCRIZIONE")).asString(), QString::fromLatin1(testoLungo(150, 'q')));
    EXPECT_EQ(quadro.findField(QStringLiteral("VECCHIO")), nullptr);

    tables::Table variabili;
    variabili.setDatabaseName(c);
    variabili.setTableName(QStringLiteral("VARIABILI"));
    ASSERT_TRUE(variabili.open());
    ASSERT_TRUE(variabili.locate({QStringLiteral("NOME")}, {QStringLiteral("IMPRESA")}));
    EXPECT_EQ(variabili.fieldByName(QStringLiteral("VALORE")).asString(), QString::fromUtf8("Rossi – «€» & C."));
}

TEST_F(ProvaConversione, TabelleMancantiODanneggiateFannoFallireSoloQuellaPratica)
{
    struct Caso {
        const char* nome;
        std::function<void(const QDir&)> guasta;
    } casi[] = {
        {"SenzaQuadro", [](const QDir& d) { QFile::remove(d.filePath(QStringLiteral("QUADRO.DB"))); }},
        {"SenzaDati", [](const QDir& d) { QFile::remove(d.filePath(QStringLiteral("DATI.DB"))); }},
        {"Troncata", [](const QDir& d) { QFile f(d.filePath(QStringLiteral("INDICE.DB"))); f.resize(f.size() / 3); }},
        {"MemoTroncato", [](const QDir& d) { QFile f(d.filePath(QStringLiteral("INDICE.MB"))); f.resize(4096 + 100); }},
        {"Intestazione", [](const QDir& d) { QFile f(d.filePath(QStringLiteral("DATI.DB"))); f.resize(40); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const QString nome = QString::fromLatin1(caso.nome);
        scriviPratica(nome);
        caso.guasta(QDir(QDir(vecchie()).filePath(nome)));
        QString e;
        EXPECT_EQ(ConvertiPratica(vecchie(), nome, &e), EsitoConversione::Fallita);
        EXPECT_FALSE(e.isEmpty());
        EXPECT_FALSE(QFile::exists(documento(nome)));
        EXPECT_TRUE(cartelleLavoro().isEmpty());
    }
}

namespace {

void Spunta(TConvertiForm& form, const QString& nome)
{
    const auto trovati = form.cxCheckListBox1->findItems(nome, Qt::MatchExactly);
    ASSERT_EQ(trovati.size(), 1);
    trovati.first()->setCheckState(Qt::Checked);
}

bool Spuntata(TConvertiForm& form, const QString& nome)
{
    return form.cxCheckListBox1->findItems(nome, Qt::MatchExactly).first()->checkState() == Qt::Checked;
}

} // namespace

TEST_F(ProvaConversione, IlDialogoConverteLeSpuntateEChiedePrimaDiSostituire)
{
    scriviPratica(QStringLiteral("Ponte"));
    scriviPratica(QStringLiteral("Strada"));
    TConvertiForm form;
    form.cxButtonEditPERCORSO->setText(vecchie());
    ASSERT_EQ(form.cxCheckListBox1->count(), 2);
    EXPECT_EQ(form.cxCheckListBox1->item(0)->text(), QStringLiteral("Ponte"));
    Spunta(form, QStringLiteral("Ponte"));
    form.cxButtonOKClick();
    EXPECT_EQ(dialoghi->texts(), QStringList{QStringLiteral("Funzione di conversione pratiche terminata.")});
    EXPECT_FALSE(Spuntata(form, QStringLiteral("Ponte")));
    ASSERT_TRUE(QFile::exists(documento(QStringLiteral("Ponte"))));
    const QByteArray primo = testsupport::readAll(documento(QStringLiteral("Ponte")));

    // Nothing ticked: nothing converted, nothing said.
    dialoghi->clear();
    form.cxButtonOKClick();
    EXPECT_TRUE(dialoghi->messages().isEmpty());

    // Again: the question, Cancel keeps the first file as it was and the end
    // says that nothing was converted.
    Spunta(form, QStringLiteral("Ponte"));
    dialoghi->setNextAnswer(ui::Button::Cancel);
    form.cxButtonOKClick();
    EXPECT_EQ(dialoghi->texts(), (QStringList{QStringLiteral("Il file \"Ponte\" esiste già.\r\nSostituirlo?"),
                                              QStringLiteral("Nessuna pratica è stata convertita.")}));
    ASSERT_GE(dialoghi->messages().size(), 1);
    EXPECT_EQ(dialoghi->messages().first().text, QStringLiteral("Il file \"Ponte\" esiste già.\r\nSostituirlo?"));
    EXPECT_EQ(dialoghi->messages().first().focus, ui::Button::Cancel);
    EXPECT_EQ(testsupport::readAll(documento(QStringLiteral("Ponte"))), primo);
    EXPECT_FALSE(QFile::exists(NomeBackup(documento(QStringLiteral("Ponte")), 1)));

    // OK replaces it; the first file becomes the backup.
    dialoghi->clear();
    dialoghi->setNextAnswer(ui::Button::Ok);
    form.cxButtonOKClick();
    EXPECT_FALSE(Spuntata(form, QStringLiteral("Ponte")));
    EXPECT_EQ(testsupport::readAll(NomeBackup(documento(QStringLiteral("Ponte")), 1)), primo);
    EXPECT_TRUE(cartelleLavoro().isEmpty());
}

TEST_F(ProvaConversione, UnaPraticaDanneggiataDaLErroreELaSuccessivaSiConverte)
{
    scriviPratica(QStringLiteral("Antica"));
    scriviPratica(QStringLiteral("Buona"));
    // A memo pointer past the end of the memo file.
    QFile mb(QDir(vecchie()).filePath(QStringLiteral("Antica/INDICE.MB")));
    ASSERT_TRUE(mb.resize(4096 + 64));
    TConvertiForm form;
    form.cxButtonEditPERCORSO->setText(vecchie());
    Spunta(form, QStringLiteral("Antica"));
    Spunta(form, QStringLiteral("Buona"));
    form.cxButtonOKClick();
    EXPECT_EQ(dialoghi->texts(), (QStringList{TestoMessaggio(QStringLiteral("Errore durante la conversione della pratica:\r\nAntica")),
                                              QStringLiteral("Funzione di conversione pratiche terminata.")}));
    EXPECT_EQ(dialoghi->messages().first().icon, ui::Icon::Error);
    EXPECT_TRUE(Spuntata(form, QStringLiteral("Antica")));
    EXPECT_FALSE(Spuntata(form, QStringLiteral("Buona")));
    EXPECT_FALSE(QFile::exists(documento(QStringLiteral("Antica"))));
    EXPECT_TRUE(QFile::exists(documento(QStringLiteral("Buona"))));
    EXPECT_TRUE(cartelleLavoro().isEmpty());
}

TEST_F(ProvaConversione, UnPercorsoCheNonEsisteLasciaLaLista)
{
    scriviPratica(QStringLiteral("Ponte"));
    TConvertiForm form;
    form.cxButtonEditPERCORSO->setText(vecchie());
    ASSERT_EQ(form.cxCheckListBox1->count(), 1);
    form.cxButtonEditPERCORSO->setText(percorso(QStringLiteral("manca")));
    EXPECT_EQ(form.cxCheckListBox1->count(), 1);
    // The folder browser starts at the field's folder and fills the field.
    form.cxButtonEditPERCORSO->setText(vecchie());
    dialoghi->setNextFileName(percorso(QStringLiteral("dati")));
    form.cxButtonEditPERCORSOPropertiesButtonClick();
    ASSERT_EQ(dialoghi->fileRequests().size(), 1);
    EXPECT_EQ(dialoghi->fileRequests().first().folder, vecchie());
    EXPECT_EQ(form.cxButtonEditPERCORSO->text(), percorso(QStringLiteral("dati")));
    EXPECT_EQ(form.cxCheckListBox1->count(), 0);
}

TEST_F(ProvaConversione, TabelleConByteGuastiSiRifiutanoSenzaBloccarsi)
{
    // The words pxlib takes for a password and the header's sizes, then
    // random bytes: every read ends, with the rows or with a reason.
    scriviPratica(QStringLiteral("Guasta"));
    const QString db = QDir(vecchie()).filePath(QStringLiteral("Guasta/INDICE.DB"));
    const QByteArray sano = testsupport::readAll(db);
    for (int posizione : {0x27, 0x5C, 0x05, 0x0C, 0x0E}) {
        QByteArray b = sano;
        b[posizione] = char(0x3E);
        testsupport::writeAll(db, b);
        TabellaParadox t;
        QString e;
        EXPECT_FALSE(LeggiTabellaParadox(db, t, &e)) << posizione;
        EXPECT_FALSE(e.isEmpty());
    }
    QRandomGenerator caso(7);
    for (int i = 0; i < 40; ++i) {
        QByteArray b = sano;
        for (int k = 0; k < 1 + int(caso.bounded(8)); ++k)
            b[caso.bounded(int(std::min<qsizetype>(b.size(), 2048)))] = char(caso.bounded(256));
        testsupport::writeAll(db, b);
        TabellaParadox t;
        LeggiTabellaParadox(db, t);
    }
}

// An older document whose root is not its first row: the converted document
// composes from that root, with every chapter and article.
TEST_F(ProvaConversione, UnaPraticaConLaRadiceNonPerPrimaSiComponeTutta)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QDir cartella(QDir(vecchie()).filePath(QStringLiteral("Scuola")));
    ASSERT_TRUE(QDir().mkpath(cartella.path()));
    const auto rtf = [](const char* testo) { return QByteArray("{\\rtf1 ") + testo + "\\par}"; };
    QString e;
    ASSERT_TRUE(fixtures::ScriviTabellaParadox(
        cartella.filePath(QStringLiteral("INDICE.DB")), fixtures::CampiINDICE(),
        {fixtures::RigaParadox{20, 10, 1, QStringLiteral("Capitolo uno"), rtf("Testo capitolouno"), false, 0},
         fixtures::RigaParadox{10, 0, 1, QStringLiteral("CAPITOLATO"), rtf("Testo radicedoc"), false, 0},
         fixtures::RigaParadox{30, 20, 1, QStringLiteral("Articolo uno"), rtf("Testo articolouno"), false, 0},
         fixtures::RigaParadox{40, 10, 2, QStringLiteral("Capitolo due"), rtf("Testo capitolodue"), false, 0},
         fixtures::RigaParadox{50, 40, 1, QStringLiteral("Articolo due"), rtf("Testo articolodue"), false, 0}},
        &e))
        << e.toStdString();
    const struct {
        const char* file;
        QList<fixtures::CampoParadox> campi;
    } vuote[] = {{"QUADRO.DB", fixtures::CampiQUADRO()},
                 {"DATI.DB", fixtures::CampiDATI()},
                 {"VARIABILI.DB", fixtures::CampiVARIABILI()}};
    for (const auto& v : vuote)
        ASSERT_TRUE(fixtures::ScriviTabellaParadox(cartella.filePath(QString::fromLatin1(v.file)), v.campi, {}, &e))
            << e.toStdString();
    ASSERT_EQ(ConvertiPratica(vecchie(), QStringLiteral("Scuola"), &e), EsitoConversione::Convertita) << e.toStdString();
    const QString c = estrai(documento(QStringLiteral("Scuola")));

    const int tipo = Settaggi::TipoWP;
    Settaggi::TipoWP = 3;
    ComposizioneDocumento composizione(c, documento(QStringLiteral("Scuola")), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString pdf = composizione.Componi();
    Settaggi::TipoWP = tipo;
    ASSERT_TRUE(pdf.endsWith(QStringLiteral(".PDF"))) << pdf.toStdString();
    QProcess testo;
    testo.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(testo.waitForFinished(60000));
    const QString letto = QString::fromUtf8(testo.readAllStandardOutput());
    for (const char* atteso : {"radicedoc", "capitolouno", "articolouno", "capitolodue", "articolodue", "Capitolo due",
                               "Articolo due"})
        EXPECT_TRUE(letto.contains(QLatin1String(atteso))) << atteso << "\n" << letto.toStdString();
}
