// What is being typed in the document window, in whichever field, reaches the
// tables and the saved file whatever ends the typing, even a command that
// takes no focus (a toolbar button, a menu, a key of the main window).
#include "PraticaFixture.h"

#include "ContenitoreDocumento.h"
#include "InterfacceDocumento.h"
#include "TestoArticolo.h"
#include "tables/Table.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <functional>

using namespace praticatest;

namespace {

// Typed into every text field. Fields named IMPORTO… get "1234" instead, see Digitato.
const QString kScritto = QStringLiteral("Zeta");

// The value of a field of the first row of a table (or of the row whose
// IDUNICO is given) in a folder, read through a cursor of its own.
QString Memorizzato(const QString& cartella, const QString& tabella, const QString& campo, int idUnico = 0)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(tabella);
    if (!t.open())
        return QStringLiteral("<tabella %1 non aperta>").arg(tabella);
    // With an id the row is located by IDUNICO. Otherwise the comma expression moves to the first
    // row and reports an empty table through eof.
    if (idUnico ? !t.locate({QStringLiteral("IDUNICO")}, {idUnico}) : (t.first(), t.eof()))
        return QStringLiteral("<riga assente>");
    const tables::Field& f = t.fieldByName(campo);
    const QByteArray rtf = f.asBytes();
    return rtf.startsWith("{\\rtf") ? TestoSemplice(rtf).trimmed() : f.displayText();
}

// The same, from a saved document file.
QString MemorizzatoNelFile(const QString& file, const QString& tabella, const QString& campo, int idUnico = 0)
{
    // The file is unpacked into a folder returned in cartella, read like a working folder and then
    // deleted.
    QString cartella;
    if (!ApriDocumentoZip(file, true, cartella))
        return QStringLiteral("<file illeggibile>");
    const QString valore = Memorizzato(cartella, tabella, campo, idUnico);
    QDir(cartella).removeRecursively();
    return valore;
}

// One editable field and where to find it on the form. The rows of kCampi drive every test below
// by index: 0–3 are plain controls, 6 is the variables grid.
struct Campo {
    const char* nome;
    const char* tabella;
    const char* campo;
    const char* pagina; // the link of the navigation bar; empty for the article's page
    const char* oggetto; // the control, or the grid whose cell is edited
    int colonna;         // the grid's column
    const char* atteso;  // the stored value's display text, when not what was typed
};

const Campo kCampi[] = {
    {"testo dell'articolo", "INDICE", "TESTO", "", "TXTextControl1", 0, nullptr},
    {"note dell'articolo", "INDICE", "NOTE", "", "DBMemoNOTE", 0, nullptr},
    {"comune", "DATI", "COMUNE", "Dati dell'opera", "DBEditCOMUNE", 0, nullptr},
    {"oggetto", "DATI", "OGGETTO", "Dati dell'opera", "DBEditOGGETTO", 0, nullptr},
    {"importo a misura", "DATI", "IMPORTO-LAVORI-MISURA", "Dati economici", "DBEditIMPORTO-LAVORI-MISURA", 0,
     "1234,00"},
    {"campo libero", "DATI", "TESTO1", "Campi liberi", "DBEditTESTO1", 0, nullptr},
    {"valore di variabile", "VARIABILI", "VALORE", "Variabili libere", "cxGridVARIABILI", 1, nullptr},
    {"importo di categoria", "QUADRO", "IMPORTO", "Dati economici", "cxGridQUADRO", 3, "1234,00"},
};

QString Digitato(const Campo& c)
{
    // Amount fields get digits, which the form stores and displays as "1234,00" (see atteso).
    return QString::fromLatin1(c.campo).startsWith(QLatin1String("IMPORTO")) ? QStringLiteral("1234") : kScritto;
}

QString Atteso(const Campo& c)
{
    return c.atteso ? QString::fromUtf8(c.atteso) : kScritto;
}

} // namespace

class Digitazione : public Pratica {
protected:
    // A saved document with one article, the field's page shown, the field
    // given the focus and the keys typed into it.
    TPraticaForm* Prepara(const Campo& c, const QString& nome)
    {
        TPraticaForm* p = nuovo();
        if (!p)
            return nullptr;
        m_articolo = aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
        aggiungiArticolo(*p, 1, QStringLiteral("ALTRO"));
        p->VaiArticolo(m_articolo);
        p->dxNavBar1LinkClick(QStringLiteral("Variabili libere"));
        p->EseguiComando(5);
        if (!salvaCome(nome))
            return nullptr;
        // The main window is made active so that setFocus below makes the control QApplication's
        // focus widget. The grid branch and the later tests read that focus widget.
        QApplication::setActiveWindow(&finestra->principale);
        const QString pagina = QString::fromUtf8(c.pagina);
        p->dxNavBar1LinkClick(pagina.isEmpty() ? QStringLiteral("Struttura del documento") : pagina);
        QWidget* w = p->findChild<QWidget*>(QString::fromLatin1(c.oggetto));
        if (!w)
            return nullptr;
        if (auto* griglia = qobject_cast<ui::DbGrid*>(w)) {
            const QModelIndex cella = griglia->model()->index(0, c.colonna);
            griglia->setFocus();
            griglia->setCurrentIndex(cella);
            griglia->edit(cella);
            w = QApplication::focusWidget();
            if (!w || !griglia->isAncestorOf(w))
                return nullptr;
        } else {
            w->setFocus();
        }
        QTest::keyClicks(w, Digitato(c));
        return p;
    }

    // IDUNICO of the "ARTICOLO" row; INDICE fields are read from this row, every other table from
    // its first row.
    int m_articolo = 0;
};

TEST_F(Digitazione, QuelloCheSiStaScrivendoVaNelDocumentoComunqueFinisca)
{
    struct Azione {
        const char* nome;
        // Ends the typing; returns the saved file to read, or empty to read the working folder.
        std::function<QString(TPraticaForm&)> esegui;
        bool soloArticolo; // needs the article's page
    };
    QString lettoDalComporre;
    const Campo* corrente = nullptr;
    int idCorrente = 0;
    // Composing is replaced by a hook that reads the field from the working folder at the moment
    // composing starts. This proves the typing was stored before it.
    InterfacceDocumento::EseguiComponiDocumento = [&](const QString& cartella, const QString&, QString&, bool, bool) {
        lettoDalComporre = Memorizzato(cartella, QString::fromLatin1(corrente->tabella),
                                       QString::fromLatin1(corrente->campo), idCorrente);
    };
    const Azione azioni[] = {
        {"Salva",
         [this](TPraticaForm& p) {
             // The saved file is returned, so the value is read from the file, not from the
             // working folder.
             SalvaDocumento(*finestra, AzioneSalvataggio::Salva);
             return p.FileDocumento();
         },
         false},
        {"Salva con nome",
         [this](TPraticaForm& p) {
             // The scripted dialog answers the file name; FileDocumento afterwards names the new
             // file.
             dialoghi->setNextFileName(dati(QStringLiteral("Altro.qk5")));
             SalvaDocumento(*finestra, AzioneSalvataggio::SalvaConNome);
             return p.FileDocumento();
         },
         false},
        {"chiusura con Sì",
         [this](TPraticaForm& p) {
             // The file name is taken before closing, because the form is gone afterwards.
             const QString file = p.FileDocumento();
             // The close is answered Yes; the deferred deletions are then flushed before the file
             // is read.
             dialoghi->setNextAnswer(ui::Button::Yes);
             finestra->area->currentSubWindow()->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             return file;
         },
         false},
        {"Componi documento",
         [](TPraticaForm& p) {
             // Command 16 is the action labelled "Componi documento". The sentinel tells the loop
             // to use the value the hook captured.
             p.EseguiComando(16);
             return QStringLiteral("<componi>");
         },
         false},
        {"Componi documento (debugging mode)",
         [](TPraticaForm& p) {
             p.EseguiComando(27);
             return QStringLiteral("<componi>");
         },
         false},
        {"un altro documento",
         [this](TPraticaForm&) {
             // Opening another document is the only thing done; the value is read from the first
             // document's working folder.
             nuovo();
             return QString();
         },
         false},
        {"rotella sull'albero",
         [](TPraticaForm& p) {
             QWidget* vista = p.albero()->viewport();
             const QPoint centro = vista->rect().center();
             // One wheel notch down (delta -120) at the centre of the tree's viewport; the case is
             // run only for fields on the article's page.
             QWheelEvent rotella(centro, vista->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                                 Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(vista, &rotella);
             return QString();
         },
         true},
    };
    int n = 0;
    for (const Campo& c : kCampi)
        for (const Azione& a : azioni) {
            if (a.soloArticolo && *c.pagina)
                continue;
            SCOPED_TRACE(std::string(c.nome) + " / " + a.nome);
            corrente = &c;
            lettoDalComporre.clear();
            // A new file name per case keeps the saves of one case from meeting those of another.
            TPraticaForm* p = Prepara(c, QStringLiteral("Prova%1.qk5").arg(++n));
            ASSERT_TRUE(p);
            const QString cartella = p->CartellaDocumento();
            const int id = QLatin1String(c.tabella) == QLatin1String("INDICE") ? m_articolo : 0;
            idCorrente = id;
            const QString file = a.esegui(*p);
            // The source of the value: "<componi>" uses the hook's capture, an empty name the
            // working folder kept before the action, any other name the saved file.
            const QString letto = file == QLatin1String("<componi>") ? lettoDalComporre
                                  : file.isEmpty()
                                      ? Memorizzato(cartella, QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo), id)
                                      : MemorizzatoNelFile(file, QString::fromLatin1(c.tabella),
                                                           QString::fromLatin1(c.campo), id);
            EXPECT_EQ(letto, Atteso(c));
            // Everything is closed and the queued dialog answers cleared, so no answer left over
            // from one case is used by the next.
            chiudiTutto();
            dialoghi->clear();
        }
    InterfacceDocumento::EseguiComponiDocumento = nullptr;
}

TEST_F(Digitazione, DopoIlSalvataggioSiContinuaAScrivereNelloStessoCampo)
{
    // Only the four plain controls. After a save the focus must stay on the same widget, and a
    // further "9" must be appended to what was stored.
    for (const Campo& c : {kCampi[0], kCampi[1], kCampi[2], kCampi[3]}) {
        SCOPED_TRACE(c.nome);
        TPraticaForm* p = Prepara(c, QStringLiteral("Continua.qk5"));
        ASSERT_TRUE(p);
        QWidget* scritto = QApplication::focusWidget();
        ASSERT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
        ASSERT_EQ(QApplication::focusWidget(), scritto);
        QTest::keyClicks(scritto, QStringLiteral("9"));
        ASSERT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
        const int id = QLatin1String(c.tabella) == QLatin1String("INDICE") ? m_articolo : 0;
        EXPECT_EQ(MemorizzatoNelFile(p->FileDocumento(), QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo), id),
                  Atteso(c) + QStringLiteral("9"));
        chiudiTutto();
    }
}

TEST_F(Digitazione, DopoIlSalvataggioLaGrigliaRiprendeIlFuoco)
{
    // The variables grid, whose cell editor has the focus when Prepara returns.
    const Campo& c = kCampi[6];
    TPraticaForm* p = Prepara(c, QStringLiteral("Griglia.qk5"));
    ASSERT_TRUE(p);
    auto* griglia = p->findChild<ui::DbGrid*>(QString::fromLatin1(c.oggetto));
    ASSERT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    // After the save the focus is back on the grid itself, and the typed value is in the saved
    // file.
    EXPECT_EQ(QApplication::focusWidget(), griglia);
    EXPECT_EQ(MemorizzatoNelFile(p->FileDocumento(), QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo)),
              Atteso(c));
}
