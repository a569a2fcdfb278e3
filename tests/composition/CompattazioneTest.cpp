// Verification and compaction of document files.
#include "ProvaConversione.h"

#include "ContenitoreDocumento.h"
#include "DocumentoProva.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "TableDamage.h"
#include "conversione/CompattaDocumento.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProgressBar>

#include <functional>

#include <sqlite3.h>

namespace {

// Tests the compaction of document files. Each case builds a zipped document through the fixture,
// can damage one table file before zipping, then runs EseguiCompattaDocumento with the file name
// queued in the fake dialogs and reads the report it produces. Log keeps the caption and the lines
// of the report and counts how many reports came; DopoLaVerifica isolates one table's lines that
// follow its failed check. Local sqlite3 helpers read table files directly, apart from the
// program's table layer, so rows can be compared before damage, after damage and after repair. The
// extracted result is then checked again through TabelleIntegre, the document openers or
// tables::Table.
struct Log {
    QString caption;
    QStringList righe;
    // Number of times the report callback ran. Every compaction that gets to work reports once,
    // and a cancelled or refused one reports zero times.
    int volte = 0;

    // What a table's lines say after "Verifica dati fallita", without their prefix.
    QStringList DopoLaVerifica(const QString& file) const
    {
        // Every line a table writes carries the prefix "[FILE]: ".
        const QString prefisso = QLatin1Char('[') + file + QStringLiteral("]: ");
        QStringList dopo;
        // If there is no failure line, indexOf returns -1, so i starts at 0 and the i > 0 test
        // ends the loop at once with an empty list. Otherwise the scan stops at the first line
        // without this file's prefix, which leaves out the next table's lines.
        for (qsizetype i = righe.indexOf(prefisso + QStringLiteral("Verifica dati fallita")) + 1;
             i > 0 && i < righe.size() && righe[i].startsWith(prefisso); ++i)
            dopo << righe[i].mid(prefisso.size());
        return dopo;
    }
};

} // namespace

class ProvaCompattazione : public ProvaConversione {
protected:
    // A document of `articoli` articles in the data folder, built in a folder
    // of its own that `prima` may change before packing.
    QString creaDocumento(const QString& nome, int articoli, const std::function<void(const QString&)>& prima = {})
    {
        // Each document is built in its own subfolder under costruzione, so documents made in the
        // same test never share files.
        const QString cartella = percorso(QStringLiteral("costruzione/") + nome);
        QDir().mkpath(cartella);
        fixtures::DocumentoProva doc(cartella);
        EXPECT_TRUE(doc.crea());
        for (int i = 0; i < articoli; ++i)
            doc.nodo(1, QStringLiteral("Articolo %1").arg(i), fixtures::Rtf({QStringLiteral("Testo dell'articolo %1").arg(i)}));
        // The hook runs after the articles are written and before zipping. Whatever damage it does
        // is therefore what the compaction finds.
        if (prima)
            prima(cartella);
        const QString file = documento(nome);
        QString e;
        // Packs the folder into the document file. The error text is printed if packing fails.
        EXPECT_TRUE(SalvaDocumentoZip(cartella, file, &e)) << e.toStdString();
        return file;
    }

    Log compatta(const QString& file, QProgressBar* barra = nullptr)
    {
        Log log;
        // The compaction asks for a file through the dialogs, and this queued name answers that
        // request.
        dialoghi->setNextFileName(file);
        // The callback keeps only the last report's caption and lines. volte shows whether more
        // than one report came.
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
    // Seven lines: the start line, one success line for each of the five tables, and the end line.
    ASSERT_EQ(log.righe.size(), 7);
    EXPECT_TRUE(log.righe.first().startsWith(QStringLiteral("Inizio compattazione e verifica documento. Ore ")));
    EXPECT_TRUE(log.righe.last().startsWith(QStringLiteral("Fine compattazione e verifica documento. Ore ")));
    QStringList tabelle;
    for (const char* t : {"DATI", "DOMANDE", "INDICE", "QUADRO", "VARIABILI"})
        tabelle << QStringLiteral("[%1.DAT]: Verifica dati effettuata con successo").arg(QString::fromLatin1(t));
    EXPECT_EQ(log.righe.mid(1, 5), tabelle);
    // NomeBackup(file, 1) names the first backup. It must hold the document byte for byte as it
    // was before compacting.
    EXPECT_EQ(testsupport::readAll(NomeBackup(file, 1)), prima);
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    // No working folder may be left behind.
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    EXPECT_FALSE(barra.isVisible());
    // The bar advances once per table, ending at 5, and is hidden when compaction ends.
    EXPECT_EQ(barra.value(), 5);
}

TEST_F(ProvaCompattazione, UnaTabellaGuastaVieneRiparataSenzaPerdereRighe)
{
    // Damages a page of the primary index of the INDICE table. The table's data rows are left as
    // they are.
    const QString file = creaDocumento(QStringLiteral("Guasto"), 400, [](const QString& cartella) {
        ASSERT_TRUE(testsupport::damageTreePage(QDir(cartella).filePath(QStringLiteral("INDICE.DAT")), QStringLiteral("records$PRIMARY")));
    });
    const Log log = compatta(file);
    // 401 rows means the 400 articles plus the one row a new document already holds; later, 20
    // articles likewise give 21. None may be lost.
    EXPECT_EQ(log.DopoLaVerifica(QStringLiteral("INDICE.DAT")),
              (QStringList{"Riparazione dati in corso ...", "Riparazione dati effettuata con successo",
                           "Record presenti: 401, recuperati: 401, persi: 0"}))
        << log.righe.join(QLatin1Char('\n')).toStdString();
    const QString p = QStringLiteral("[INDICE.DAT]: ");
    EXPECT_TRUE(log.righe.contains(QStringLiteral("[DATI.DAT]: Verifica dati effettuata con successo")));

    // The document is sound now and holds every article.
    const QString c = estrai(file);
    tables::Table indice;
    indice.setDatabaseName(c);
    indice.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(indice.open());
    // Read through the program's own table layer, the repaired table still holds all 401 rows.
    EXPECT_EQ(indice.recordCount(), 401);
    indice.close();
    // A second compaction of the repaired file must find INDICE.DAT sound and not repair it again.
    const Log ancora = compatta(file);
    EXPECT_TRUE(ancora.righe.contains(p + QStringLiteral("Verifica dati effettuata con successo")));
}

namespace {

// Titles of the rows of a table file as sqlite3 reads them, in rowid order;
// "integrity" is the engine's own check of the file.
QStringList TitoliLetti(const QString& file, QString* integrita = nullptr)
{
    QStringList titoli;
    sqlite3* db = nullptr;
    // Opened read-only, so that reading inside a build hook cannot change a file whose bytes are
    // compared later.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Ordering by rowid makes the list comparable between the original and the repaired file.
    sqlite3_prepare_v2(db, "SELECT TITOLO FROM records ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        titoli << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (integrita) {
        // integrity_check answers "ok" in its first row when the file is sound. Only that first
        // row is kept.
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            *integrita = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return titoli;
}

} // namespace

TEST_F(ProvaCompattazione, UnIndiceDelleDefinizioniGuastoVieneRicostruitoConTutteLeRighe)
{
    QStringList prima;
    // Titles are read before the damage so that the repaired file can be compared with them in
    // order.
    const QString file = creaDocumento(QStringLiteral("Definizioni"), 20, [&prima](const QString& cartella) {
        const QString indice = QDir(cartella).filePath(QStringLiteral("INDICE.DAT"));
        prima = TitoliLetti(indice);
        // Damages only the automatic index of the _fields table, that is the table's definitions,
        // and not its data rows.
        ASSERT_TRUE(testsupport::damageTreePage(indice, QStringLiteral("sqlite_autoindex__fields_1")));
    });
    const Log log = compatta(file);
    // Nothing but the repair: the table is not taken for a foreign file.
    EXPECT_EQ(log.DopoLaVerifica(QStringLiteral("INDICE.DAT")),
              (QStringList{"Riparazione dati in corso ...", "Riparazione dati effettuata con successo",
                           "Record presenti: 21, recuperati: 21, persi: 0"}))
        << log.righe.join(QLatin1Char('\n')).toStdString();

    QString integrita;
    // The repair must keep every title in rowid order and leave a file that sqlite3 itself finds
    // intact.
    EXPECT_EQ(TitoliLetti(QDir(estrai(file)).filePath(QStringLiteral("INDICE.DAT")), &integrita), prima);
    EXPECT_EQ(integrita, QStringLiteral("ok"));
}

TEST_F(ProvaCompattazione, UnaRiparazioneChePerdeRigheLoDiceENonSiDiceRiuscita)
{
    QStringList prima;
    const QString file = creaDocumento(QStringLiteral("Persa"), 5, [&prima](const QString& cartella) {
        const QString indice = QDir(cartella).filePath(QStringLiteral("INDICE.DAT"));
        prima = TitoliLetti(indice);
        // The third row's cell pointer leads to the fifth row's cell.
        ASSERT_TRUE(testsupport::damageCellPointer(indice, QStringLiteral("records"), 2,
                                                   [](const QList<int>& p) { return p[4]; }));
    });
    // The bytes of the damaged document, to be compared with the first backup afterwards.
    const QByteArray guasto = testsupport::readAll(file);
    const Log log = compatta(file);
    // 6 rows listed (5 articles plus the initial row) and 5 recovered. The row whose cell pointer
    // was redirected is counted as lost, and the report points to the backup.
    EXPECT_EQ(log.DopoLaVerifica(QStringLiteral("INDICE.DAT")),
              (QStringList{"Riparazione dati in corso ...", "Riparazione dati incompleta",
                           "Record presenti: 6, recuperati: 5, persi: 1",
                           "Il documento com'era resta nella prima copia di sicurezza"}))
        << log.righe.join(QLatin1Char('\n')).toStdString();

    // The rows that could be read are there, and no other; the damaged file is the backup.
    QString integrita;
    QStringList attese = prima;
    // The lost row is the third one (index 2). Every other title must remain, in order.
    attese.removeAt(2);
    EXPECT_EQ(TitoliLetti(QDir(estrai(file)).filePath(QStringLiteral("INDICE.DAT")), &integrita), attese);
    EXPECT_EQ(integrita, QStringLiteral("ok"));
    // The first backup holds the damaged document as it was, so the lost row can still be sought
    // there.
    EXPECT_EQ(testsupport::readAll(NomeBackup(file, 1)), guasto);
}

TEST_F(ProvaCompattazione, UnFileCheNonEUnaTabellaRestaComEra)
{
    // A file with a .DAT name whose content is not a table.
    const QByteArray estraneo("non sono una tabella");
    const QString file = creaDocumento(QStringLiteral("Estraneo"), 2, [&](const QString& cartella) {
        testsupport::writeAll(QDir(cartella).filePath(QStringLiteral("ALTRO.DAT")), estraneo);
    });
    const Log log = compatta(file);
    // The foreign file gets the version message and is skipped, while the real tables are still
    // checked.
    EXPECT_TRUE(log.righe.contains(QStringLiteral("[ALTRO.DAT]: Versione tabella non corretta. Compattazione impossibile.")));
    EXPECT_TRUE(log.righe.contains(QStringLiteral("[INDICE.DAT]: Verifica dati effettuata con successo")));
    // The foreign file comes out of the compacted document unchanged.
    EXPECT_EQ(testsupport::readAll(QDir(estrai(file)).filePath(QStringLiteral("ALTRO.DAT"))), estraneo);
}

TEST_F(ProvaCompattazione, SenzaTabelleSoloInizioEFine)
{
    // A document that holds no .DAT file at all.
    const QString cartella = percorso(QStringLiteral("vuoto"));
    QDir().mkpath(cartella);
    testsupport::writeAll(QDir(cartella).filePath(QStringLiteral("LEGGIMI.TXT")), "x");
    ASSERT_TRUE(SalvaDocumentoZip(cartella, documento(QStringLiteral("Vuoto"))));
    const Log log = compatta(documento(QStringLiteral("Vuoto")));
    // With no tables, the report has only its start and end lines, yet a backup is still made.
    ASSERT_EQ(log.righe.size(), 2);
    EXPECT_TRUE(log.righe[0].startsWith(QStringLiteral("Inizio compattazione")));
    EXPECT_TRUE(log.righe[1].startsWith(QStringLiteral("Fine compattazione")));
    EXPECT_TRUE(QFile::exists(NomeBackup(documento(QStringLiteral("Vuoto")), 1)));
}

TEST_F(ProvaCompattazione, AnnullareONonUnArchivioNonLasciaNulla)
{
    // Cancelled: nothing asked further, nothing shown, no working folder.
    Log log;
    // No name is queued, so the file request comes back empty. The compaction treats that as
    // cancelled and never reports.
    EseguiCompattaDocumento(nullptr, [&log](const QString&, const QString&) { ++log.volte; });
    ASSERT_EQ(dialoghi->fileRequests().size(), 1);
    // The file request offers *.QK5 documents.
    EXPECT_TRUE(dialoghi->fileRequests().first().filter.contains(QStringLiteral("*.QK5")));
    EXPECT_EQ(log.volte, 0);
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    EXPECT_TRUE(cartelleLavoro().isEmpty());

    // Not a ZIP: the error, the file untouched, no backup, no log.
    const QString falso = documento(QStringLiteral("Falso"));
    testsupport::writeAll(falso, "non sono un archivio");
    QProgressBar barra;
    barra.show();
    // A file that is not a ZIP gives one error message and no report. The bar is hidden again and
    // the file stays unchanged.
    log = compatta(falso, &barra);
    EXPECT_EQ(log.volte, 0);
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_EQ(dialoghi->messages().first().icon, ui::Icon::Error);
    EXPECT_EQ(testsupport::readAll(falso), QByteArray("non sono un archivio"));
    EXPECT_FALSE(QFile::exists(NomeBackup(falso, 1)));
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    EXPECT_FALSE(barra.isVisible());
}

namespace {

// The row a "SELECT rowid, *" stands on: its rowid, then its columns that
// hold a value as "NAME=value", by name, whatever their order in the file
// (a column added empty by a repair reads as before).
QString RigaLetta(sqlite3_stmt* st)
{
    QStringList colonne;
    // Column 0 is the rowid, so the values start at column 1.
    for (int i = 1; i < sqlite3_column_count(st); ++i) {
        // NULL columns are left out, so a column that a repair adds empty does not change the
        // line.
        if (sqlite3_column_type(st, i) != SQLITE_NULL)
            colonne << QString::fromUtf8(sqlite3_column_name(st, i)) + QLatin1Char('=')
                           + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    }
    // Sorting the "NAME=value" parts makes the line independent of column order in the file.
    colonne.sort();
    return QString::number(sqlite3_column_int64(st, 0)) + QLatin1Char(' ') + colonne.join(QLatin1Char(' '));
}

// Every row of a table file as sqlite3 reads it, in rowid order (RigaLetta).
QStringList RigheLette(const QString& file)
{
    QStringList righe;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM records ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        righe << RigaLetta(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return righe;
}

// sqlite3_exec runs each statement in the text in turn. The result is true only when every
// statement succeeded.
bool EseguiSql(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

// A table whose own definitions cannot be read still holds its rows: the
// document is not opened, the compaction copies every row with the layout
// the program gives that table, and the document opens again with them.
TEST_F(ProvaCompattazione, UnaTabellaConLeDefinizioniIlleggibiliVieneRiparataConQuelleDelProgramma)
{
    // The questionnaire's layout is the master's that a new document copies.
    ASSERT_TRUE(QFile::copy(testsupport::binaryDir() + QStringLiteral("/data/system/2018/DOMANDE.DAT"),
                            percorso(QStringLiteral("sistema/2018/DOMANDE.DAT"))));
    // Two ways to make a table's definitions unreadable: emptying _fields, or damaging a page of
    // it.
    struct Danno {
        const char* nome;
        std::function<bool(const QString&)> fai;
    } danni[] = {
        {"_fields vuota", [](const QString& f) { return EseguiSql(f, "DELETE FROM _fields"); }},
        {"pagina di _fields guasta",
         [](const QString& f) { return testsupport::damageTreePage(f, QStringLiteral("_fields")); }},
    };
    // Each table and damage pair gets its own document name, so no case reuses another case's
    // files.
    int n = 0;
    for (const char* tabella : {"DATI", "DOMANDE", "INDICE", "QUADRO", "VARIABILI"}) {
        for (const Danno& danno : danni) {
            const QString nome = QString::fromLatin1(tabella);
            const QString dat = nome + QStringLiteral(".DAT");
            SCOPED_TRACE(dat.toStdString() + ", " + danno.nome);
            QStringList prima;
            const QString nomeDocumento = QStringLiteral("Definizioni%1").arg(++n);
            const QString file = creaDocumento(nomeDocumento, 20, [&](const QString& cartella) {
                fixtures::DocumentoProva doc(cartella);
                // Fills every table with rows, so that whichever table is damaged has rows to
                // lose.
                doc.dato(QStringLiteral("COMUNE"), QStringLiteral("Città di Prova"));
                for (int i = 0; i < 5; ++i) {
                    doc.variabile(QStringLiteral("$VAR%1$").arg(i), QStringLiteral("Valore %1").arg(i));
                    doc.rigaQuadro(1 + i % 2, QString::number(i), QStringLiteral("Lavorazione %1").arg(i), 1000 + i,
                                   50 + i);
                    doc.domanda(i + 1, QStringLiteral("Domanda %1?").arg(i), QStringLiteral("Sì"),
                                {QStringLiteral("Sì")}, {QStringLiteral("testo")});
                }
                const QString f = QDir(cartella).filePath(dat);
                // Rows are read before the damage. The repair must reproduce them exactly, values
                // included.
                prima = RigheLette(f);
                ASSERT_TRUE(danno.fai(f));
                tables::TableDef def;
                // The damage must really defeat the program's definition reader, or the case would
                // prove nothing.
                ASSERT_FALSE(tables::readTableDef(cartella, nome, &def));
            });
            ASSERT_FALSE(prima.isEmpty());
            // Not opened as it is: the box sends to the compaction.
            QString cartella;
            // The document extracts, but TabelleIntegre rejects it and its reason points to
            // "Compatta documento".
            ASSERT_TRUE(ApriDocumentoZip(file, false, cartella));
            QString motivo;
            EXPECT_FALSE(TabelleIntegre(cartella, &motivo));
            EXPECT_TRUE(motivo.contains(QStringLiteral("Compatta documento"))) << motivo.toStdString();
            // Removes the extracted copy before compacting.
            EliminaCartella(cartella);

            const Log log = compatta(file);
            // An extra line says the layout came from the program. All three counts equal the
            // number of rows read before the damage.
            EXPECT_EQ(log.DopoLaVerifica(dat),
                      (QStringList{"Riparazione dati in corso ...",
                                   "Definizioni della tabella illeggibili: ricostruite da quelle del programma",
                                   "Riparazione dati effettuata con successo",
                                   QStringLiteral("Record presenti: %1, recuperati: %1, persi: 0").arg(prima.size())}))
                << log.righe.join(QLatin1Char('\n')).toStdString();

            // Every row with every value, and a document that opens.
            const QString estratta = estrai(file);
            // RigheLette compares every value as well as the row count.
            EXPECT_EQ(RigheLette(QDir(estratta).filePath(dat)), prima);
            EXPECT_TRUE(TabelleIntegre(estratta, &motivo)) << motivo.toStdString();
            tables::Table t;
            t.setDatabaseName(estratta);
            t.setTableName(nome);
            // The repaired table also opens through the program's own layer with the same number
            // of rows.
            ASSERT_TRUE(t.open());
            EXPECT_EQ(t.recordCount(), prima.size());
        }
    }
}

// A table the program gives no layout for stays as it was when its
// definitions cannot be read, and the box at opening promises no repair.
TEST_F(ProvaCompattazione, UnaTabellaSconosciutaConLeDefinizioniIlleggibiliRestaComEra)
{
    QByteArray guasta;
    const QString file = creaDocumento(QStringLiteral("Sconosciuta"), 2, [&guasta](const QString& cartella) {
        tables::TableDef def;
        def.fields << tables::makeField(QStringLiteral("NOME"), tables::FieldType::String, 20);
        // Creates a table the program has no layout for, with a single NOME column.
        ASSERT_TRUE(tables::createTable(cartella, QStringLiteral("ALTRO"), def));
        const QString f = QDir(cartella).filePath(QStringLiteral("ALTRO.DAT"));
        // Both statements run in one call: one row is inserted, then the definitions are emptied.
        ASSERT_TRUE(EseguiSql(f, "INSERT INTO records(NOME) VALUES('uno'); DELETE FROM _fields"));
        guasta = testsupport::readAll(f);
    });
    QString cartella;
    ASSERT_TRUE(ApriDocumentoZip(file, false, cartella));
    QString motivo;
    EXPECT_FALSE(TabelleIntegre(cartella, &motivo));
    // The reason names ALTRO.DAT but does not point to the compaction, since there is no layout to
    // rebuild it from.
    EXPECT_FALSE(motivo.contains(QStringLiteral("Compatta documento"))) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QStringLiteral("ALTRO.DAT"))) << motivo.toStdString();
    EliminaCartella(cartella);

    const Log log = compatta(file);
    // The repair fails and is followed by the version message. No rows are counted.
    EXPECT_EQ(log.DopoLaVerifica(QStringLiteral("ALTRO.DAT")),
              (QStringList{"Riparazione dati fallita", "Versione tabella non corretta. Compattazione impossibile."}))
        << log.righe.join(QLatin1Char('\n')).toStdString();
    // Read directly, the table still holds its row: rowid 1 with NOME=uno.
    EXPECT_EQ(RigheLette(QDir(estrai(file)).filePath(QStringLiteral("ALTRO.DAT"))), QStringList{"1 NOME=uno"});
}

namespace {

// Every row of a table file that sqlite3 reads whole when asked for it by
// its key, 1 to `fino` (RigaLetta): rows past a page that
// cannot be read are still found, and a file shorter than its header says
// is read as far as it goes.
QStringList RigheLeggibili(const QString& file, int fino)
{
    QStringList righe;
    sqlite3* db = nullptr;
    // If the file cannot be opened the list is empty. sqlite3_close is still called, because
    // sqlite3_open_v2 may hand back a handle even on failure.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return righe;
    }
    sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM records WHERE rowid = ?", -1, &st, nullptr);
    // The loop does not run if preparing failed (st is null). It probes keys 1 to fino, and a key
    // with no row is simply skipped.
    for (int k = 1; st && k <= fino; ++k) {
        sqlite3_bind_int(st, 1, k);
        if (sqlite3_step(st) == SQLITE_ROW)
            righe << RigaLetta(st);
        // Resetting lets the same prepared statement be bound to the next key.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return righe;
}

bool Tronca(const QString& file, qint64 lunghezza)
{
    QFile f(file);
    // QFile::resize cuts the file to the given length in bytes.
    return f.resize(lunghezza);
}

} // namespace

// A table file damaged as a disk or a crash would, however badly: the
// document is refused with the way to repair it, the compaction keeps every
// row sqlite3 can still read and counts what it could not, and the document
// opens afterwards.
TEST_F(ProvaCompattazione, OgniDannoSiRiparaConLeRigheLeggibiliEIlDocumentoSiApre)
{
    // completa says whether every row should survive. Only the first case touches just index
    // entries and the free-page count, so only it expects a full repair.
    const struct {
        const char* nome;
        const char* tabella;
        std::function<bool(const QString&)> guasta;
        bool completa;
    } casi[] = {
        {"indice senza una riga e pagine libere sbagliate", "INDICE",
         [](const QString& f) { return testsupport::dropFromIndexes(f, 7) && testsupport::damageFreePageCount(f, 1); },
         true},
        {"prima pagina azzerata", "VARIABILI",
         [](const QString& f) {
             QFile file(f);
             // Writes 4096 zero bytes from the start of the file, which wipes the 100-byte sqlite
             // header and what follows it.
             return file.open(QIODevice::ReadWrite) && file.write(QByteArray(4096, '\0')) == 4096;
         },
         false},
        {"solo l'intestazione", "QUADRO", [](const QString& f) { return Tronca(f, 100); }, false},
        {"file troncato", "INDICE", [](const QString& f) { return Tronca(f, QFileInfo(f).size() - 2 * 4096); }, false},
    };
    // Numbers the documents so that the cases do not overwrite each other.
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromLatin1(c.tabella);
        const QString dat = nome + QStringLiteral(".DAT");
        QStringList prima;
        QStringList leggibili;
        const QString file = creaDocumento(QStringLiteral("Danno%1").arg(++n), 120, [&](const QString& cartella) {
            fixtures::DocumentoProva doc(cartella);
            for (int i = 0; i < 5; ++i) {
                doc.variabile(QStringLiteral("$VAR%1$").arg(i), QStringLiteral("Valore %1").arg(i));
                doc.rigaQuadro(1, QString::number(i), QStringLiteral("Lavorazione %1").arg(i), 1000 + i, 50 + i);
            }
            const QString f = QDir(cartella).filePath(dat);
            prima = RigheLette(f);
            ASSERT_TRUE(c.guasta(f));
            // What sqlite3 can still read right after the damage is the standard the repair is
            // held to, not the original rows.
            leggibili = RigheLeggibili(f, 1000);
        });
        ASSERT_FALSE(prima.isEmpty());

        // Refused, naming the table and the way to repair it.
        QString cartella;
        ASSERT_TRUE(ApriDocumentoZip(file, false, cartella));
        QString motivo;
        EXPECT_FALSE(TabelleIntegre(cartella, &motivo));
        // The refusal names the table file and the menu entry that repairs it.
        EXPECT_TRUE(motivo.contains(QStringLiteral("La tabella %1 del documento").arg(dat))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QStringLiteral("\"Compatta documento\""))) << motivo.toStdString();
        EliminaCartella(cartella);

        const Log log = compatta(file);
        const QStringList dopo = log.DopoLaVerifica(dat);
        const QString testoLog = log.righe.join(QLatin1Char('\n'));
        ASSERT_FALSE(dopo.isEmpty()) << testoLog.toStdString();
        EXPECT_EQ(dopo.first(), QStringLiteral("Riparazione dati in corso ...")) << testoLog.toStdString();
        // Success and "incompleta" exclude each other and follow completa. Only an incomplete
        // repair points to the first backup.
        EXPECT_EQ(dopo.contains(QStringLiteral("Riparazione dati effettuata con successo")), c.completa)
            << testoLog.toStdString();
        EXPECT_EQ(dopo.contains(QStringLiteral("Riparazione dati incompleta")), !c.completa) << testoLog.toStdString();
        EXPECT_EQ(dopo.contains(QStringLiteral("Il documento com'era resta nella prima copia di sicurezza")),
                  !c.completa);
        // No table may be given up as impossible to compact.
        EXPECT_FALSE(testoLog.contains(QStringLiteral("Compattazione impossibile"))) << testoLog.toStdString();

        // Every row sqlite3 could read is there, and nothing else.
        const QString estratta = estrai(file);
        const QStringList riparate = RigheLette(QDir(estratta).filePath(dat));
        // The repaired table holds exactly the rows that were readable, and each of them also
        // appears among the original rows.
        EXPECT_EQ(riparate, leggibili);
        for (const QString& r : riparate)
            EXPECT_TRUE(prima.contains(r)) << r.toStdString();
        if (c.completa)
            EXPECT_EQ(riparate, prima);
        // The counts are exact: what the table listed, what it holds, the difference.
        const QString conteggi = dopo.filter(QStringLiteral("Record presenti: ")).value(0);
        // Splitting on runs of non-digits turns "Record presenti: 6, recuperati: 5, persi: 1" into
        // 6, 5 and 1.
        const QStringList numeri = conteggi.split(QRegularExpression(QStringLiteral("\\D+")), Qt::SkipEmptyParts);
        ASSERT_EQ(numeri.size(), 3) << conteggi.toStdString();
        EXPECT_EQ(numeri[1].toInt(), riparate.size());
        // lost must equal listed minus recovered, and listed may not exceed the rows there were
        // before the damage.
        EXPECT_EQ(numeri[0].toInt() - numeri[1].toInt(), numeri[2].toInt());
        EXPECT_LE(numeri[0].toInt(), prima.size());

        // The document opens.
        EXPECT_TRUE(TabelleIntegre(estratta, &motivo)) << motivo.toStdString();
        // Messages are cleared so that any text printed on failure comes from this opening alone.
        dialoghi->clear();
        QString aperta;
        EXPECT_TRUE(ApriDocumentoScelto(file, aperta)) << dialoghi->texts().join(QLatin1Char('|')).toStdString();
        // The folder returned by the opening is removed after the check.
        if (!aperta.isEmpty())
            EliminaCartella(aperta);
        tables::Table t;
        t.setDatabaseName(estratta);
        t.setTableName(nome);
        ASSERT_TRUE(t.open());
        EXPECT_EQ(t.recordCount(), riparate.size());
    }
}
