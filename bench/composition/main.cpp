// Composes generated documents of the given numbers of articles (four levels
// below the root, keywords, question markers, economic and category tables)
// to PDF and to RTF, then times LibreOffice converting that RTF to PDF, and
// prints the ratio of the two and the cost of one article.
//
// Each figure is the median of the rounds (a composition to PDF and one to
// RTF in each, then as many conversions by LibreOffice), so that a run on a
// busy machine tells less of the other work on it; "PDF cpu" is the
// processor time of the composition to PDF.
//
//   bench_composition [--no-office] [--rounds N] [articles ...]   (default 1000, 1 round)

#include "ComposizioneDocumento.h"
#include "DocumentoProva.h"
#include "Settaggi.h"
#include "richtext/OfficeConverter.h"
#include "tables/Table.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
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

qint64 TempoCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 Mediana(std::vector<qint64> valori)
{
    std::sort(valori.begin(), valori.end());
    const size_t n = valori.size();
    return n == 0 ? -1 : n % 2 ? valori[n / 2] : (valori[n / 2 - 1] + valori[n / 2]) / 2;
}

struct Misura {
    qint64 ms = 0;
    qint64 cpu = 0;
    int pagine = 0;
    qint64 byte = 0;
    QString file;
};

Misura Componi(const QString& cartella, bool stampa, int tipo)
{
    Settaggi::TipoWP = tipo;
    ComposizioneDocumento c(cartella, QStringLiteral("Prova.qk5"), false, stampa);
    QElapsedTimer tempo;
    tempo.start();
    const qint64 cpu = TempoCpuMs();
    Misura m;
    if (c.Prepara())
        m.file = c.Componi();
    m.ms = tempo.elapsed();
    m.cpu = TempoCpuMs() - cpu;
    m.pagine = c.TX().currentPages();
    m.byte = QFileInfo(m.file).size();
    return m;
}

// LibreOffice headless converting the RTF to PDF with a profile of its own,
// made before the first measure: the time of the conversion alone, and the
// pages it made; -1 when it failed.
class LibreOffice {
public:
    explicit LibreOffice(const QString& cartella) : m_cartella(cartella)
    {
        const QString prova = QDir(m_cartella).filePath(QStringLiteral("prova.rtf"));
        QFile f(prova);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\\rtf1 prova\\par }");
        f.close();
        int pagine = 0;
        converti(prova, &pagine);
    }

    qint64 converti(const QString& rtf, int* pagine)
    {
        const QString uscita = QDir(m_cartella).filePath(QStringLiteral("uscita"));
        QDir(uscita).removeRecursively();
        const QString profilo =
            QString::fromLatin1(QUrl::fromLocalFile(QDir(m_cartella).filePath(QStringLiteral("profilo"))).toEncoded());
        QElapsedTimer tempo;
        tempo.start();
        QProcess p;
        p.start(richtext::officeProgram(), {QStringLiteral("-env:UserInstallation=") + profilo, QStringLiteral("--headless"),
                                            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                            uscita, rtf});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            return -1;
        const qint64 ms = tempo.elapsed();
        QFile pdf(QDir(uscita).filePath(QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf")));
        if (!pdf.open(QIODevice::ReadOnly))
            return -1;
        *pagine = int(QString::fromLatin1(pdf.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
        return ms;
    }

private:
    QString m_cartella;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<int> dimensioni;
    bool office = !richtext::officeProgram().isEmpty();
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
    QTemporaryDir cartellaOffice;
    std::unique_ptr<LibreOffice> libreOffice;
    if (office)
        libreOffice = std::make_unique<LibreOffice>(cartellaOffice.path());
    Settaggi::FooterActivated = 1;
    Settaggi::FooterText = QStringLiteral("Capitolato di prova");
    std::printf("%d round(s), medians\n", giri);
    std::printf("%8s %9s %9s %6s %9s %9s %10s %9s %7s %8s\n", "articles", "PDF ms", "PDF cpu", "pages", "PDF ms/a",
                "RTF ms", "LO ms", "LO pages", "ratio", "peak MB");
    for (int articoli : dimensioni) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("doc"));
        Settaggi::TempPath = dir.path();
        fixtures::DocumentoProva doc(QDir(dir.path()).filePath(QStringLiteral("doc")));
        const int generati = Genera(doc, articoli);
        if (generati != articoli) {
            std::fprintf(stderr, "document not generated (%d of %d articles)\n", generati, articoli);
            return 1;
        }
        std::vector<qint64> tempiPdf, cpuPdf, tempiRtf, tempiLo;
        int pagine = 0;
        int paginelo = 0;
        long picco = 0;
        QString fileRtf;
        for (int giro = 0; giro < giri; ++giro) {
            const Misura pdf = Componi(doc.cartella(), true, 3);
            picco = std::max(picco, PiccoMemoriaMB());
            const Misura rtf = Componi(doc.cartella(), false, 3);
            if (pdf.file.isEmpty() || rtf.file.isEmpty() || !dialoghi.messages().isEmpty()) {
                std::fprintf(stderr, "composition failed: %s\n", qPrintable(dialoghi.texts().join(QLatin1Char('\n'))));
                return 1;
            }
            tempiPdf.push_back(pdf.ms);
            cpuPdf.push_back(pdf.cpu);
            tempiRtf.push_back(rtf.ms);
            pagine = pdf.pagine;
            fileRtf = rtf.file;
        }
        // LibreOffice's rounds come after ours: what it leaves behind (its
        // processes ending, the caches it filled) does not fall on our times.
        for (int giro = 0; libreOffice && giro < giri; ++giro) {
            const qint64 ms = libreOffice->converti(fileRtf, &paginelo);
            if (ms < 0)
                std::fprintf(stderr, "LibreOffice failed on %s\n", qPrintable(fileRtf));
            else
                tempiLo.push_back(ms);
        }
        const qint64 pdf = Mediana(tempiPdf);
        const qint64 lo = Mediana(tempiLo);
        std::printf("%8d %9lld %9lld %6d %9.2f %9lld %10s %9s %7s %8ld\n", generati, pdf, Mediana(cpuPdf), pagine,
                    double(pdf) / generati, Mediana(tempiRtf), lo >= 0 ? qPrintable(QString::number(lo)) : "-",
                    lo >= 0 ? qPrintable(QString::number(paginelo)) : "-",
                    lo > 0 ? qPrintable(QString::asprintf("%.2fx", double(pdf) / lo)) : "-", picco);
        std::fflush(stdout);
    }
    return 0;
}
