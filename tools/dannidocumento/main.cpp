// Damages a real document in many ways, each on a copy of its own, and runs
// on each copy what a user runs: opening it (unpack, upgrade, open the
// tables, add an article, save) and "Compatta documento". What comes out is
// read back with sqlite3 and compared with the rows the document held.
// Prints one line per case and a line per fault found; exits non-zero when
// any fault was found.
//
// dannidocumento [random rounds] [seed] [only case]
//   random rounds: seeded random damages after the fixed list (default 200)
//   only case:     run only the cases whose name contains this text
//
// dannidocumento --paradox [rounds] [seed]
//   damages an older document's Paradox tables and converts it.

#include "AggiornamentoTabelle.h"
#include "ContenitoreDocumento.h"
#include "DocumentoProva.h"
#include "PraticaParadox.h"
#include "Settaggi.h"
#include "conversione/CompattaDocumento.h"
#include "conversione/ConversionePratiche.h"
#include "tables/Table.h"
#include "ui/ScriptedDialogs.h"
#include "zip/Zip.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

const QStringList kTabelle = {QStringLiteral("DATI"), QStringLiteral("DOMANDE"), QStringLiteral("INDICE"),
                              QStringLiteral("QUADRO"), QStringLiteral("VARIABILI")};

QString g_caso;
int g_guasti = 0;

void Guasto(const QString& testo)
{
    ++g_guasti;
    std::printf("  GUASTO [%s]: %s\n", qPrintable(g_caso), qPrintable(testo));
    std::fflush(stdout);
}

void Allarme(int)
{
    const QByteArray testo = "  BLOCCO: the case took more than 120 s: " + g_caso.toUtf8() + "\n";
    ::write(1, testo.constData(), size_t(testo.size()));
    ::_exit(3);
}

// A message the engine wrote in its own language, not ours.
bool Inglese(const QString& testo)
{
    static const QRegularExpression parole(
        QStringLiteral("malformed|database|no such|unable to|constraint failed|disk image|SQL logic|out of memory|I/O error|"
                       "not a |file is|error|failed|cannot|invalid|corrupt"),
        QRegularExpression::CaseInsensitiveOption);
    return parole.match(testo).hasMatch();
}

// Rows of a table file: rowid -> the values as text.
using Righe = QMap<qint64, QStringList>;

// The columns of the row that hold a value, as "NAME=value" in order of name:
// a repair may add the program's fields empty and put columns in its order.
QStringList ValoriRiga(sqlite3_stmt* st, int dal)
{
    QStringList valori;
    for (int i = dal; i < sqlite3_column_count(st); ++i) {
        if (sqlite3_column_type(st, i) == SQLITE_NULL)
            continue;
        valori << QString::fromUtf8(sqlite3_column_name(st, i)) + QLatin1Char('=');
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_BLOB:
            valori.last() += QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                                     sqlite3_column_bytes(st, i))
                                              .toHex());
            break;
        default:
            valori.last() += QString::number(sqlite3_column_type(st, i)) + QLatin1Char(':')
                          + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
    }
    valori.sort();
    return valori;
}

sqlite3* Apri(const QString& file)
{
    sqlite3* db = nullptr;
    if (!QFileInfo(file).isFile()
        || sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Every row a scan reads, in rowid order, until the first error.
Righe LeggiTutte(const QString& file, QString* integrita = nullptr)
{
    Righe righe;
    sqlite3* db = Apri(file);
    if (!db)
        return righe;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid,* FROM records NOT INDEXED", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        righe.insert(sqlite3_column_int64(st, 0), ValoriRiga(st, 1));
    sqlite3_finalize(st);
    if (integrita) {
        integrita->clear();
        sqlite3_prepare_v2(db, "PRAGMA integrity_check(5)", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            *integrita += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + QLatin1Char(' ');
        sqlite3_finalize(st);
        *integrita = integrita->trimmed();
        if (!st)
            *integrita = QStringLiteral("illeggibile");
    }
    sqlite3_close(db);
    return righe;
}

// The rows of `attese` that a look-up by key reads in the damaged file.
Righe LeggiPerChiave(const QString& file, const Righe& attese)
{
    Righe righe;
    sqlite3* db = Apri(file);
    if (!db)
        return righe;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid,* FROM records WHERE rowid = ?", -1, &st, nullptr);
    for (auto it = attese.begin(); st && it != attese.end(); ++it) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, it.key());
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == it.key())
            righe.insert(it.key(), ValoriRiga(st, 1));
    }
    sqlite3_finalize(st);
    // A scan reads more than a look-up where an interior page is damaged.
    const Righe scansione = LeggiTutte(file);
    for (auto it = scansione.begin(); it != scansione.end(); ++it)
        if (!righe.contains(it.key()))
            righe.insert(it.key(), it.value());
    sqlite3_close(db);
    return righe;
}

bool Sql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char* msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok)
        std::printf("  (sql %s: %s)\n", qPrintable(sql), msg);
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

QByteArray Leggi(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Scrivi(const QString& file, const QByteArray& byte)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(byte) == byte.size();
}

bool CopiaCartella(const QString& da, const QString& a)
{
    QDir().mkpath(a);
    for (const QString& n : QDir(da).entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(QDir(da).filePath(n), QDir(a).filePath(n)))
            return false;
    return true;
}

int PaginaDi(const QByteArray& file) { return file.size() >= 18 ? ((uchar(file[16]) << 8) | uchar(file[17])) : 4096; }

// A damage made on the unpacked folder (`cartella`) or, with `zip`, on the
// packed file's bytes.
struct Danno {
    QString nome;
    std::function<bool(const QDir& cartella)> cartella;
    std::function<bool(QByteArray& zip)> zip;
};

// A journal left by a change interrupted half way: the file and its journal
// copied while the transaction is open.
bool JournalCaldo(const QString& file)
{
    const QString copia = file + QStringLiteral(".lavoro");
    QFile::remove(copia);
    QFile::copy(file, copia);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(copia).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE records SET rowid = rowid; "
                     "DELETE FROM records WHERE rowid % 3 = 0;",
                 nullptr, nullptr, nullptr);
    const bool ok = QFileInfo(copia + QStringLiteral("-journal")).size() > 0;
    QFile::remove(file);
    QFile::copy(copia, file);
    QFile::copy(copia + QStringLiteral("-journal"), file + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(copia);
    QFile::remove(copia + QStringLiteral("-journal"));
    return ok;
}

QList<Danno> DanniFissi()
{
    QList<Danno> d;
    const auto suFile = [](const QString& tabella, std::function<bool(const QString&)> f) {
        return [tabella, f](const QDir& c) { return f(c.filePath(tabella + QStringLiteral(".DAT"))); };
    };
    for (const QString& t : kTabelle) {
        d << Danno{QStringLiteral("manca %1").arg(t), suFile(t, [](const QString& f) { return QFile::remove(f); }), {}};
        d << Danno{QStringLiteral("vuota %1").arg(t), suFile(t, [](const QString& f) { return QFile(f).resize(0); }), {}};
        d << Danno{QStringLiteral("troncata a metà %1").arg(t), suFile(t, [](const QString& f) {
                       const QByteArray b = Leggi(f);
                       const int p = PaginaDi(b);
                       return QFile(f).resize(qMax<qint64>(p, (b.size() / 2) / p * p));
                   }),
                   {}};
        d << Danno{QStringLiteral("troncata storta %1").arg(t),
                   suFile(t, [](const QString& f) { return QFile(f).resize(QFileInfo(f).size() - 100); }), {}};
        d << Danno{QStringLiteral("solo intestazione %1").arg(t), suFile(t, [](const QString& f) { return QFile(f).resize(100); }), {}};
        for (int pagina : {2, 3, 5, 8, -1}) {
            d << Danno{QStringLiteral("pagina %1 azzerata %2").arg(pagina).arg(t), suFile(t, [pagina](const QString& f) {
                           QByteArray b = Leggi(f);
                           const int p = PaginaDi(b);
                           const qint64 n = pagina > 0 ? pagina : b.size() / p;
                           if ((n - 1) * p >= b.size())
                               return false;
                           b.replace(int((n - 1) * p), p, QByteArray(p, '\0'));
                           return Scrivi(f, b);
                       }),
                       {}};
        }
        d << Danno{QStringLiteral("estranea sqlite %1").arg(t), suFile(t, [](const QString& f) {
                       QFile::remove(f);
                       return Sql(f, QStringLiteral("CREATE TABLE altro(a); INSERT INTO altro VALUES(1)"));
                   }),
                   {}};
        d << Danno{QStringLiteral("estranea testo %1").arg(t),
                   suFile(t, [](const QString& f) { return Scrivi(f, QByteArray("non sono una tabella\n").repeated(300)); }), {}};
        // Catalogue and index damage written as SQL.
        static const struct {
            const char* nome;
            const char* sql;
        } kDanniSql[] = {
            {"_fields senza una riga", "DELETE FROM _fields WHERE rowid = (SELECT max(rowid) FROM _fields)"},
            {"_fields vuota", "DELETE FROM _fields"},
            {"_indexes vuota", "DELETE FROM _indexes"},
            {"_info vuota", "DELETE FROM _info"},
            {"contatore basso", "UPDATE _info SET value = 1 WHERE key = 'autoinc'"},
            {"catalogo tolto", "DROP TABLE _fields; DROP TABLE _indexes; DROP TABLE _info"},
            {"indice tolto", "DROP INDEX \"records$PRIMARY\""},
        };
        for (const auto& danno : kDanniSql) {
            const QString sql = QString::fromLatin1(danno.sql);
            d << Danno{QString::fromLatin1(danno.nome) + QLatin1Char(' ') + t,
                       suFile(t, [sql](const QString& f) { return Sql(f, sql); }), {}};
        }
        d << Danno{QStringLiteral("doppione %1").arg(t), suFile(t, [](const QString& f) {
                       // A second row with the key of the first, past the unique index.
                       sqlite3* db = nullptr;
                       sqlite3_open_v2(QFile::encodeName(f).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                       sqlite3_stmt* st = nullptr;
                       sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema WHERE type='index' AND sql LIKE 'CREATE UNIQUE%'", -1,
                                          &st, nullptr);
                       QStringList nomi, sqls;
                       while (st && sqlite3_step(st) == SQLITE_ROW) {
                           nomi << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                           sqls << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                       }
                       sqlite3_finalize(st);
                       bool ok = !nomi.isEmpty();
                       for (int i = 0; i < nomi.size(); ++i) {
                           const QString sql = QString(sqls[i]).replace(QStringLiteral("CREATE UNIQUE INDEX"), QStringLiteral("CREATE INDEX"));
                           ok = ok && sqlite3_exec(db, QStringLiteral("DROP INDEX \"%1\"; %2").arg(nomi[i], sql).toUtf8().constData(),
                                                   nullptr, nullptr, nullptr)
                                          == SQLITE_OK;
                       }
                       ok = ok && sqlite3_exec(db, "INSERT INTO records SELECT * FROM records WHERE rowid = (SELECT min(rowid) FROM records)",
                                               nullptr, nullptr, nullptr)
                                      == SQLITE_OK;
                       // Back to unique in the schema only, as a damaged file would say.
                       sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
                       for (int i = 0; i < nomi.size(); ++i) {
                           sqlite3_stmt* u = nullptr;
                           sqlite3_prepare_v2(db, "UPDATE sqlite_schema SET sql = ? WHERE name = ?", -1, &u, nullptr);
                           const QByteArray s = sqls[i].toUtf8(), n = nomi[i].toUtf8();
                           sqlite3_bind_text(u, 1, s.constData(), -1, SQLITE_TRANSIENT);
                           sqlite3_bind_text(u, 2, n.constData(), -1, SQLITE_TRANSIENT);
                           sqlite3_step(u);
                           sqlite3_finalize(u);
                       }
                       sqlite3_close(db);
                       return ok;
                   }),
                   {}};
        d << Danno{QStringLiteral("lista libera %1").arg(t), suFile(t, [](const QString& f) {
                       QByteArray b = Leggi(f);
                       if (b.size() < 100)
                           return false;
                       const quint32 pagine = quint32(b.size() / PaginaDi(b));
                       const quint32 tronco = pagine + 7;
                       b[32] = char(tronco >> 24), b[33] = char(tronco >> 16), b[34] = char(tronco >> 8), b[35] = char(tronco);
                       b[39] = 3;
                       return Scrivi(f, b);
                   }),
                   {}};
        d << Danno{QStringLiteral("journal caldo %1").arg(t), suFile(t, [](const QString& f) { return JournalCaldo(f); }), {}};
        d << Danno{QStringLiteral("journal rotto %1").arg(t), suFile(t, [](const QString& f) {
                       return Scrivi(f + QStringLiteral("-journal"), QByteArray(512, '\x33'));
                   }),
                   {}};
        d << Danno{QStringLiteral("wal rotto %1").arg(t), suFile(t, [](const QString& f) {
                       return Scrivi(f + QStringLiteral("-wal"), QByteArray(4096, '\x44'));
                   }),
                   {}};
    }
    d << Danno{QStringLiteral("zip tagliato a metà"), {}, [](QByteArray& z) { z.truncate(z.size() / 2); return true; }};
    d << Danno{QStringLiteral("zip senza fine"), {}, [](QByteArray& z) { z.truncate(z.size() - 10); return true; }};
    d << Danno{QStringLiteral("zip vuoto"), {}, [](QByteArray& z) { z.clear(); return true; }};
    d << Danno{QStringLiteral("zip CRC"), {}, [](QByteArray& z) {
                   z[z.size() / 3] = char(z[z.size() / 3] ^ 0x10);
                   return true;
               }};
    d << Danno{QStringLiteral("zip dati azzerati"), {}, [](QByteArray& z) {
                   z.replace(200, 2000, QByteArray(2000, '\0'));
                   return true;
               }};
    return d;
}

Danno DannoCasuale(quint32 seme)
{
    QRandomGenerator g(seme);
    const QString t = kTabelle[int(g.bounded(kTabelle.size()))];
    const int tipo = int(g.bounded(4));
    const int quanti = 1 + int(g.bounded(tipo == 0 ? 3 : 60));
    const quint32 s = g.generate();
    if (tipo == 3) {
        return Danno{QStringLiteral("casuale %1: zip, %2 bit").arg(seme).arg(quanti), {}, [quanti, s](QByteArray& z) {
                         QRandomGenerator r(s);
                         for (int i = 0; i < quanti && !z.isEmpty(); ++i) {
                             const int k = int(r.bounded(z.size()));
                             z[k] = char(z[k] ^ (1 << r.bounded(8)));
                         }
                         return true;
                     }};
    }
    return Danno{QStringLiteral("casuale %1: %2, %3 %4").arg(seme).arg(t).arg(quanti).arg(tipo == 2 ? "byte" : "bit"),
                 [t, tipo, quanti, s](const QDir& c) {
                     const QString f = c.filePath(t + QStringLiteral(".DAT"));
                     QByteArray b = Leggi(f);
                     if (b.size() <= 100)
                         return false;
                     QRandomGenerator r(s);
                     for (int i = 0; i < quanti; ++i) {
                         const int k = 100 + int(r.bounded(b.size() - 100));
                         if (tipo == 2)
                             b[k] = char(r.bounded(256));
                         else
                             b[k] = char(b[k] ^ (1 << r.bounded(8)));
                     }
                     return Scrivi(f, b);
                 },
                 {}};
}

struct Documento {
    QString zip;                 // the sound document
    QString cartella;            // its tables, unpacked
    QMap<QString, Righe> righe;  // its rows, by table
};

bool CreaDocumento(const QString& radice, Documento& doc)
{
    doc.cartella = QDir(radice).filePath(QStringLiteral("sano"));
    QDir().mkpath(doc.cartella);
    fixtures::DocumentoProva p(doc.cartella);
    QString e;
    if (!p.crea(&e)) {
        std::printf("document: %s\n", qPrintable(e));
        return false;
    }
    for (int c = 0; c < 12; ++c) {
        const int capitolo = p.nodo(1, QStringLiteral("CAPITOLO %1").arg(c));
        for (int a = 0; a < 30; ++a)
            p.nodo(capitolo, QStringLiteral("Articolo %1.%2").arg(c).arg(a),
                   fixtures::Rtf({QStringLiteral("Testo dell'articolo %1.%2, ").arg(c).arg(a).repeated(1 + a % 7)}), a % 9 == 0);
    }
    p.dato(QStringLiteral("COMUNE"), QStringLiteral("Città di Prova"));
    p.dato(QStringLiteral("OGGETTO"), QStringLiteral("Lavori di manutenzione del ponte"));
    p.importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 123456789);
    for (int v = 0; v < 40; ++v)
        p.variabile(QStringLiteral("$VAR%1$").arg(v), QStringLiteral("Valore %1").arg(v));
    for (int r = 0; r < 30; ++r)
        p.rigaQuadro(1 + r % 5, QString::number(r), QStringLiteral("Lavorazione %1").arg(r), 100000 + r * 1234, 500 + r);
    for (int q = 1; q <= 25; ++q)
        p.domanda(q, QStringLiteral("Domanda %1?").arg(q), QStringLiteral("Sì"), {QStringLiteral("Sì"), QStringLiteral("No")},
                  {QStringLiteral("testo sì"), QStringLiteral("testo no")});
    doc.zip = QDir(radice).filePath(QStringLiteral("sano.qk5"));
    if (!zipio::packFolder(doc.cartella, doc.zip, &e)) {
        std::printf("pack: %s\n", qPrintable(e));
        return false;
    }
    for (const QString& t : kTabelle)
        doc.righe[t] = LeggiTutte(QDir(doc.cartella).filePath(t + QStringLiteral(".DAT")));
    return true;
}

// The damaged document of the case, its tables unpacked beside it; false
// when the damage could not be made.
bool Danneggia(const Documento& sano, const Danno& danno, const QString& radice, QString& file, QString& cartella)
{
    QDir(radice).removeRecursively();
    QDir().mkpath(radice);
    cartella = QDir(radice).filePath(QStringLiteral("guasto"));
    if (!CopiaCartella(sano.cartella, cartella))
        return false;
    file = QDir(radice).filePath(QStringLiteral("Pratica.qk5"));
    if (danno.cartella) {
        if (!danno.cartella(QDir(cartella)))
            return false;
        // Journals are packed too: a copy taken while a change was under way.
        QStringList nomi = QDir(cartella).entryList(QDir::Files);
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate))
            return false;
        QString e;
        if (!zipio::packFiles(cartella, nomi, f.handle(), &e))
            return false;
        return true;
    }
    QByteArray z = Leggi(sano.zip);
    return danno.zip(z) && Scrivi(file, z);
}

QStringList VociZip(const QString& file)
{
    QTemporaryDir d;
    zipio::unpackArchive(file, d.path());
    return QDir(d.path()).entryList(QDir::Files, QDir::Name);
}

void ControllaMessaggi(const ui::ScriptedDialogs& dialoghi, const QString& dove)
{
    for (const QString& t : dialoghi.texts())
        if (Inglese(t))
            Guasto(QStringLiteral("%1: a message in the engine's words: %2").arg(dove, t));
}

// Opening as the document window does, adding an article and saving.
void ProvaApertura(const Documento& sano, const QString& guasto, const QString& cartellaGuasta, const QString& radice)
{
    const QString file = QDir(radice).filePath(QStringLiteral("Apertura.qk5"));
    QFile::copy(guasto, file);
    QFile::copy(sano.zip, NomeBackup(file, 1));
    const QByteArray primaDanneggiato = Leggi(file);
    ui::ScriptedDialogs dialoghi;
    QString cartella, errore;
    const bool aperto = ApriDocumentoZip(file, false, cartella, &errore) && TabelleIntegre(cartella, &errore);
    QString esito;
    if (!aperto) {
        if (Inglese(errore))
            Guasto(QStringLiteral("open: the engine's words: ") + errore);
        esito = QStringLiteral("non si apre (") + errore.left(80) + QLatin1Char(')');
    } else {
        const QStringList prima = QDir(cartella).entryList({QStringLiteral("*.DAT")}, QDir::Files, QDir::Name);
        AggiornaTabelleDocumento(cartella);
        if (Leggi(file) != primaDanneggiato)
            Guasto(QStringLiteral("opening changed the file"));
        bool tutte = true;
        for (const QString& t : {QStringLiteral("INDICE"), QStringLiteral("DATI"), QStringLiteral("VARIABILI"),
                                 QStringLiteral("QUADRO"), QStringLiteral("DOMANDE")}) {
            tables::Table tab;
            tab.setDatabaseName(cartella);
            tab.setTableName(t);
            QString motivo;
            if (!tab.open(&motivo)) {
                if (Inglese(motivo))
                    Guasto(QStringLiteral("open %1: the engine's words: %2").arg(t, motivo));
                esito += QStringLiteral(" %1 non si apre (%2)").arg(t, motivo.left(60));
                tutte = false;
                continue;
            }
            int n = 0;
            for (tab.first(); !tab.eof() && n < 100000; tab.next())
                ++n;
            if (n >= 100000)
                Guasto(QStringLiteral("open %1: the scan does not end").arg(t));
        }
        if (tutte) {
            // The user adds an article and a variable.
            for (const QString& t : {QStringLiteral("INDICE"), QStringLiteral("VARIABILI")}) {
                tables::Table tab;
                tab.setDatabaseName(cartella);
                tab.setTableName(t);
                QString motivo;
                if (!tab.open(&motivo))
                    continue;
                tab.append();
                if (t == QLatin1String("INDICE")) {
                    tab.fieldByName(QStringLiteral("PADRE")).setInteger(1);
                    tab.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("Nuovo articolo"));
                } else {
                    tab.fieldByName(QStringLiteral("NOME")).setString(QStringLiteral("$NUOVA$"));
                }
                if (!tab.post(&motivo)) {
                    Guasto(QStringLiteral("after opening, adding a row to %1 fails: %2").arg(t, motivo));
                    tab.cancel();
                }
            }
            QString e;
            const bool salvato = SalvaDocumentoZip(cartella, file, &e);
            esito += salvato ? QStringLiteral(" aperto e salvato") : QStringLiteral(" aperto, non salvato (%1)").arg(e.left(120));
            if (salvato) {
                const QStringList dopo = VociZip(file);
                for (const QString& t : prima)
                    if (!dopo.contains(t))
                        Guasto(QStringLiteral("the save dropped %1").arg(t));
                const QString salvato = QDir(radice).filePath(QStringLiteral("salvato"));
                QDir().mkpath(salvato);
                zipio::unpackArchive(file, salvato);
                for (const QString& t : kTabelle) {
                    const QString dopoFile = QDir(salvato).filePath(t + QStringLiteral(".DAT"));
                    if (!QFileInfo::exists(dopoFile))
                        continue;
                    const Righe dopo = LeggiPerChiave(dopoFile, sano.righe[t]);
                    const Righe lette = LeggiPerChiave(QDir(cartellaGuasta).filePath(t + QStringLiteral(".DAT")), sano.righe[t]);
                    int cambiate = 0;
                    for (auto it = lette.begin(); it != lette.end(); ++it) {
                        if (sano.righe[t].value(it.key()) != it.value())
                            continue;
                        const QStringList d = dopo.value(it.key());
                        for (const QString& v : it.value())
                            if (!d.contains(v)) {
                                if (!cambiate) {
                                    const QString campo = v.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
                                    QString ora = QStringLiteral("<riga assente>");
                                    for (const QString& x : d)
                                        if (x.startsWith(campo))
                                            ora = x;
                                    std::printf("    %s row %lld: %s -> %s\n", qPrintable(t), it.key(), qPrintable(v.left(60)),
                                                qPrintable(ora.left(60)));
                                }
                                ++cambiate;
                                break;
                            }
                    }
                    if (cambiate)
                        Guasto(QStringLiteral("open and save: %1 rows of %2 that the damaged file read lost a value").arg(cambiate).arg(t));
                }
                if (Leggi(NomeBackup(file, 1)) != primaDanneggiato)
                    Guasto(QStringLiteral("after the save the damaged file is no backup"));
                bool buono = false;
                for (int k = 1; k <= 9; ++k)
                    buono = buono || Leggi(NomeBackup(file, k)) == Leggi(sano.zip);
                if (!buono)
                    Guasto(QStringLiteral("after the save the good backup is gone"));
            } else if (Inglese(e)) {
                Guasto(QStringLiteral("save: the engine's words: ") + e);
            }
        } else {
            esito += QStringLiteral(" (finestra non aperta)");
        }
    }
    if (!cartella.isEmpty())
        QDir(cartella).removeRecursively();
    ControllaMessaggi(dialoghi, QStringLiteral("open"));
    std::printf("  apertura:%s\n", qPrintable(esito));
}

// "Compatta documento" on the damaged file; its tables read back.
void ProvaCompattazione(const Documento& sano, const QString& guasto, const QString& cartellaGuasta, const QString& radice)
{
    const QString file = QDir(radice).filePath(QStringLiteral("Compatta.qk5"));
    QFile::copy(guasto, file);
    QFile::copy(sano.zip, NomeBackup(file, 1));
    const QByteArray prima = Leggi(file);
    ui::ScriptedDialogs dialoghi;
    dialoghi.setNextFileName(file);
    QStringList log;
    EseguiCompattaDocumento(nullptr, [&log](const QString&, const QString& testo) { log = testo.split(QLatin1Char('\n')); });
    ControllaMessaggi(dialoghi, QStringLiteral("compaction"));
    if (log.isEmpty()) {
        std::printf("  compattazione: nessun registro (%s)\n", qPrintable(dialoghi.lastText().left(120)));
        if (Leggi(file) != prima)
            Guasto(QStringLiteral("compaction failed yet the file changed"));
        return;
    }
    if (Leggi(NomeBackup(file, 1)) != prima)
        Guasto(QStringLiteral("compaction: backup 1 is not the damaged file"));
    if (Leggi(NomeBackup(file, 2)) != Leggi(sano.zip))
        Guasto(QStringLiteral("compaction: backup 2 is not the good file"));
    const QString estratto = QDir(radice).filePath(QStringLiteral("compattato"));
    QDir().mkpath(estratto);
    QString e;
    if (!zipio::unpackArchive(file, estratto, nullptr, &e)) {
        Guasto(QStringLiteral("the compacted file does not unpack: ") + e);
        return;
    }
    QStringList riassunto;
    for (const QString& t : kTabelle) {
        const QString nomeFile = t + QStringLiteral(".DAT");
        const QString prefisso = QLatin1Char('[') + nomeFile + QStringLiteral("]: ");
        QStringList righeLog;
        for (const QString& r : log)
            if (r.startsWith(prefisso))
                righeLog << r.mid(prefisso.size());
        for (const QString& r : righeLog)
            if (Inglese(r))
                Guasto(QStringLiteral("log in the engine's words: ") + r);
        const QString dopoFile = QDir(estratto).filePath(nomeFile);
        const QString guastoFile = QDir(cartellaGuasta).filePath(nomeFile);
        if (!QFileInfo::exists(guastoFile)) {
            if (QFileInfo::exists(dopoFile))
                Guasto(QStringLiteral("%1 appeared from nowhere").arg(t));
            continue;
        }
        if (!QFileInfo::exists(dopoFile)) {
            Guasto(QStringLiteral("%1 was in the document and is gone after compaction").arg(t));
            continue;
        }
        const Righe& vere = sano.righe[t];
        const Righe leggibili = LeggiPerChiave(guastoFile, vere);
        QString integrita;
        const Righe dopo = LeggiTutte(dopoFile, &integrita);
        const bool riuscita = righeLog.contains(QStringLiteral("Verifica dati effettuata con successo"))
                              || righeLog.contains(QStringLiteral("Riparazione dati effettuata con successo"));
        const bool impossibile = righeLog.contains(QStringLiteral("Versione tabella non corretta. Compattazione impossibile."))
                                 || righeLog.contains(QStringLiteral("Riparazione dati fallita"));
        int persi = 0, inventati = 0, mancanti = 0;
        for (auto it = vere.begin(); it != vere.end(); ++it) {
            const bool letta = leggibili.value(it.key()) == it.value();
            const bool tenuta = dopo.value(it.key()) == it.value();
            if (!tenuta)
                ++mancanti;
            if (letta && !tenuta && !impossibile)
                ++persi;
        }
        for (auto it = dopo.begin(); it != dopo.end(); ++it)
            if (vere.value(it.key()) != it.value() && leggibili.value(it.key()) != it.value()) {
                if (!inventati && qEnvironmentVariableIsSet("DANNI_DETTAGLI")) {
                    const QStringList a = leggibili.value(it.key()), b = it.value(), v = vere.value(it.key());
                    for (int k = 0; k < qMax(a.size(), b.size()); ++k)
                        if (a.value(k) != b.value(k) || v.value(k) != b.value(k))
                            std::printf("    row %lld: vera %s letta %s tenuta %s\n", it.key(), qPrintable(v.value(k).left(50)),
                                        qPrintable(a.value(k).left(50)), qPrintable(b.value(k).left(50)));
                }
                ++inventati;
            }
        if (persi)
            Guasto(QStringLiteral("%1: %2 rows readable in the damaged file are not kept").arg(t).arg(persi));
        if (inventati)
            Guasto(QStringLiteral("%1: %2 rows kept that the table did not hold").arg(t).arg(inventati));
        if (riuscita && mancanti && vere.size() != leggibili.size())
            Guasto(QStringLiteral("%1: reported sound or repaired \"con successo\" with %2 rows missing (%3)")
                       .arg(t)
                       .arg(mancanti)
                       .arg(righeLog.join(QStringLiteral(" | "))));
        if (!impossibile && integrita != QLatin1String("ok"))
            Guasto(QStringLiteral("%1: after compaction the file is not sound: %2 (%3)").arg(t, integrita, righeLog.join(QStringLiteral(" | "))));
        if (!riuscita || mancanti)
            riassunto << QStringLiteral("%1 %2/%3 [%4]").arg(t).arg(dopo.size()).arg(vere.size()).arg(righeLog.join(QStringLiteral(" | ")));
    }
    // Other files of the damaged document stay in it.
    for (const QString& n : QDir(cartellaGuasta).entryList(QDir::Files))
        if (!n.endsWith(QLatin1String("-journal")) && !n.endsWith(QLatin1String("-wal")) && !n.endsWith(QLatin1String("-shm"))
            && !QFileInfo::exists(QDir(estratto).filePath(n)))
            Guasto(QStringLiteral("compaction dropped %1").arg(n));
    std::printf("  compattazione: %s\n", qPrintable(riassunto.isEmpty() ? QStringLiteral("tutto sano") : riassunto.join(QStringLiteral("; "))));
}

int DanniDocumento(int giri, quint32 seme, const QString& solo)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    for (const char* c : {"temp", "sistema"})
        root.mkpath(QString::fromLatin1(c));
    Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
    Settaggi::SystemPath = root.filePath(QStringLiteral("sistema"));
    // The master questionnaire an installed program has, from the build's
    // system data beside this tool: the repair takes DOMANDE's layout from it.
    root.mkpath(QStringLiteral("sistema/2018"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../data/system/2018/DOMANDE.DAT"),
                root.filePath(QStringLiteral("sistema/2018/DOMANDE.DAT")));
    Documento sano;
    if (!CreaDocumento(root.filePath(QStringLiteral("base")), sano))
        return 2;
    QList<Danno> danni = DanniFissi();
    for (int i = 0; i < giri; ++i)
        danni << DannoCasuale(seme + quint32(i));
    for (const Danno& d : danni) {
        if (!solo.isEmpty() && !d.nome.contains(solo))
            continue;
        g_caso = d.nome;
        std::printf("%s\n", qPrintable(d.nome));
        std::fflush(stdout);
        ::alarm(120);
        const QString radice = root.filePath(QStringLiteral("caso"));
        QString file, cartella;
        if (!Danneggia(sano, d, radice, file, cartella)) {
            std::printf("  (damage not made)\n");
            continue;
        }
        ProvaApertura(sano, file, cartella, radice);
        ProvaCompattazione(sano, file, cartella, radice);
        std::fflush(stdout);
        // Nothing of the case is left in the working folders.
        QDir(Settaggi::TempPath).removeRecursively();
        QDir().mkpath(Settaggi::TempPath);
    }
    ::alarm(0);
    std::printf("%d faults\n", g_guasti);
    return g_guasti ? 1 : 0;
}

// The older release's document, damaged and converted.
int DanniParadox(int giri, quint32 seme)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    for (const char* c : {"temp", "dati", "vecchie"})
        root.mkpath(QString::fromLatin1(c));
    Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
    Settaggi::DataPath = root.filePath(QStringLiteral("dati"));
    const QString sana = root.filePath(QStringLiteral("sana"));
    QDir().mkpath(sana);
    using fixtures::RigaParadox;
    QList<RigaParadox> indice;
    for (int i = 0; i < 300; ++i)
        indice << RigaParadox{10 + i, i == 0 ? 0 : 10 + (i - 1) / 10, i % 10, QStringLiteral("Articolo %1").arg(i),
                              QByteArray("{\\rtf1 testo ").append(QByteArray(50 + (i * 37) % 3000, 'a')).append("\\par}"), i % 3 == 0,
                              0};
    QList<RigaParadox> variabili;
    for (int i = 0; i < 50; ++i)
        variabili << RigaParadox{QStringLiteral("VAR%1").arg(i), QStringLiteral("Valore %1").arg(i)};
    QList<RigaParadox> quadro;
    for (int i = 0; i < 40; ++i)
        quadro << RigaParadox{1 + i % 5, i, QString::number(i), QStringLiteral("Voce %1").arg(i), 1000.5 + i, 2.5, i % 2 == 0,
                              QVariant()};
    QString e;
    if (!fixtures::ScriviTabellaParadox(QDir(sana).filePath(QStringLiteral("INDICE.DB")), fixtures::CampiINDICE(), indice, &e)
        || !fixtures::ScriviTabellaParadox(QDir(sana).filePath(QStringLiteral("VARIABILI.DB")), fixtures::CampiVARIABILI(),
                                           variabili, &e)
        || !fixtures::ScriviTabellaParadox(QDir(sana).filePath(QStringLiteral("QUADRO.DB")), fixtures::CampiQUADRO(), quadro, &e)
        || !fixtures::ScriviTabellaParadox(
            QDir(sana).filePath(QStringLiteral("DATI.DB")), fixtures::CampiDATI(),
            {RigaParadox{QStringLiteral("Comune"), QStringLiteral("TO"), QStringLiteral("Oggetto"), QDate(2020, 1, 2), 30, 1000.25,
                         10.0, true, QStringLiteral("nota")}},
            &e)) {
        std::printf("paradox: %s\n", qPrintable(e));
        return 2;
    }
    const QStringList file = QDir(sana).entryList(QDir::Files, QDir::Name);
    ui::ScriptedDialogs dialoghi;
    for (int i = 0; i < giri; ++i) {
        const quint32 s = seme + quint32(i);
        QRandomGenerator r(s);
        const QString bersaglio = file[int(r.bounded(file.size()))];
        const int tipo = int(r.bounded(3));
        const int quanti = 1 + int(r.bounded(40));
        g_caso = QStringLiteral("paradox %1: %2 %3 %4").arg(s).arg(bersaglio).arg(tipo).arg(quanti);
        std::printf("%s\n", qPrintable(g_caso));
        std::fflush(stdout);
        ::alarm(60);
        const QString nome = QStringLiteral("P%1").arg(i);
        const QString vecchia = root.filePath(QStringLiteral("vecchie/") + nome);
        CopiaCartella(sana, vecchia);
        const QString f = QDir(vecchia).filePath(bersaglio);
        QByteArray b = Leggi(f);
        if (tipo == 0) {
            b.truncate(int(r.bounded(b.size())));
        } else {
            for (int k = 0; k < quanti; ++k) {
                const int at = int(r.bounded(b.size()));
                if (tipo == 1)
                    b[at] = char(b[at] ^ (1 << r.bounded(8)));
                else
                    b[at] = char(r.bounded(256));
            }
        }
        Scrivi(f, b);
        QString errore;
        const EsitoConversione esito = ConvertiPratica(root.filePath(QStringLiteral("vecchie")), nome, &errore);
        if (esito == EsitoConversione::Fallita && Inglese(errore))
            Guasto(QStringLiteral("conversion: ") + errore);
        std::printf("  %s %s\n", esito == EsitoConversione::Convertita ? "convertita" : esito == EsitoConversione::Fallita ? "fallita" : "saltata",
                    qPrintable(errore.left(120)));
        if (!QDir(Settaggi::TempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            Guasto(QStringLiteral("conversion left a working folder"));
        QDir(vecchia).removeRecursively();
    }
    ::alarm(0);
    std::printf("%d faults\n", g_guasti);
    return g_guasti ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::signal(SIGALRM, Allarme);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--paradox"))
        return DanniParadox(args.value(1, QStringLiteral("200")).toInt(), args.value(2, QStringLiteral("1")).toUInt());
    return DanniDocumento(args.value(0, QStringLiteral("200")).toInt(), args.value(1, QStringLiteral("1")).toUInt(), args.value(2));
}
