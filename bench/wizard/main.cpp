// A document built by the composition wizard from the largest shipped base
// template (mode 3, every pair answered SI, every execution mode ticked) and
// composed to PDF, end to end; the anchor, measured in the same run, is the
// composition alone of the same base template copied without building.
// Goal: the whole road under 2 s.
//
//   bench_wizard [system folder]   (default: the build's data/system)

#include "ComposizioneDocumento.h"
#include "Obiettivi.h"
#include "ProgressDomande.h"
#include "Settaggi.h"
#include "modelli/CopiaModello.h"
#include "ui/ScriptedDialogs.h"
#include "wizard/WizardCSAForm.h"

#include "tables/Table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

struct Esito {
    qint64 costruzione = 0;
    qint64 composizione = 0;
    int articoli = 0;
    int modalita = 0;
    bool ok = false;
};

int ContaArticoli(const QString& cartella)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    return t.open() ? t.recordCount() : 0;
}

qint64 ComponiPdf(const QString& cartella, bool* ok)
{
    QElapsedTimer tempo;
    tempo.start();
    ComposizioneDocumento composizione(cartella, QStringLiteral("bench.qk5"), false, true);
    *ok = composizione.Prepara() && composizione.Componi().endsWith(QStringLiteral(".PDF"));
    return tempo.elapsed();
}

Esito Ancora(const QString& cartella)
{
    Esito e;
    QDir().mkpath(cartella);
    const QString archivi = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    CopiaModello(QDir(archivi).filePath(QStringLiteral("MODELLO")), cartella, TipoModello(3), false, false);
    QFile::copy(QDir(archivi).filePath(QStringLiteral("DOMANDE.DAT")), QDir(cartella).filePath(QStringLiteral("DOMANDE.DAT")));
    EliminaDomandeInutilizzate(cartella);
    e.articoli = ContaArticoli(cartella);
    e.composizione = ComponiPdf(cartella, &e.ok);
    return e;
}

Esito Wizard(const QString& cartella)
{
    Esito e;
    QDir().mkpath(cartella);
    QElapsedTimer tempo;
    tempo.start();
    {
        TWizardCSAForm form;
        form.Cartella = cartella;
        form.Modo = 3;
        if (!form.FormShow())
            return e;
        for (int n = 1; n <= 56; ++n)
            if (QAbstractButton* si = form.pulsante(QStringLiteral("cxButtonSI%1").arg(n)); si && !si->isChecked())
                si->click();
        form.TableDATI.first();
        form.TableDATI.edit();
        form.TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-MISURA")).setAmount(50000000);
        form.TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-CORPO")).setAmount(30000000);
        form.TableDATI.post();
        QTreeWidget* elenco = form.cxDBTreeListMODALITAESECUZIONE;
        for (int i = 0; i < elenco->topLevelItemCount(); ++i)
            elenco->topLevelItem(i)->setCheckState(0, Qt::Checked);
        e.modalita = elenco->topLevelItemCount();
        form.dxWizardControl1->setActivePage(form.dxWizardControlPageSEZ2);
        form.dxWizardControl1->press(ui::WizardButton::Finish);
        if (!form.Risultato)
            return e;
    }
    e.costruzione = tempo.elapsed();
    e.articoli = ContaArticoli(cartella);
    e.composizione = ComponiPdf(cartella, &e.ok);
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedDialogs dialoghi;
    QTemporaryDir dir;
    Settaggi::SystemPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/system");
    Settaggi::ModelliPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/modelli");
    Settaggi::TempPath = dir.path();
    Settaggi::TipoWP = 3;

    const Esito ancora = Ancora(dir.filePath(QStringLiteral("ancora")));
    const Esito wizard = Wizard(dir.filePath(QStringLiteral("wizard")));
    if (!ancora.ok || !wizard.ok) {
        std::fprintf(stderr, "bench_wizard: composizione non riuscita (%s)\n",
                     qPrintable(dialoghi.texts().join(QStringLiteral(" | "))));
        return 1;
    }
    const qint64 totale = wizard.costruzione + wizard.composizione;
    std::printf("anchor: base template INDICECORPOMISURA copied, %d rows, composed to PDF in %lld ms\n",
                ancora.articoli, static_cast<long long>(ancora.composizione));
    std::printf("wizard: mode 3, every pair SI, %d execution modes ticked, built in %lld ms (%d rows), "
                "composed to PDF in %lld ms, total %lld ms\n",
                wizard.modalita, static_cast<long long>(wizard.costruzione), wizard.articoli,
                static_cast<long long>(wizard.composizione), static_cast<long long>(totale));
    std::printf("ratio total / anchor: %.2f\n",
                ancora.composizione > 0 ? double(totale) / double(ancora.composizione) : 0.0);
    bench::Obiettivi obiettivi;
    obiettivi.sotto(QStringLiteral("wizard, building and composition to PDF"), double(totale), 2000);
    return obiettivi.esito();
}
