// Walk and key lookups on an INDICE of 10,000 articles of 2 KB rich text,
// through the table engine and directly through the SQLite C API, in the
// same run. Prints the times and the engine/SQLite ratios.

#include "Obiettivi.h"
#include "TabelleDocumento.h"

#include "tables/Tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kArticles = 10000;
constexpr int kFinds = 1000;
constexpr int kRounds = 5;

QString rtf(int i)
{
    QString text = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Articolo %1. ").arg(i);
    while (text.size() < 2040)
        text += QStringLiteral("Le opere saranno eseguite a regola d'arte secondo le prescrizioni. ");
    return text.left(2040) + QStringLiteral("\\par }");
}

// Best of several rounds, in milliseconds.
double best(const std::function<qint64()>& work, qint64* check)
{
    double fastest = 1e18;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        *check = work();
        fastest = qMin(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path();
    QString error;
    if (!CreaTabellaINDICE(folder, 0, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    {
        tables::Table t;
        t.setDatabaseName(folder);
        t.setTableName(QStringLiteral("INDICE"));
        t.open();
        t.startTransaction();
        for (int i = 0; i < kArticles; ++i) {
            t.append();
            t.fieldByName(QStringLiteral("PADRE")).setInteger(i < 100 ? 1 : 2 + (i % 100));
            t.fieldByName(QStringLiteral("ORDINE")).setInteger(i);
            t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("ARTICOLO NUMERO %1").arg(i));
            t.fieldByName(QStringLiteral("TESTO")).setString(rtf(i));
            if (!t.post(&error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
        t.commit();
    }
    std::printf("create INDICE, %d articles of 2 KB: %.1f ms\n", kArticles, timer.nsecsElapsed() / 1e6);

    QList<int> keys;
    for (int i = 0; i < kFinds; ++i)
        keys << 2 + int(QRandomGenerator::global()->bounded(kArticles));

    // Engine.
    tables::Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("INDICE"));
    t.open();
    qint64 engineWalkCheck = 0, engineFindCheck = 0;
    const double engineWalk = best(
        [&] {
            qint64 sum = 0;
            t.refresh();
            for (t.first(); !t.eof(); t.next()) {
                sum += t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
                sum += t.fieldByName(QStringLiteral("PADRE")).asInteger();
                sum += t.fieldByName(QStringLiteral("TITOLO")).asString().size();
                sum += t.fieldByName(QStringLiteral("TESTO")).asString().size();
            }
            return sum;
        },
        &engineWalkCheck);
    t.setIndexName(QStringLiteral("CodIndex"));
    const double engineFind = best(
        [&] {
            qint64 sum = 0;
            for (int k : keys)
                if (t.findKey({k}))
                    sum += t.fieldByName(QStringLiteral("TITOLO")).asString().size();
            return sum;
        },
        &engineFindCheck);
    t.close();

    // SQLite C API.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder + QStringLiteral("/INDICE.DAT")).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    qint64 rawWalkCheck = 0, rawFindCheck = 0;
    const double rawWalk = best(
        [&] {
            qint64 sum = 0;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT IDUNICO, PADRE, TITOLO, TESTO FROM records ORDER BY PADRE, ORDINE, IDUNICO, rowid",
                               -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                sum += sqlite3_column_int(st, 0);
                sum += sqlite3_column_int(st, 1);
                sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                         sqlite3_column_bytes(st, 2)).size();
                sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                         sqlite3_column_bytes(st, 3)).size();
            }
            sqlite3_finalize(st);
            return sum;
        },
        &rawWalkCheck);
    const double rawFind = best(
        [&] {
            qint64 sum = 0;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT TITOLO FROM records WHERE IDUNICO = ? ORDER BY IDUNICO, rowid LIMIT 1", -1, &st,
                               nullptr);
            for (int k : keys) {
                sqlite3_bind_int(st, 1, k);
                if (sqlite3_step(st) == SQLITE_ROW)
                    sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                             sqlite3_column_bytes(st, 0)).size();
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            return sum;
        },
        &rawFindCheck);
    sqlite3_close(db);

    std::printf("walk in primary order, 4 fields by name: engine %.1f ms, SQLite %.1f ms, ratio %.2f%s\n", engineWalk,
                rawWalk, engineWalk / rawWalk, engineWalkCheck == rawWalkCheck ? "" : " (results differ!)");
    std::printf("FindKey of %d keys on CodIndex:       engine %.1f ms, SQLite %.1f ms, ratio %.2f%s\n", kFinds,
                engineFind, rawFind, engineFind / rawFind, engineFindCheck == rawFindCheck ? "" : " (results differ!)");
    bench::Obiettivi checks;
    checks.verifica(QStringLiteral("the walk reads the same values on both sides"), engineWalkCheck == rawWalkCheck);
    checks.verifica(QStringLiteral("the finds read the same values on both sides"), engineFindCheck == rawFindCheck);
    return checks.esito();
}
