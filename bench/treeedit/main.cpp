// Duplicate a chapter of 500 articles, then paste it into another document.
// Goal: under one second for the two together.
#include "AppuntiArgomenti.h"
#include "ModificaAlbero.h"
#include "Obiettivi.h"
#include "TabelleDocumento.h"
#include "tables/Table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool Documento(const QString& cartella, int articoli, int* capitolo)
{
    if (!QDir().mkpath(cartella) || !CreaTabellaINDICE(cartella, 0))
        return false;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open())
        return false;
    *capitolo = ModificaAlbero::AppendiArgomento(t, 1, QStringLiteral("Capitolo"));
    t.startTransaction();
    for (int i = 0; i < articoli; ++i) {
        const int id = ModificaAlbero::AppendiArgomento(t, *capitolo, QStringLiteral("Articolo %1").arg(i + 1));
        t.edit();
        t.fieldByName(QStringLiteral("NOTE")).setString(QStringLiteral("nota %1").arg(i));
        t.post();
        if (!id)
            return false;
    }
    return t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString uno = dir.filePath(QStringLiteral("uno"));
    const QString due = dir.filePath(QStringLiteral("due"));
    int capitolo = 0, altro = 0;
    if (!Documento(uno, 500, &capitolo) || !Documento(due, 0, &altro)) {
        std::fprintf(stderr, "preparazione fallita\n");
        return 1;
    }
    tables::Table a, b;
    for (auto [t, c] : {std::pair{&a, uno}, std::pair{&b, due}}) {
        t->setDatabaseName(c);
        t->setTableName(QStringLiteral("INDICE"));
        t->open();
    }
    QElapsedTimer tempo;
    tempo.start();
    const int copia = ModificaAlbero::DuplicaArgomento(a, capitolo);
    const qint64 duplica = tempo.elapsed();
    const int incollato = ModificaAlbero::IncollaArgomento(b, 1);
    const qint64 totale = tempo.elapsed();
    std::printf("duplicate 501 rows: %lld ms; paste into another document: %lld ms\n", static_cast<long long>(duplica),
                static_cast<long long>(totale - duplica));
    std::printf("rows: %d and %d\n", a.recordCount(), b.recordCount());
    bench::Obiettivi obiettivi;
    obiettivi.verifica(QStringLiteral("the chapter was duplicated and pasted whole"),
                       copia && incollato && a.recordCount() == 1003 && b.recordCount() == 503);
    obiettivi.sotto(QStringLiteral("duplicate and paste, together"), double(totale), 1000);
    return obiettivi.esito();
}
