// The checks as the document window runs them: the missing-data check with
// its editor, the question check, the report command and the spell check.
#include "ControlliComposizione.h"
#include "ControlloOrtograficoForm.h"
#include "DatiMancanti.h"
#include "DocumentoDiProva.h"
#include "ModificaDatiMancantiForm.h"
#include "PraticaFixture.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "tables/Tables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace praticatest;

namespace {

// The marker whose presence the missing-data check looks for in article texts.
const QString M = QStringLiteral("#DATI-MANCANTI#");

// Runs the action on the first modal dialog of type T that the code under
// test shows, from inside that dialog's own loop. A dialog of T that never
// comes leaves the test failing instead of waiting: after 10 s (2000 turns)
// whatever modal window is open is closed.
template<class T> void AlModale(std::function<void(T&)> azione)
{
    // The timer has no parent; it is freed through deleteLater once it stops, both when the dialog
    // is found and when the wait runs out.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The turn count is shared so that every copy of the lambda counts the same turns.
    auto giri = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, azione, giri] {
        QWidget* modale = QApplication::activeModalWidget();
        // qobject_cast gives null when no modal window is open or when it is of another type, so
        // the timer keeps polling until the expected dialog appears.
        if (auto* d = qobject_cast<T*>(modale)) {
            timer->stop();
            timer->deleteLater();
            // The timer is stopped before the action runs, so the action runs only once even if it
            // starts nested event loops of its own.
            azione(*d);
        } else if (++*giri > 2000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog never came";
            // Closing the open modal ends its loop, so the call under test returns and the test
            // can go on to report the failure.
            if (modale)
                modale->close();
        }
    });
    timer->start();
}

void ImpostaDato(TPraticaForm& p, const QString& campo, bool valore)
{
    // Edits the current TableDATI record and requires the post to succeed.
    p.TableDATI.edit();
    p.TableDATI.fieldByName(campo).setBoolean(valore);
    ASSERT_TRUE(p.TableDATI.post());
}

// Reads the stored TESTO through a separate table on the document folder, so the result is what is
// on disk and not what the window shows; "?" comes back when INDICE cannot be opened or the id is
// missing, so the comparison simply fails.
QString TestoArticolo(TPraticaForm& p, int id)
{
    tables::Table t;
    t.setDatabaseName(p.CartellaDocumento());
    t.setTableName(QStringLiteral("INDICE"));
    t.setIndexName(QStringLiteral("CodIndex"));
    if (!t.open() || !t.findKey({id}))
        return QStringLiteral("?");
    return controllitest::Testo(t.fieldByName(QStringLiteral("TESTO")).asBytes());
}

class Controlli : public Pratica {
protected:
    // The spell-dialog factory is a global, so it is cleared here to keep a replacement set by one
    // test out of the next.
    void TearDown() override
    {
        CreaDialogoOrtografico = nullptr;
        Pratica::TearDown();
    }
};

} // namespace

TEST_F(Controlli, ControlloDatiMancantiSpentoOSenzaMarcatori)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("Art. 1"), controllitest::Rtf(QStringLiteral("Tutto ") + M));
    ImpostaDato(*p, QStringLiteral("CHECKDATIMANCANTI"), false);
    // With CHECKDATIMANCANTI off, the check passes at once and shows nothing, even though the
    // article holds the marker.
    EXPECT_TRUE(ControllaDatiMancanti(*p));
    EXPECT_TRUE(dialoghi->texts().isEmpty());

    // Without markers the check offers to switch itself off.
    p->TXTextControl1().setText(QStringLiteral("Tutto"));
    // Leaving the editor writes the on-screen text, now without the marker, back to the article
    // before the check runs.
    p->TXTextControl1Exit();
    ImpostaDato(*p, QStringLiteral("CHECKDATIMANCANTI"), true);
    // Yes to the question switches the check off in TableDATI; No has the focus, so it is the
    // default answer.
    dialoghi->setNextAnswer(ui::Button::Yes);
    EXPECT_TRUE(ControllaDatiMancanti(*p));
    EXPECT_EQ(dialoghi->texts(), QStringList{QStringLiteral(
                                     "La funzione di verifica non ha riscontrato la presenza di #DATI-MANCANTI#. Si "
                                     "desidera disabilitare il controllo per il documento corrente?")});
    EXPECT_EQ(dialoghi->messages().value(0).focus, ui::Button::No);
    EXPECT_FALSE(p->TableDATI.fieldByName(QStringLiteral("CHECKDATIMANCANTI")).asBoolean());
    // The check works on a copy of INDICE in the memory database and must drop it before
    // returning.
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, QStringLiteral("INDICE")));
    dialoghi->clear();
    // With the check now off, a second run asks nothing.
    EXPECT_TRUE(ControllaDatiMancanti(*p));
    EXPECT_TRUE(dialoghi->texts().isEmpty());
}

TEST_F(Controlli, LEditorScriveITestiNelDocumento)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int cap = aggiungiArticolo(*p, 1, QStringLiteral("Capitolo"), controllitest::Rtf(QStringLiteral("Intro")));
    const int art = aggiungiArticolo(*p, cap, QStringLiteral("Art. 1"),
                                     controllitest::Rtf(QStringLiteral("Importo ") + M + QStringLiteral(" euro")));
    ImpostaDato(*p, QStringLiteral("CHECKDATIMANCANTI"), true);
    // The modified flag is cleared so that the save in the editor can be seen to set it.
    p->ImpostaModificato(false);
    ASSERT_EQ(p->ArticoloCorrente(), art);

    bool pannelloRadice = true, pannelloArticolo = false;
    QStringList titoli;
    Qt::ScrollBarPolicy orizzontale = Qt::ScrollBarAlwaysOff, verticale = Qt::ScrollBarAlwaysOff;
    AlModale<TModificaDatiMancantiForm>([&](TModificaDatiMancantiForm& f) {
        // Both scroll bars, on the widget itself: the A4 line and long articles can be read.
        const auto* testo = f.findChild<richtext::TTXTextControl*>();
        ASSERT_TRUE(testo);
        orizzontale = testo->horizontalScrollBarPolicy();
        verticale = testo->verticalScrollBarPolicy();
        for (QTreeWidgetItemIterator it(f.albero()); *it; ++it)
            titoli << (*it)->text(0);
        // Article 1 is the root, CAPITOLATO: its text panel is hidden, while the article's panel
        // is shown.
        ASSERT_TRUE(f.VaiArticolo(1));
        pannelloRadice = f.TestoVisibile();
        ASSERT_TRUE(f.VaiArticolo(art));
        pannelloArticolo = f.TestoVisibile();
        f.TXTextControl1().setText(QStringLiteral("Importo 1.000 euro"));
        f.findChild<QPushButton*>(QStringLiteral("ButtonSALVA"))->click();
    });
    EXPECT_TRUE(ControllaDatiMancanti(*p));
    // The tree lists every article in order: the root, the chapter, then the article under it.
    EXPECT_EQ(titoli, QStringList({"CAPITOLATO", "Capitolo", "Art. 1"}));
    EXPECT_EQ(orizzontale, Qt::ScrollBarAsNeeded);
    EXPECT_EQ(verticale, Qt::ScrollBarAsNeeded);
    EXPECT_FALSE(pannelloRadice);
    EXPECT_TRUE(pannelloArticolo);
    EXPECT_EQ(TestoArticolo(*p, art), QStringLiteral("Importo 1.000 euro"));
    EXPECT_EQ(TestoArticolo(*p, cap), QStringLiteral("Intro"));
    // The window shows the new text and nothing stale goes back.
    EXPECT_EQ(p->TXTextControl1().text(), QStringLiteral("Importo 1.000 euro"));
    p->TXTextControl1Exit();
    EXPECT_EQ(TestoArticolo(*p, art), QStringLiteral("Importo 1.000 euro"));
    EXPECT_TRUE(p->Modificato());
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, QStringLiteral("INDICE")));
}

TEST_F(Controlli, AnnullareLEditorFermaLaComposizione)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    // After a Cancel the article must keep its marker and the document must stay unmodified.
    const int art = aggiungiArticolo(*p, 1, QStringLiteral("Art. 1"), controllitest::Rtf(M + QStringLiteral("{CIG}")));
    ImpostaDato(*p, QStringLiteral("CHECKDATIMANCANTI"), true);
    p->ImpostaModificato(false);
    AlModale<TModificaDatiMancantiForm>([&](TModificaDatiMancantiForm& f) {
        f.VaiArticolo(art);
        f.TXTextControl1().setText(QStringLiteral("cambiato"));
        f.findChild<QPushButton*>(QStringLiteral("ButtonANNULLA"))->click();
    });
    // Cancelling the editor makes the check return false, which is what stops the composition.
    EXPECT_FALSE(ControllaDatiMancanti(*p));
    EXPECT_EQ(TestoArticolo(*p, art), M + QStringLiteral("{CIG}"));
    EXPECT_FALSE(p->Modificato());
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, QStringLiteral("INDICE")));
}

TEST_F(Controlli, ControlloDomandeSiSpegneQuandoNonRestanoDomande)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    // A new document already has questions in TableDOMANDE.
    ASSERT_FALSE(p->TableDOMANDE.isEmpty());
    const int art = aggiungiArticolo(*p, 1, QStringLiteral("Art. 1"),
                                     controllitest::Rtf(QStringLiteral("Con |DOMANDA.001| qui")));
    ImpostaDato(*p, QStringLiteral("CHECKDOMANDE"), true);
    // An expansion that applies question 1.
    const EspansioneDomande espandi = [](tables::Table& d, const QByteArray& testo) {
        if (d.findKey({1})) {
            d.edit();
            d.fieldByName(QStringLiteral("VISIBILEINPRATICA")).clear();
            d.post();
        }
        QByteArray t = testo;
        return t.replace("|DOMANDA.001|", "risposta");
    };
    // The navigation item for the question data is visible while questions remain and is hidden
    // once none do.
    auto* nav = p->findChild<QTreeWidget*>(QStringLiteral("dxNavBar1"));
    ASSERT_TRUE(nav);
    QTreeWidgetItem* link =
        nav->findItems(QStringLiteral("Altri dati (parte prima)"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isHidden());
    ControllaDomande(*p, espandi);
    EXPECT_EQ(TestoArticolo(*p, art), QStringLiteral("Con risposta qui"));
    EXPECT_EQ(p->TXTextControl1().text(), QStringLiteral("Con risposta qui"));
    // Once the expansion has cleared question 1, the form's question table has no rows, so the
    // check switches CHECKDOMANDE off and hides the navigation item.
    EXPECT_TRUE(p->TableDOMANDE.isEmpty());
    EXPECT_FALSE(p->TableDATI.fieldByName(QStringLiteral("CHECKDOMANDE")).asBoolean());
    EXPECT_TRUE(link->isHidden());
}

TEST_F(Controlli, ComandoVerificaArgomentiApreIlReport)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("Art. 1"), controllitest::Rtf(QStringLiteral("Testo")));
    // A marker typed but not yet written back is in the report.
    p->TXTextControl1().setText(QStringLiteral("Manca ") + M + QStringLiteral("{il CIG} qui"));
    // Apertura records the files the code asks to open, so the report shows up there as a path and
    // nothing is launched.
    controllitest::Apertura apertura;
    // The command must produce exactly one opened file, the report PDF in TempPath, and no
    // message.
    p->EseguiComando(20);
    ASSERT_EQ(apertura.aperti.size(), 1);
    EXPECT_EQ(apertura.aperti[0], QDir(Settaggi::TempPath).filePath(QStringLiteral("Verifica argomenti.PDF")));
    EXPECT_TRUE(dialoghi->texts().isEmpty()) << dialoghi->lastText().toStdString();
}

TEST_F(Controlli, ControlloOrtograficoSenzaDizionario)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    QTemporaryDir comune;
    const QString vecchio = Settaggi::CommonPath;
    // The empty folder has no dictionary settings file, so the command must stop with the message
    // and leave the document unmodified.
    Settaggi::CommonPath = comune.path();
    p->ImpostaModificato(false);
    p->EseguiComando(24);
    Settaggi::CommonPath = vecchio;
    EXPECT_EQ(dialoghi->texts(), QStringList{QStringLiteral(
                                     "Dizionario non disponibile\r\nImpossibile effettuare il controllo ortografico.")});
    EXPECT_FALSE(p->Modificato());
}

namespace {

class Correttore : public DialogoOrtografico {
public:
    DecisioneOrtografica Decidi(const ParolaSconosciuta& p) override
    {
        // Always replaces the word with its first suggestion; value(0) gives an empty string when
        // there is none.
        return {SceltaOrtografica::Sostituisci, p.suggerimenti.value(0)};
    }
};

} // namespace

TEST_F(Controlli, ControlloOrtograficoDalComando)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int art = aggiungiArticolo(*p, 1, QStringLiteral("Art. 1"), controllitest::Rtf(QStringLiteral("Testo")));
    // The text on screen is checked, the stored one is older.
    p->TXTextControl1().setText(QStringLiteral("Le lavorazzioni previste."));
    QTemporaryDir comune;
    // Only an empty settings file is created, and that is enough here for the dictionary to open
    // and offer "lavorazioni".
    QFile impostazione(FileDizionario(comune.path()));
    ASSERT_TRUE(impostazione.open(QIODevice::WriteOnly));
    impostazione.close();
    const QString vecchio = Settaggi::CommonPath;
    Settaggi::CommonPath = comune.path();
    CreaDialogoOrtografico = [] { return std::make_unique<Correttore>(); };
    p->ImpostaModificato(false);
    // The form's start button runs the check with Correttore and the close button then ends the
    // form's loop.
    AlModale<TControlloOrtograficoForm>([](TControlloOrtograficoForm& f) {
        f.findChild<QPushButton*>(QStringLiteral("ButtonAVVIA"))->click();
        f.findChild<QPushButton*>(QStringLiteral("ButtonCHIUDI"))->click();
    });
    p->EseguiComando(24);
    Settaggi::CommonPath = vecchio;
    EXPECT_EQ(dialoghi->texts(), QStringList{QStringLiteral("Controllo ortografico completo.")});
    // The fix reaches both the stored article and the editor on screen, and marks the document
    // modified.
    EXPECT_EQ(TestoArticolo(*p, art), QStringLiteral("Le lavorazioni previste."));
    EXPECT_EQ(p->TXTextControl1().text(), QStringLiteral("Le lavorazioni previste."));
    EXPECT_TRUE(p->Modificato());
}
