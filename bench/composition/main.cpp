// Composes generated documents of the given numbers of articles (four levels
// below the root, keywords, question markers, economic and category tables)
// to PDF and to RTF, then times LibreOffice converting that RTF to PDF, and
// prints the ratios of the two and the cost of one article.
//
// Every document is made first; each round then composes each of them to
// PDF and to RTF in turn (so that what else the machine does falls on every
// size alike); then LibreOffice converts each RTF as many times. The first
// composition of a document is the one a user waits
// for (it also writes every article's number and page), so it is a figure of
// its own beside the median of the rounds; a small document is composed
// before anything is timed (its time is printed), so that the first figure
// is the document's, not the process's. LibreOffice's start-up and shut-down (a one-line file, in
// the same run) is printed, and the ratio to its conversion without them
// beside the ratio to its whole run. "cpu" is the processor time of the
// median composition to PDF.
//
// Goals: the first composition to PDF at most 0.33 of LibreOffice's
// conversion of the same text, at every size; its cost per article flat
// within 10% from the smallest size to the largest.
//
//   bench_composition [--no-office] [--rounds N] [articles ...]   (default 1000, 1 round)

#include "ComposizioneDocumento.h"
#include "DocumentoProva.h"
#include "LibreOffice.h"
#include "Obiettivi.h"
#include "Settaggi.h"
#include "tables/Table.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

long PiccoMemoriaMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

QByteArray TestoArticolo(int n, int tipo)
{
    QStringList p{QStringLiteral("$ARGOMENTO.NUMERO$ $ARGOMENTO.TITOLO$"),
                  QStringLiteral("L'importo dei lavori di $COMUNE$ ammonta a euro $IMPORTO-LAVORI$ "
                                 "($IMPORTO-LORDO-LAVORI-LETTERE$), con penale $PENALE-GIORNALIERA-PERMILLE$ per mille."),
                  QStringLiteral("Si veda l'articolo $Articolo(Articolo %1)$. |DOMANDA.00%2| $IMPRESA$.")
                      .arg(qMax(1, n - 7))
                      .arg(1 + n % 3),
                  QStringLiteral("Testo ordinario dell'articolo %1, che descrive le lavorazioni, i materiali, le "
                                 "modalità di esecuzione e le norme di misurazione con un certo dettaglio.")
                      .arg(n)};
    static const char* const Tabelle[] = {"$DATI-ECONOMICI$", "$QUADROECONOMICO$", "$PROSPETTO-IMPORTI$",
                                          "$CATEGORIE-DEI-LAVORI$", "$CATEGORIA-PREVALENTE$",
                                          "$CATEGORIE-DPR207-SCORPORABILI$", "$CATEGORIA-PREVALENTE-IMPORTO$"};
    if (tipo >= 0)
        p.insert(2, QLatin1String(Tabelle[tipo % 7]));
    return fixtures::Rtf(p);
}

// Nodes below the root, as many as asked for; the number generated.
int Genera(fixtures::DocumentoProva& doc, int articoli)
{
    if (!doc.crea())
        return 0;
    doc.dato(QStringLiteral("COMUNE"), QStringLiteral("Prova"));
    doc.dato(QStringLiteral("CHECKDOMANDE"), true);
    doc.importo(QStringLiteral("IMPORTO-LAVORI"), 123456750);
    doc.importo(QStringLiteral("IMPORTO-LAVORI-MISURA"), 100000000);
    doc.importo(QStringLiteral("IMPORTO-LAVORI-CORPO"), 23456750);
    doc.importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 130000000);
    doc.importo(QStringLiteral("PENALE-GIORNALIERA"), 50000);
    doc.variabile(QStringLiteral("$IMPRESA$"), QStringLiteral("Impresa Esempio"));
    for (int i = 1; i <= 12; ++i)
        doc.rigaQuadro(1 + i % 6, i % 6 == 4 ? QStringLiteral("OS%1").arg(i) : QString::number(i),
                       QStringLiteral("Categoria %1").arg(i), 1000000 * i, 100 * i, i % 4 == 0);
    for (int q = 1; q <= 3; ++q)
        doc.domanda(q, QStringLiteral("Domanda %1").arg(q), QStringLiteral("Sì"), {QStringLiteral("Sì")},
                    {QStringLiteral("Risposta applicata alla domanda %1.").arg(q)});
    // One transaction for the whole tree: the nodes are written at its end.
    tables::Table indice;
    indice.setDatabaseName(doc.cartella());
    indice.setTableName(QStringLiteral("INDICE"));
    if (!indice.open() || !indice.startTransaction())
        return 0;
    // Chapters of 9 articles, 2 sub-articles each, 4 below each of those.
    int n = 0;
    auto nodo = [&](int padre, int tabella) {
        ++n;
        return doc.nodo(padre, QStringLiteral("Articolo %1").arg(n), TestoArticolo(n, tabella));
    };
    for (int c = 0; n < articoli; ++c) {
        const int capitolo = nodo(1, -1);
        for (int a = 0; a < 9 && n < articoli; ++a) {
            const int articolo = nodo(capitolo, (c * 9 + a) % 13 == 0 ? (c * 9 + a) / 13 : -1);
            for (int s = 0; s < 2 && n < articoli; ++s) {
                const int sotto = nodo(articolo, -1);
                for (int d = 0; d < 4 && n < articoli; ++d)
                    nodo(sotto, -1);
            }
        }
    }
    return indice.commit() ? n : 0;
}

} // namespace

struct Misura {
    double ms = 0;
    double cpu = 0;
    int pagine = 0;
    QString file;
};

Misura Componi(const QString& cartella, bool stampa, int tipo)
{
    Settaggi::TipoWP = tipo;
    ComposizioneDocumento c(cartella, QStringLiteral("Prova.qk5"), false, stampa);
    Misura m;
    const double cpu = bench::MillisecondiCpu();
    m.ms = bench::Millisecondi([&] {
        if (c.Prepara())
            m.file = c.Componi();
    });
    m.cpu = bench::MillisecondiCpu() - cpu;
    m.pagine = c.TX().currentPages();
    return m;
}

QString Rapporto(double nostro, double loro)
{
    return nostro >= 0 && loro > 0 ? QString::asprintf("%.2fx", nostro / loro) : QStringLiteral("-");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<int> dimensioni;
    bool office = true;
    int giri = 1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--no-office")
            office = false;
        else if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            giri = std::max(1, std::atoi(argv[++i]));
        else
            dimensioni << std::max(1, std::atoi(argv[i]));
    }
    if (dimensioni.isEmpty())
        dimensioni << 1000;
    ui::ScriptedDialogs dialoghi;
    Settaggi::FooterActivated = 1;
    Settaggi::FooterText = QStringLiteral("Capitolato di prova");
    bench::Obiettivi obiettivi;
    std::unique_ptr<bench::LibreOffice> libreOffice;
    if (office)
        libreOffice = std::make_unique<bench::LibreOffice>();
    {
        // Fonts, shaping and the like, once for the process.
        QTemporaryDir dir;
        Settaggi::TempPath = dir.path();
        fixtures::DocumentoProva doc(dir.filePath(QStringLiteral("doc")));
        QDir().mkpath(doc.cartella());
        const Misura prova = Genera(doc, 20) == 20 ? Componi(doc.cartella(), true, 3) : Misura();
        if (prova.file.isEmpty()) {
            std::fprintf(stderr, "composition failed: %s\n", qPrintable(dialoghi.texts().join(QLatin1Char('\n'))));
            return 1;
        }
        std::printf("the process's first composition (20 articles, before the timed ones): %.0f ms\n", prova.ms);
    }
    std::printf("%d round(s), every size in turn in each; LibreOffice's start-up and shut-down: %s ms\n", giri,
                libreOffice && libreOffice->disponibile() ? qPrintable(QString::number(libreOffice->avvio(), 'f', 0)) : "-");
    std::printf("%8s %9s %9s %9s %6s %8s %8s %8s %9s %8s %8s %8s %8s %8s\n", "articles", "1st PDF", "PDF med", "PDF cpu",
                "pages", "1st ms/a", "med ms/a", "RTF med", "LO med", "LO pages", "1st/LO", "med/LO", "1st/LOc", "peak MB");
    // Every document is made first; each round then composes them all in
    // turn, so that what else the machine does meanwhile falls on every size
    // alike.
    struct Dimensione {
        int articoli = 0;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<fixtures::DocumentoProva> doc;
        std::vector<double> pdf, cpu, rtf, lo;
        int pagine = 0;
        int pagineLo = 0;
        long piccoMB = 0;
        QString fileRtf;
    };
    std::vector<Dimensione> misure;
    for (int articoli : dimensioni) {
        Dimensione d;
        d.articoli = articoli;
        d.dir = std::make_unique<QTemporaryDir>();
        d.doc = std::make_unique<fixtures::DocumentoProva>(d.dir->filePath(QStringLiteral("doc")));
        QDir().mkpath(d.doc->cartella());
        const int generati = Genera(*d.doc, articoli);
        if (generati != articoli) {
            std::fprintf(stderr, "document not generated (%d of %d articles)\n", generati, articoli);
            return 1;
        }
        misure.push_back(std::move(d));
    }
    for (int giro = 0; giro < giri; ++giro)
        for (Dimensione& d : misure) {
            Settaggi::TempPath = d.dir->path();
            const Misura pdf = Componi(d.doc->cartella(), true, 3);
            const Misura rtf = Componi(d.doc->cartella(), false, 3);
            if (pdf.file.isEmpty() || rtf.file.isEmpty() || !dialoghi.messages().isEmpty()) {
                std::fprintf(stderr, "composition failed: %s\n", qPrintable(dialoghi.texts().join(QLatin1Char('\n'))));
                return 1;
            }
            d.pdf.push_back(pdf.ms);
            d.cpu.push_back(pdf.cpu);
            d.rtf.push_back(rtf.ms);
            d.pagine = pdf.pagine;
            d.fileRtf = rtf.file;
            if (giro == 0)
                d.piccoMB = PiccoMemoriaMB();
        }
    // LibreOffice's rounds come after ours: what it leaves behind (its
    // processes ending, the caches it filled) does not fall on our times.
    for (int giro = 0; libreOffice && libreOffice->disponibile() && giro < giri; ++giro)
        for (Dimensione& d : misure) {
            const double ms = libreOffice->converti(d.fileRtf, &d.pagineLo);
            if (ms < 0)
                std::fprintf(stderr, "LibreOffice failed on %s\n", qPrintable(d.fileRtf));
            else
                d.lo.push_back(ms);
        }
    for (const Dimensione& d : misure) {
        const double prima = d.pdf.front();
        const double mediana = bench::Mediana(d.pdf);
        const double lo = bench::Mediana(d.lo);
        const double loSolo = lo > 0 ? libreOffice->marginale(lo) : -1;
        std::printf("%8d %9.0f %9.0f %9.0f %6d %8.2f %8.2f %8.0f %9s %8s %8s %8s %8s %8ld\n", d.articoli, prima, mediana,
                    bench::Mediana(d.cpu), d.pagine, prima / d.articoli, mediana / d.articoli, bench::Mediana(d.rtf),
                    lo > 0 ? qPrintable(QString::number(lo, 'f', 0)) : "-",
                    lo > 0 ? qPrintable(QString::number(d.pagineLo)) : "-", qPrintable(Rapporto(prima, lo)),
                    qPrintable(Rapporto(mediana, lo)), qPrintable(Rapporto(prima, loSolo)), d.piccoMB);
    }
    std::printf("(1st/LOc: the first composition against LibreOffice's conversion without its start-up and shut-down)\n");
    for (const Dimensione& d : misure) {
        const QString cosa = QStringLiteral("first composition to PDF, %1 articles").arg(d.articoli);
        if (!libreOffice)
            std::printf("%s against LibreOffice: left out (--no-office)\n", qPrintable(cosa));
        else if (!libreOffice->disponibile())
            obiettivi.nonMisurato(cosa, libreOffice->motivo());
        else if (int(d.lo.size()) < giri)
            obiettivi.nonMisurato(cosa, QStringLiteral("LibreOffice failed on %1 of %2 conversions")
                                            .arg(giri - int(d.lo.size()))
                                            .arg(giri));
        else
            obiettivi.rapporto(cosa, d.pdf.front(), QStringLiteral("LibreOffice RTF -> PDF"), bench::Mediana(d.lo), 0.33);
    }
    if (misure.size() > 1) {
        const auto piuPiccola = [](const Dimensione& a, const Dimensione& b) { return a.articoli < b.articoli; };
        const Dimensione& piccola = *std::min_element(misure.begin(), misure.end(), piuPiccola);
        const Dimensione& grande = *std::max_element(misure.begin(), misure.end(), piuPiccola);
        if (grande.articoli > piccola.articoli)
            obiettivi.rapporto(QStringLiteral("first composition's ms per article, %1 against %2 articles")
                                   .arg(grande.articoli)
                                   .arg(piccola.articoli),
                               grande.pdf.front() / grande.articoli, QStringLiteral("per article at the smaller size"),
                               piccola.pdf.front() / piccola.articoli, 1.10);
    }
    return obiettivi.esito();
}
