#include "CompattaDocumento.h"

#include "ContenitoreDocumento.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "VramtEditorForm.h"
#include "tables/Database.h"
#include "tables/Maintenance.h"
#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QTime>

namespace {

QString Ora() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

// The table a "*.DAT" file holds, when it is one of the engine's tables: an
// upper-case name whose definitions can be read.
bool TabellaDelFile(const QString& cartella, const QString& file, QString& nome)
{
    const QFileInfo info(file);
    nome = info.completeBaseName();
    if (info.fileName() != nome.toUpper() + QStringLiteral(".DAT") || info.suffix() != QStringLiteral("DAT"))
        return false;
    tables::TableDef def;
    return tables::readTableDef(cartella, nome, &def);
}

void Barra(QProgressBar* barra, int valore, int massimo)
{
    if (!barra)
        return;
    barra->setMaximum(massimo);
    barra->setValue(valore);
    barra->repaint();
}

void NascondiBarra(QProgressBar* barra)
{
    if (barra)
        barra->hide();
}

// Deletes the working folder and hides the bar when the pass ends, however it ends.
struct FineCompattazione {
    QProgressBar* barra;
    QString cartella;
    ~FineCompattazione()
    {
        NascondiBarra(barra);
        if (!cartella.isEmpty())
            EliminaCartella(cartella);
    }
};

} // namespace

void TCompattaDocumentoForm::CompattaCartella(const QString& cartella)
{
    QStringList file;
    ElencaFile(cartella, QStringLiteral("*.DAT"), file, false);
    if (Avanzamento)
        Avanzamento(0, int(file.size()));
    MemoLOG.clear();
    MemoLOG << QStringLiteral("Inizio compattazione e verifica documento. Ore ") + Ora();
    for (int i = 0; i < file.size(); ++i) {
        if (Avanzamento)
            Avanzamento(i + 1, int(file.size()));
        const QString prefisso = QLatin1Char('[') + QFileInfo(file[i]).fileName() + QStringLiteral("]: ");
        QString nome;
        if (!TabellaDelFile(cartella, file[i], nome)) {
            MemoLOG << prefisso + QStringLiteral("Versione tabella non corretta. Compattazione impossibile.");
            continue;
        }
        if (tables::verifyTable(cartella, nome)) {
            MemoLOG << prefisso + QStringLiteral("Verifica dati effettuata con successo");
        } else {
            MemoLOG << prefisso + QStringLiteral("Verifica dati fallita");
            if (tables::repairTable(cartella, nome)) {
                MemoLOG << prefisso + QStringLiteral("Riparazione dati in corso ...")
                        << prefisso + QStringLiteral("Riparazione dati effettuata con successo");
            } else {
                MemoLOG << prefisso + QStringLiteral("Riparazione dati fallita");
            }
        }
        if (!tables::optimizeTable(cartella, nome))
            MemoLOG << prefisso + QStringLiteral("Versione tabella non corretta. Compattazione impossibile.");
    }
    MemoLOG << QStringLiteral("Fine compattazione e verifica documento. Ore ") + Ora();
}

void EseguiCompattaDocumento(QProgressBar* barra, const MostraLogCompattazione& mostraLog)
{
    ui::FileRequest richiesta;
    richiesta.filter = QStringLiteral("Orvilo Tarvesi (*.QK5 *.qk5)");
    const QString documento = ui::dialogs().openFileName(richiesta);
    if (documento.isEmpty() || !QFileInfo(documento).isFile())
        return;
    FineCompattazione fine{barra, {}};
    QString errore;
    if (!ApriDocumentoZip(documento, true, fine.cartella, &errore)) {
        MessaggioErrore(errore);
        return;
    }
    TCompattaDocumentoForm form;
    form.Avanzamento = [barra](int posizione, int totale) {
        if (posizione == 0) {
            NascondiBarra(barra);
            Barra(barra, 0, totale);
            if (barra)
                barra->show();
        }
        Barra(barra, posizione, totale);
    };
    form.CompattaCartella(fine.cartella);
    if (!SalvaDocumentoZip(fine.cartella, documento, &errore)) {
        MessaggioErrore(errore);
        return;
    }
    NascondiBarra(barra);
    const QString testo = form.MemoLOG.join(QLatin1Char('\n'));
    if (mostraLog) {
        mostraLog(QStringLiteral("Compattazione documento"), testo);
    } else {
        QString risultato;
        EseguiVramtEditor(QStringLiteral("Compattazione documento"), testo, false, risultato);
    }
}
