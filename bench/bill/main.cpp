// Imports a generated bill of quantities (20,000 items on 5 levels, 2,000
// groups, 52 categories) into an open document, against unzip of the same
// bill plus the sqlite3 command computing the group and category sums over
// the unpacked VOCI.DAT, three times each, alternated, in one run. Goal: at
// most twice the anchor, for the first import (the one a user waits for,
// against the anchor's median) and for the best of the three.
//
// bench_bill [items]

#include "ComputoProva.h"
#include "Obiettivi.h"
#include "DocumentoProva.h"
#include "Settaggi.h"
#include "computo/ImportaDaComputo.h"
#include "tables/Table.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAlti = 20, kMedi = 180, kBassi = 1800; // groups on levels 2, 3 and 4

bool Prepara(const QString& cartella, int voci, const QString& qkm)
{
    fixtures::ComputoProva bill(cartella);
    if (!bill.crea() || !bill.importo(QStringLiteral("TOTALEMISURA"), 1000000000))
        return false;
    // Ids: root 1, top groups 2.., middle groups, low groups, then items.
    const int alti = bill.voci(kAlti, [](int) { return 1; }, [](int i) {
        return fixtures::VoceComputo{1, QStringLiteral("Gruppo %1").arg(i), 5000000};
    });
    const int medi = bill.voci(kMedi, [alti](int i) { return alti + i % kAlti; }, [](int i) {
        return fixtures::VoceComputo{1, QStringLiteral("Sottogruppo %1").arg(i), 500000};
    });
    const int bassi = bill.voci(kBassi, [medi](int i) { return medi + i % kMedi; }, [](int i) {
        return fixtures::VoceComputo{1, QStringLiteral("Capitolo %1").arg(i), 50000};
    });
    const int foglie = voci - kAlti - kMedi - kBassi;
    return bassi && bill.voci(foglie, [bassi](int i) { return bassi + i % kBassi; }, [](int i) {
        fixtures::VoceComputo v{i % 97 == 0 ? 5 : 3, QStringLiteral("Voce di computo numero %1").arg(i), 1000 + i % 500,
                                1 + i % 52, {}, QStringLiteral("A.%1").arg(i % 3000, 4, 10, QLatin1Char('0'))};
        v.forniture = v.totale / 2;
        v.manodopera = v.totale - v.forniture;
        return v;
    }) && bill.impacchetta(qkm);
}

double Importa(const QString& cartellaDocumento, const QString& qkm, int* righe)
{
    tables::Table dati, variabili, quadro;
    for (auto [t, nome] : {std::pair{&dati, "DATI"}, {&variabili, "VARIABILI"}, {&quadro, "QUADRO"}}) {
        t->setDatabaseName(cartellaDocumento);
        t->setTableName(QLatin1String(nome));
        if (!t->open())
            return -1;
    }
    int tipo = 0;
    QString errore;
    bool ok = false;
    const double ms = bench::Millisecondi(
        [&] { ok = ImportaDaComputo(qkm, kRispostaSi, dati, variabili, quadro, tipo, false, {}, &errore); });
    if (!ok) {
        std::fprintf(stderr, "importazione fallita: %s\n", qPrintable(errore));
        return -1;
    }
    *righe = quadro.recordCount();
    return ms;
}

double Riferimento(const QString& qkm, const QString& cartella)
{
    const QString sql = QStringLiteral(
        "SELECT v.IDUNICO, v.TOTALE1 - COALESCE(s.t, 0) FROM records v LEFT JOIN (SELECT PADRE, SUM(TOTALE1) AS t "
        "FROM records WHERE TIPOVOCE IN (4,5) GROUP BY PADRE) s ON s.PADRE = v.IDUNICO WHERE v.TIPOVOCE = 1 "
        "ORDER BY v.IDUNICO;"
        "SELECT CATDPR34, SUM(TOTALE1) AS s FROM records GROUP BY CATDPR34 HAVING s > 0 ORDER BY s DESC;");
    bool ok = false;
    const double ms = bench::Millisecondi([&] {
        ok = bench::Esegui(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), qkm, QStringLiteral("-d"), cartella})
             && bench::Esegui(QStringLiteral("sqlite3"), {QDir(cartella).filePath(QStringLiteral("VOCI.DAT")), sql});
    });
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the import shows the hourglass
    const int voci = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    QDir radice(dir.path());
    for (const char* c : {"bill", "doc", "system", "temp", "unzip"})
        radice.mkpath(QLatin1String(c));
    Settaggi::SystemPath = radice.filePath(QStringLiteral("system"));
    Settaggi::TempPath = radice.filePath(QStringLiteral("temp"));
    const QString qkm = radice.filePath(QStringLiteral("Computo.qkm"));
    fixtures::DocumentoProva doc(radice.filePath(QStringLiteral("doc")));
    if (!fixtures::CreaSistemaComputo(Settaggi::SystemPath, {}, true, 52) || !doc.crea()
        || !Prepara(radice.filePath(QStringLiteral("bill")), voci, qkm)) {
        std::fprintf(stderr, "preparazione fallita\n");
        return 1;
    }
    // Three for each side, alternated, into the same open document.
    std::vector<double> nostri, anchor;
    int righe = 0;
    for (int giro = 0; giro < 3; ++giro) {
        const double a = Riferimento(qkm, radice.filePath(QStringLiteral("unzip")));
        const double n = Importa(doc.cartella(), qkm, &righe);
        if (a < 0 || n < 0) {
            std::fprintf(stderr, "passo fallito\n");
            return 1;
        }
        anchor.push_back(a);
        nostri.push_back(n);
    }
    std::printf("computo: %d voci, %d gruppi, 52 categorie, %.1f MB; quadro importato: %d righe\n", voci,
                kAlti + kMedi + kBassi, QFileInfo(qkm).size() / 1e6, righe);
    std::printf("imports: %.0f, %.0f, %.0f ms; unzip + sqlite3: %.0f, %.0f, %.0f ms\n", nostri[0], nostri[1], nostri[2],
                anchor[0], anchor[1], anchor[2]);
    const QString sommeUguali = QStringLiteral("unzip + sqlite3 (the same sums)");
    bench::Obiettivi obiettivi;
    obiettivi.rapporto(QStringLiteral("ImportaDaComputo into an open document, the first import"), nostri.front(),
                       sommeUguali + QStringLiteral(", median of 3"), bench::Mediana(anchor), 2.0);
    obiettivi.rapporto(QStringLiteral("ImportaDaComputo into an open document, best of 3"),
                       *std::min_element(nostri.begin(), nostri.end()), sommeUguali + QStringLiteral(", best of 3"),
                       *std::min_element(anchor.begin(), anchor.end()), 2.0);
    return obiettivi.esito();
}
