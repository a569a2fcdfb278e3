// The from-template menus and the one-shot timer of the start-up.

#include "MainForm.h"

#include "Immagini.h"
#include "MenuModelli.h"
#include "Messaggi.h"
#include "PianoAggiornamento.h"
#include "Settaggi.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

// Rebuilds the three from-template submenus from the default-template table read from the "2018"
// folder under SystemPath. Each call first deletes the entries it made before, so it can run again
// without leaving duplicates in the menus or in m_vociModelli.
void TMainForm::CaricaMenuModelli()
{
    QList<RigaModello> righe;
    QString errore;
    const QString cartella = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    const bool letta = LeggiDefaultModelli(cartella, righe, &errore);
    for (const char* nome : {"dxBarSubItemDaModelloAMISURA", "dxBarSubItemDaModelloACORPO",
                             "dxBarSubItemDaModelloACORPOEMISURA"}) {
        QMenu* sottomenu = menu(QString::fromLatin1(nome));
        for (QAction* voce : sottomenu->actions()) {
            m_vociModelli.removeOne(voce);
            delete voce;
        }
        // The submenu's own "tag" property selects which rows of the table VociModelli returns for
        // it.
        const int tag = sottomenu->menuAction()->property("tag").toInt();
        for (const VoceModello& v : VociModelli(righe, tag)) {
            auto* voce = new QAction(Immagine(Immagini::DaModello), v.caption, this);
            voce->setStatusTip(v.hint);
            voce->setToolTip(v.hint);
            voce->setProperty("tag", v.tag);
            voce->setProperty("descrizione", v.descrizione);
            // Entries stay disabled while no DaModello command is set. AggiornaDisponibilita later
            // enables them by walking m_vociModelli.
            voce->setEnabled(bool(ComandiEsterni::DaModello));
            connect(voce, &QAction::triggered, this, [this, voce] { CreaDaModelloClick(voce); });
            sottomenu->addAction(voce);
            m_vociModelli.append(voce);
        }
    }
    // Without the table the menus stay empty and the start-up goes on.
    if (!letta)
        MessaggioErrore(errore);
}

// Rebuilds a VoceModello from the tag and description the entry carries, so menu entries and
// backstage gallery clicks share this one path.
void TMainForm::CreaDaModelloClick(QAction* voce)
{
    VoceModello v;
    v.tag = voce->property("tag").toInt();
    v.descrizione = voce->property("descrizione").toString();
    DescrizioneDAMODELLO = DescrizioneDaModello(v);
    EseguiApertura([this] { return ComandiEsterni::DaModello && ComandiEsterni::DaModello(*this); });
}

// The timer is stopped first, so this start-up step runs only once. A first argument that names an
// existing file is opened, and any other non-empty argument is reported. The update schedule runs
// only when no argument is still pending and a schedule is set.
void TMainForm::TimerOpenTimer()
{
    m_timerOpen->stop();
    ParametroApertura = Argomenti.value(1);
    if (!ParametroApertura.isEmpty() && QFileInfo(ParametroApertura).isFile()) {
        if (ComandiEsterni::ApriDocumento) {
            const QString percorso = ParametroApertura;
            // Clearing it lets the update schedule below run after a file argument is handed over.
            // If ApriDocumento is not set, the parameter stays and the schedule is skipped.
            ParametroApertura.clear(); // the open road takes it
            EseguiApertura([this, percorso] {
                return ComandiEsterni::ApriDocumento(*this, OrigineApertura::RigaComando, percorso);
            });
        }
    } else if (!ParametroApertura.isEmpty()) {
        MessaggioInformazione(ParametroApertura + QStringLiteral("\r\n") + QStringLiteral("Parametro non valido"));
    }
    if (!ParametroApertura.isEmpty() || !PianoAggiornamento)
        return;
    ApriInstallatore(EseguiPianoAggiornamento(*PianoAggiornamento, QDate::currentDate(), ComandiEsterni::EseguiAutoUpdate));
}
