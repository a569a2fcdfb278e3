// bench_docwin [articoli]          times open/show, close and save of a document
// bench_docwin --crea file [n]      writes a sample document of n articles
//
// The document has chapters of 9 articles, each with 2 sub-articles of 4
// nodes (the shape of a composed capitolato), written as a new document's
// tables are (before any upgrade). Opening goes the program's own road and is
// timed until the window, its tree and the first article have been painted.
// Each run opens a fresh copy of that file: the tables are upgraded in the
// working folder only (the file is checked to be left as it was), the
// system's master questionnaire (the build's data folder) is copied in and
// pruned against the articles behind its progress window. The document is
// then saved, which writes the upgraded tables, and opened again, current
// already. Goal: the opening of the older document, 10,000 articles, under
// one second (median of the runs); unzip and zip of the same file are the
// anchors.
#include "ComandiDocumento.h"
#include "ControlliComposizione.h"
#include "ContenitoreDocumento.h"
#include "Obiettivi.h"
#include "PraticaForm.h"
#include "RoutineFile.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

class Principale : public FinestraDocumenti {
public:
    Principale() : area(new QMdiArea(&finestraPrincipale)) { finestraPrincipale.setCentralWidget(area); }
    QWidget* finestra() override { return &finestraPrincipale; }
    QMdiArea* areaDocumenti() override { return area; }
    TListaRecenti& recenti() override { return lista; }
    QMainWindow finestraPrincipale;
    QMdiArea* area;
    TListaRecenti lista;
};

// A document of n nodes below the root, every one with a short formatted text.
bool CreaDocumento(const QString& file, int articoli)
{
    QTemporaryDir cartella;
    QString errore;
    if (!CreaTabelleDocumento(cartella.path(), &errore)) {
        std::fprintf(stderr, "%s\n", qPrintable(errore));
        return false;
    }
    tables::Table t;
    t.setDatabaseName(cartella.path());
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open(&errore))
        return false;
    richtext::TextControlModel tx;
    t.startTransaction();
    // The root's own text: the front page of the specification.
    t.first();
    tx.setText(QStringLiteral("CAPITOLATO SPECIALE D'APPALTO\r\nLavori di manutenzione straordinaria del ponte "
                              "sul torrente.\r\nIl presente capitolato disciplina l'esecuzione delle opere."));
    tx.setSelStart(0);
    tx.setSelLength(29);
    tx.setFontBold(1);
    tx.setAlignment(2);
    t.edit();
    t.fieldByName(QStringLiteral("TESTO")).setBytes(LeggiRTF(tx));
    t.post();
    // The parent of each level: chapter, article, sub-article.
    int padri[3] = {1, 1, 1};
    for (int i = 0; i < articoli; ++i) {
        // Within a chapter of 100 nodes: 0 the chapter, then per article 1 + 2 x (1 + 4).
        const int k = i % 100;
        const int livello = k == 0 ? 0 : ((k - 1) % 11 == 0 ? 1 : ((k - 2) % 11 % 5 == 0 ? 2 : 3));
        const bool nuovoCapitolo = livello == 0;
        tx.setText(QStringLiteral("Art. %1 - Le opere oggetto dell'appalto sono eseguite secondo le regole "
                                  "dell'arte e le prescrizioni della Direzione dei Lavori.\r\nL'importo è "
                                  "compensato a misura; la penale giornaliera è fissata nel contratto.")
                       .arg(i + 1));
        tx.setSelStart(0);
        tx.setSelLength(8);
        tx.setFontBold(1);
        t.append();
        t.fieldByName(QStringLiteral("PADRE")).setInteger(livello == 0 ? 1 : padri[livello - 1]);
        t.fieldByName(QStringLiteral("ORDINE")).setInteger(i + 1);
        t.fieldByName(QStringLiteral("TITOLO"))
            .setString(nuovoCapitolo ? QStringLiteral("CAPITOLO %1 - OPERE E PRESCRIZIONI").arg(i / 100 + 1)
                                     : QStringLiteral("Articolo %1 - Prescrizioni di esecuzione").arg(i + 1));
        t.fieldByName(QStringLiteral("TESTO")).setBytes(LeggiRTF(tx));
        t.fieldByName(QStringLiteral("STATO")).setInteger(i % 17 == 3 ? 1 + i % 3 : 0);
        if (!t.post(&errore))
            return false;
        if (livello < 3)
            padri[livello] = t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    }
    t.commit();
    t.close();
    return SalvaDocumentoZip(cartella.path(), file, &errore);
}

using bench::Millisecondi;

// Opens the file as the recent list does and paints the window: the tree and
// the first article on the screen. The window opened, or null.
TPraticaForm* Apri(Principale& p, const QString& file, double* ms)
{
    TPraticaForm* pratica = nullptr;
    *ms = Millisecondi([&] {
        ApriDocumento(p, Mittente::Recenti, file);
        pratica = PraticaAttiva(p);
        QApplication::processEvents();
        p.finestraPrincipale.repaint();
    });
    return pratica;
}

QByteArray LeggiTutto(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Chiudi(Principale& p)
{
    p.area->currentSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    QTemporaryDir radice;
    Settaggi::TempPath = QDir(radice.path()).filePath(QStringLiteral("temp"));
    Settaggi::DataPath = QDir(radice.path()).filePath(QStringLiteral("dati"));
    Settaggi::SystemPath = QStringLiteral(TAVRIN_SISTEMA);
    CollegaControlli([](tables::Table&, const QByteArray& testo) { return testo; });
    QDir().mkpath(Settaggi::TempPath);
    QDir().mkpath(Settaggi::DataPath);
    if (argomenti.value(1) == QLatin1String("--crea")) {
        const int n = argomenti.size() > 3 ? argomenti[3].toInt() : 20;
        return CreaDocumento(QFileInfo(argomenti.value(2)).absoluteFilePath(), n) ? 0 : 1;
    }
    const int n = argomenti.size() > 1 ? argomenti[1].toInt() : 10000;
    const QString file = QDir(Settaggi::DataPath).filePath(QStringLiteral("Grande.qk5"));
    if (!CreaDocumento(file, n))
        return 1;
    std::printf("document: %d articles, %lld bytes\n", n, QFileInfo(file).size());

    Principale p;
    p.finestraPrincipale.resize(1400, 900);
    p.finestraPrincipale.show();
    bench::Obiettivi obiettivi;
    std::vector<double> vecchie, correnti;
    for (int giro = 0; giro < 3; ++giro) {
        // Each run opens the document as made, before an upgrade or a save.
        const QString copia = QDir(Settaggi::DataPath).filePath(QStringLiteral("Grande%1.qk5").arg(giro));
        QFile::copy(file, copia);
        const QByteArray comeEra = LeggiTutto(copia);
        double apri = 0, riapri = 0;
        TPraticaForm* pratica = Apri(p, copia, &apri);
        if (!pratica)
            return 1;
        int nodi = 0;
        for (QTreeWidgetItemIterator it(pratica->albero()); *it; ++it)
            ++nodi;
        obiettivi.verifica(QStringLiteral("every node in the tree"), nodi == n + 1);
        obiettivi.verifica(QStringLiteral("the opened file left as it was"), LeggiTutto(copia) == comeEra);
        pratica->ImpostaModificato(true);
        const double salva = Millisecondi([&] { SalvaDocumento(p, AzioneSalvataggio::Salva, pratica); });
        const double chiudi = Millisecondi([&] { Chiudi(p); });
        if (!Apri(p, copia, &riapri))
            return 1;
        Chiudi(p);
        obiettivi.verifica(QStringLiteral("the saved document opened again writes nothing"),
                           QFileInfo::exists(NomeBackup(copia, 1)) && !QFileInfo::exists(NomeBackup(copia, 2)));
        const QString estratto = QDir(radice.path()).filePath(QStringLiteral("unzip%1").arg(giro));
        const double unzip = Millisecondi([&] {
            bench::Esegui(QStringLiteral("unzip"), {QStringLiteral("-qq"), QStringLiteral("-o"), copia, QStringLiteral("-d"), estratto});
        });
        const double zip = Millisecondi([&] {
            bench::Esegui(QStringLiteral("zip"), {QStringLiteral("-qq"), QStringLiteral("-r"),
                                                  QDir(radice.path()).filePath(QStringLiteral("copia%1.zip").arg(giro)),
                                                  QStringLiteral(".")},
                          estratto);
        });
        std::printf("run %d: open+show of the older document %.1f ms (%d nodes), save %.1f ms, close %.1f ms, "
                    "open of the saved one %.1f ms | unzip %.1f ms, zip %.1f ms\n",
                    giro + 1, apri, nodi, salva, chiudi, riapri, unzip, zip);
        vecchie.push_back(apri);
        correnti.push_back(riapri);
    }
    std::printf("medians: older document %.1f ms, saved one %.1f ms\n", bench::Mediana(vecchie),
                bench::Mediana(correnti));
    if (n <= 10000)
        obiettivi.sotto(QStringLiteral("open of an older document of %1 articles to the painted window (median)").arg(n),
                        bench::Mediana(vecchie), 1000);
    return obiettivi.esito();
}
