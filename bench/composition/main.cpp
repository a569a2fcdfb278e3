// Composes a generated document of 1,000 articles (four levels below the
// root, keywords, question markers, economic and category tables) to PDF and
// to RTF, then times LibreOffice converting that RTF to PDF.
//
//   bench_composition [articles]

#include "ComposizioneDocumento.h"
#include "DocumentoProva.h"
#include "Settaggi.h"
#include "richtext/OfficeConverter.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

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

bool Genera(fixtures::DocumentoProva& doc, int articoli)
{
    if (!doc.crea())
        return false;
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
    // 10 chapters, 9 articles each, 2 sub-articles each, 4 below each of those.
    int n = 0;
    auto nodo = [&](int padre, int tabella) {
        ++n;
        return doc.nodo(padre, QStringLiteral("Articolo %1").arg(n), TestoArticolo(n, tabella));
    };
    for (int c = 0; c < 10 && n < articoli; ++c) {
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
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int articoli = argc > 1 ? std::atoi(argv[1]) : 1000;
    ui::ScriptedDialogs dialoghi;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("doc"));
    Settaggi::TempPath = dir.path();
    Settaggi::FooterActivated = 1;
    Settaggi::FooterText = QStringLiteral("Capitolato di prova");
    fixtures::DocumentoProva doc(QDir(dir.path()).filePath(QStringLiteral("doc")));
    QElapsedTimer t;
    t.start();
    if (!Genera(doc, articoli)) {
        std::fprintf(stderr, "document not generated\n");
        return 1;
    }
    std::printf("document of %d articles generated in %lld ms\n", articoli, t.elapsed());

    auto componi = [&](bool stampa, int tipo) {
        Settaggi::TipoWP = tipo;
        ComposizioneDocumento c(doc.cartella(), QStringLiteral("Prova.qk5"), false, stampa);
        QElapsedTimer tempo;
        tempo.start();
        QString file;
        if (c.Prepara())
            file = c.Componi();
        std::printf("compose to %-3s %8lld ms  pages %d  %lld bytes  peak memory %ld MB\n", stampa ? "PDF" : "RTF",
                    tempo.elapsed(), c.TX().currentPages(), QFileInfo(file).size(), PiccoMemoriaMB());
        return file;
    };
    const QString pdf = componi(true, 3);
    const QString rtf = componi(false, 3);
    if (pdf.isEmpty() || rtf.isEmpty() || !dialoghi.messages().isEmpty()) {
        std::fprintf(stderr, "composition failed: %s\n", qPrintable(dialoghi.texts().join(QLatin1Char('\n'))));
        return 1;
    }
    if (richtext::officeProgram().isEmpty()) {
        std::printf("LibreOffice not installed: conversion not measured\n");
        return 0;
    }
    QFile f(rtf);
    f.open(QIODevice::ReadOnly);
    QByteArray out;
    QString errore;
    QElapsedTimer tempo;
    tempo.start();
    const bool ok = richtext::convertWithOffice(f.readAll(), QStringLiteral("rtf"), QStringLiteral("pdf"), &out, &errore);
    std::printf("LibreOffice RTF to PDF %8lld ms  %s\n", tempo.elapsed(), ok ? "ok" : qPrintable(errore));
    return 0;
}
