// Verification and compaction of document files.
#include "ProvaConversione.h"

#include "ContenitoreDocumento.h"
#include "DocumentoProva.h"
#include "Messaggi.h"
#include "conversione/CompattaDocumento.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>

#include <sqlite3.h>

namespace {

struct Log {
    QString caption;
    QStringList righe;
    int volte = 0;
};

// Overwrites the end of the first page of an index of the table file, where its cells are.
bool GuastaIndice(const QString& fileTabella)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(fileTabella).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt* st = nullptr;
    int pagina = 0;
    int dimensione = 0;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type='index' AND sql IS NOT NULL LIMIT 1", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        pagina = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        dimensione = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (pagina <= 0 || dimensione <= 0)
        return false;
    QFile f(fileTabella);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(pagina - 1) * dimensione + dimensione * 3 / 4))
        return false;
    return f.write(QByteArray(dimensione / 4, '\x5a')) == dimensione / 4;
}

} // namespace

class ProvaCompattazione : public ProvaConversione {
protected:
    // A document of `articoli` articles in the data folder, built in a folder
    // of its own that `prima` may change before packing.
    QString creaDocumento(const QString& nome, int articoli, const std::function<void(const QString&)>& prima = {})
    {
        const QString cartella = percorso(QStringLiteral("costruzione/") + nome);
        QDir().mkpath(cartella);
        fixtures::DocumentoProva doc(cartella);
        EXPECT_TRUE(doc.crea());
        for (int i = 0; i < articoli; ++i)
            doc.nodo(1, QStringLiteral("Articolo %1").arg(i), fixtures::Rtf({QStringLiteral("Testo dell'articolo %1").arg(i)}));
        if (prima)
            prima(cartella);
        const QString file = documento(nome);
        QString e;
        EXPECT_TRUE(SalvaDocumentoZip(cartella, file, &e)) << e.toStdString();
        return file;
    }

    Log compatta(const QString& file, QProgressBar* barra = nullptr)
    {
        Log log;
        dialoghi->setNextFileName(file);
        EseguiCompattaDocumento(barra, [&log](const QString& caption, const QString& testo) {
            log.caption = caption;
            log.righe = testo.split(QLatin1Char('\n'));
            ++log.volte;
        });
        return log;
    }
};

TEST_F(ProvaCompattazione, UnDocumentoSanoRegistraUnSuccessoPerTabellaEHaIlBackup)
{
    const QString file = creaDocumento(QStringLiteral("Sano"), 20);
    const QByteArray prima = testsupport::readAll(file);
    QProgressBar barra;
    barra.show();
    const Log log = compatta(file, &barra);
    ASSERT_EQ(log.volte, 1);
    EXPECT_EQ(log.caption, QStringLiteral("Compattazione documento"));
    ASSERT_EQ(log.righe.size(), 7);
    EXPECT_TRUE(log.righe.first().startsWith(QStringLiteral("Inizio compattazione e verifica documento. Ore ")));
    EXPECT_TRUE(log.righe.last().startsWith(QStringLiteral("Fine compattazione e verifica documento. Ore ")));
    QStringList tabelle;
    for (const char* t : {"DATI", "DOMANDE", "INDICE", "QUADRO", "VARIABILI"})
        tabelle << QStringLiteral("[%1.DAT]: Verifica dati effettuata con successo").arg(QString::fromLatin1(t));
    EXPECT_EQ(log.righe.mid(1, 5), tabelle);
    EXPECT_EQ(testsupport::readAll(NomeBackup(file, 1)), prima);
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    EXPECT_FALSE(barra.isVisible());
    EXPECT_EQ(barra.value(), 5);
}

TEST_F(ProvaCompattazione, UnaTabellaGuastaVieneRiparataSenzaPerdereRighe)
{
    const QString file = creaDocumento(QStringLiteral("Guasto"), 400, [](const QString& cartella) {
        ASSERT_TRUE(GuastaIndice(QDir(cartella).filePath(QStringLiteral("INDICE.DAT"))));
    });
    const Log log = compatta(file);
    const QString p = QStringLiteral("[INDICE.DAT]: ");
    const qsizetype i = log.righe.indexOf(p + QStringLiteral("Verifica dati fallita"));
    ASSERT_GE(i, 0) << log.righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.righe.mid(i + 1, 2), (QStringList{p + QStringLiteral("Riparazione dati in corso ..."),
                                                    p + QStringLiteral("Riparazione dati effettuata con successo")}));
    EXPECT_TRUE(log.righe.contains(QStringLiteral("[DATI.DAT]: Verifica dati effettuata con successo")));

    // The document is sound now and holds every article.
    const QString c = estrai(file);
    tables::Table indice;
    indice.setDatabaseName(c);
    indice.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(indice.open());
    EXPECT_EQ(indice.recordCount(), 401);
    indice.close();
    const Log ancora = compatta(file);
    EXPECT_TRUE(ancora.righe.contains(p + QStringLiteral("Verifica dati effettuata con successo")));
}

TEST_F(ProvaCompattazione, UnFileCheNonEUnaTabellaRestaComEra)
{
    const QByteArray estraneo("non sono una tabella");
    const QString file = creaDocumento(QStringLiteral("Estraneo"), 2, [&](const QString& cartella) {
        testsupport::writeAll(QDir(cartella).filePath(QStringLiteral("ALTRO.DAT")), estraneo);
    });
    const Log log = compatta(file);
    EXPECT_TRUE(log.righe.contains(QStringLiteral("[ALTRO.DAT]: Versione tabella non corretta. Compattazione impossibile.")));
    EXPECT_TRUE(log.righe.contains(QStringLiteral("[INDICE.DAT]: Verifica dati effettuata con successo")));
    EXPECT_EQ(testsupport::readAll(QDir(estrai(file)).filePath(QStringLiteral("ALTRO.DAT"))), estraneo);
}

TEST_F(ProvaCompattazione, SenzaTabelleSoloInizioEFine)
{
    const QString cartella = percorso(QStringLiteral("vuoto"));
    QDir().mkpath(cartella);
    testsupport::writeAll(QDir(cartella).filePath(QStringLiteral("LEGGIMI.TXT")), "x");
    ASSERT_TRUE(SalvaDocumentoZip(cartella, documento(QStringLiteral("Vuoto"))));
    const Log log = compatta(documento(QStringLiteral("Vuoto")));
    ASSERT_EQ(log.righe.size(), 2);
    EXPECT_TRUE(log.righe[0].startsWith(QStringLiteral("Inizio compattazione")));
    EXPECT_TRUE(log.righe[1].startsWith(QStringLiteral("Fine compattazione")));
    EXPECT_TRUE(QFile::exists(NomeBackup(documento(QStringLiteral("Vuoto")), 1)));
}

TEST_F(ProvaCompattazione, AnnullareONonUnArchivioNonLasciaNulla)
{
    // Cancelled: nothing asked further, nothing shown, no working folder.
    Log log;
    EseguiCompattaDocumento(nullptr, [&log](const QString&, const QString&) { ++log.volte; });
    ASSERT_EQ(dialoghi->fileRequests().size(), 1);
    EXPECT_TRUE(dialoghi->fileRequests().first().filter.contains(QStringLiteral("*.QK5")));
    EXPECT_EQ(log.volte, 0);
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    EXPECT_TRUE(cartelleLavoro().isEmpty());

    // Not a ZIP: the error, the file untouched, no backup, no log.
    const QString falso = documento(QStringLiteral("Falso"));
    testsupport::writeAll(falso, "non sono un archivio");
    QProgressBar barra;
    barra.show();
    log = compatta(falso, &barra);
    EXPECT_EQ(log.volte, 0);
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_EQ(dialoghi->messages().first().icon, ui::Icon::Error);
    EXPECT_EQ(testsupport::readAll(falso), QByteArray("non sono un archivio"));
    EXPECT_FALSE(QFile::exists(NomeBackup(falso, 1)));
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    EXPECT_FALSE(barra.isVisible());
}
