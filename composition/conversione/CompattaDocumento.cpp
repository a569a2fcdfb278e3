#include "CompattaDocumento.h"

#include "ContenitoreDocumento.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "VramtEditorForm.h"
#include "tables/Database.h"
#include "tables/Maintenance.h"
#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QTime>

namespace {

QString Ora() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

// The table a "*.DAT" file would hold: an upper-case name.
bool NomeTabella(const QString& file, QString& nome)
{
    const QFileInfo info(file);
    nome = info.completeBaseName();
    return info.fileName() == nome.toUpper() + QStringLiteral(".DAT") && info.suffix() == QStringLiteral("DAT");
}

// Logs what a repair kept and lost: a success only when every row the
// table listed is still there.
void RegistraEsito(const tables::RepairReport& esito, const QString& prefisso, QStringList& log)
{
    log << prefisso + QStringLiteral("Riparazione dati in corso ...");
    if (esito.fallbackDefinition)
        log << prefisso + QStringLiteral("Definizioni della tabella illeggibili: ricostruite da quelle del programma");
    if (esito.complete()) {
        log << prefisso + QStringLiteral("Riparazione dati effettuata con successo");
    } else {
        log << prefisso + QStringLiteral("Riparazione dati incompleta");
        if (esito.unreadable)
            log << prefisso + QStringLiteral("Una parte della tabella non è leggibile: possono mancare altri record");
    }
    log << prefisso
               + QStringLiteral("Record presenti: %1, recuperati: %2, persi: %3")
                     .arg(esito.listed)
                     .arg(esito.recovered)
                     .arg(esito.lost());
    if (!esito.complete())
        log << prefisso + QStringLiteral("Il documento com'era resta nella prima copia di sicurezza");
}

// Repairs the table and logs how it went; false when it could not be
// repaired. A table of the program whose own definitions cannot be read has
// its rows copied with the layout the program gives it; one that cannot be
// repaired that way (the file cannot be opened as a table) is rebuilt with
// that layout and the rows that can still be read.
bool Ripara(const QString& cartella, const QString& nome, const QString& prefisso, QStringList& log)
{
    tables::TableDef programma;
    const bool conProgramma = DefinizioneTabellaDocumento(nome, Settaggi::SystemPath, &programma);
    tables::RepairReport esito;
    const bool riparata = tables::isTableFile(cartella, nome)
                          && tables::repairTable(cartella, nome, nullptr, &esito, conProgramma ? &programma : nullptr);
    if (!riparata && !(conProgramma && tables::rebuildTable(cartella, nome, programma, &esito))) {
        log << prefisso + QStringLiteral("Riparazione dati fallita");
        return false;
    }
    RegistraEsito(esito, prefisso, log);
    return true;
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
        const QString impossibile = prefisso + QStringLiteral("Versione tabella non corretta. Compattazione impossibile.");
        QString nome;
        if (!NomeTabella(file[i], nome)) {
            MemoLOG << impossibile;
            continue;
        }
        // Definitions that cannot be read may only want their index rebuilt:
        // a file is taken for a foreign one only when it holds no definitions
        // at all and is not one of the program's tables.
        tables::TableDef def;
        const bool leggibile = tables::readTableDef(cartella, nome, &def);
        if (!leggibile && !tables::isTableFile(cartella, nome)
            && !DefinizioneTabellaDocumento(nome, Settaggi::SystemPath, &def)) {
            MemoLOG << impossibile;
            continue;
        }
        if (leggibile && tables::verifyTable(cartella, nome)) {
            MemoLOG << prefisso + QStringLiteral("Verifica dati effettuata con successo");
        } else {
            MemoLOG << prefisso + QStringLiteral("Verifica dati fallita");
            if (!Ripara(cartella, nome, prefisso, MemoLOG) && !leggibile) {
                MemoLOG << impossibile;
                continue;
            }
        }
        if (!tables::optimizeTable(cartella, nome))
            MemoLOG << impossibile;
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
