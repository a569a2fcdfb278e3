// The extended editor: closing, menus, keys, zoom and printing.
#include "EditorProva.h"

#include "../platform/RichTextPdfTools.h"
#include "DocumentoProva.h"
#include "TestSupport.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

using namespace editortest;

namespace {

QStringList Captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << a->text();
    return out;
}

const QString Domanda = QStringLiteral("Salvare le modifiche apportate?");

} // namespace

TEST_F(Editor, ClosingReturnsTheTextOnlyWhenChangedAndSaved)
{
    const struct {
        const char* caso;
        bool cambia;
        ui::Button risposta;
        bool chiede;
        bool restituisceTesto;
    } casi[] = {
        {"nessuna modifica", false, ui::Button::None, false, false},
        {"modifica, No", true, ui::Button::No, true, false},
        {"modifica, Si", true, ui::Button::Yes, true, true},
    };
    for (const auto& c : casi) {
        dialoghi.clear();
        apri(Rtf({QStringLiteral("Testo iniziale")}));
        if (c.cambia)
            QTest::keyClicks(&controllo(), QStringLiteral("Nuovo "));
        if (c.risposta != ui::Button::None)
            dialoghi.setNextAnswer(c.risposta);
        EXPECT_TRUE(form->close()) << c.caso;
        EXPECT_EQ(dialoghi.texts(), c.chiede ? QStringList{Domanda} : QStringList{}) << c.caso;
        if (c.restituisceTesto) {
            EXPECT_TRUE(IsRTF(form->TestoRTF)) << c.caso;
            richtext::TextControlModel letto;
            ASSERT_TRUE(letto.loadRtf(form->TestoRTF, false));
            EXPECT_EQ(letto.text(), QStringLiteral("Nuovo Testo iniziale")) << c.caso;
        } else {
            EXPECT_EQ(form->TestoRTF, NonSalvare) << c.caso;
        }
    }
}

TEST_F(Editor, CancelKeepsTheWindowOpen)
{
    apri(Rtf({QStringLiteral("abc")}));
    QTest::keyClicks(&controllo(), QStringLiteral("x"));
    dialoghi.setNextAnswer(ui::Button::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modificato);
    // Escape asks the same question.
    dialoghi.setNextAnswer(ui::Button::Cancel);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialoghi.texts(), (QStringList{Domanda, Domanda}));
}

TEST_F(Editor, EseguiEditorEstesoRunsModallyAndHandsBackTheText)
{
    QByteArray risultato;
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(EditorEstesoForm);
        EXPECT_EQ(EditorEstesoForm->windowTitle(), QStringLiteral("Articolo 1"));
        EditorEstesoForm->tx().setSelStart(0);
        EditorEstesoForm->tx().setSelText(QStringLiteral("Premessa. "));
        dialoghi.setNextAnswer(ui::Button::Yes);
        EditorEstesoForm->close();
    });
    EseguiEditorEsteso(QStringLiteral("Articolo 1"), Rtf({QStringLiteral("Corpo")}), {}, false, risultato);
    EXPECT_EQ(EditorEstesoForm, nullptr);
    richtext::TextControlModel letto;
    ASSERT_TRUE(letto.loadRtf(risultato, false));
    EXPECT_EQ(letto.text(), QStringLiteral("Premessa. Corpo"));
}

TEST_F(Editor, UnreadableRtfOpensEmptyAndKeepsTheStoredText)
{
    QByteArray risultato;
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(EditorEstesoForm);
        EXPECT_EQ(EditorEstesoForm->tx().text(), QString());
        EditorEstesoForm->close();
    });
    EseguiEditorEsteso(QStringLiteral("Rotto"), QByteArrayLiteral("{\\rtf1 {\\b esadecimale \\'zz}}"), {}, false, risultato);
    EXPECT_EQ(risultato, NonSalvare);
    ASSERT_EQ(dialoghi.messages().size(), 1);
    EXPECT_TRUE(dialoghi.lastText().startsWith(QStringLiteral("Il testo non può essere aperto: ")));
}

TEST_F(Editor, ShowsAnA4PageInPageViewWithBothScrollBars)
{
    apri(); // a text loaded afterwards brings its own page
    EXPECT_EQ(tx().pageHeight(), 16837);
    EXPECT_EQ(tx().pageWidth(), 11906);
    EXPECT_EQ(tx().pageMarginL(), 907);
    EXPECT_EQ(tx().pageMarginR(), 907);
    EXPECT_EQ(tx().pageMarginT(), 1134);
    EXPECT_EQ(tx().pageMarginB(), 1020);
    EXPECT_EQ(controllo().viewMode(), 0);
    EXPECT_EQ(controllo().horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(controllo().verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_FALSE(form->Modificato);
}

TEST_F(Editor, ReadOnlyViewHasNoMenuNorButtonsAndKeepsTheFocusOffTheText)
{
    form = std::make_unique<TEditorEstesoForm>();
    form->SolaLettura = true;
    form->TestoRTF = Rtf({QStringLiteral("Solo lettura")});
    EditorEstesoForm = form.get();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("MainMenu1"))->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("TXButtonBar1"))->isVisible());
    controllo().setFocus();
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QWidget*>(QStringLiteral("TXStatusBar1")));
    form->close();
    EXPECT_EQ(form->TestoRTF, NonSalvare);
}

TEST_F(Editor, FreeVariablesFollowTheDocumentTable)
{
    QTemporaryDir dir;
    fixtures::DocumentoProva documento(dir.path());
    ASSERT_TRUE(documento.crea());
    apri({}, {});
    EXPECT_FALSE(form->variabiliLibere()->menuAction()->isVisible()) << "senza cartella";
    apri({}, dir.path());
    EXPECT_FALSE(form->variabiliLibere()->menuAction()->isVisible()) << "tabella vuota";
    for (const char* nome : {"ZONA", "ALTEZZA", "MURO"})
        ASSERT_TRUE(documento.variabile(QString::fromLatin1(nome), QStringLiteral("v")));
    apri({}, dir.path());
    EXPECT_TRUE(form->variabiliLibere()->menuAction()->isVisible());
    // In the order of the table's index, by name.
    EXPECT_EQ(Captions(form->variabiliLibere()), (QStringList{"ALTEZZA", "MURO", "ZONA"}));
    form->variabiliLibere()->actions().at(1)->trigger();
    EXPECT_EQ(tx().text(), QStringLiteral("MURO"));
}

TEST_F(Editor, KeywordMenuOffersEveryKeywordInOrder)
{
    apri();
    QMenu* variabili = nullptr;
    for (QAction* a : form->TXPopupMenu()->actions())
        if (a->text() == QStringLiteral("Variabili"))
            variabili = a->menu();
    ASSERT_TRUE(variabili);
    EXPECT_EQ(Captions(variabili), (QStringList{"Titolo argomento", "Numero argomento", "Dati generali",
                                                "Dati economici", "Campi liberi", "Variabili libere"}));
    QStringList chiavi;
    for (QAction* sezione : variabili->actions())
        if (sezione->menu())
            for (QAction* a : sezione->menu()->actions())
                chiavi << a->toolTip();
    EXPECT_EQ(chiavi.size(), 14 + 11 + 20);
    EXPECT_EQ(chiavi.first(), QStringLiteral("$COMUNE$"));
    EXPECT_EQ(chiavi.at(14), QStringLiteral("$IMPORTO-LORDO-LAVORI$"));
    EXPECT_EQ(chiavi.last(), QStringLiteral("$TESTO20$"));
    variabili->actions().first()->trigger();
    EXPECT_EQ(tx().text(), QStringLiteral("$ARGOMENTO.TITOLO$"));
    EXPECT_TRUE(form->Modificato);
}

TEST_F(Editor, PageWidthZoomDependsOnTheDesktop)
{
    apri();
    QAction* larghezza = form->azione(QStringLiteral("Larghezza Pagina"));
    ASSERT_TRUE(larghezza);
    LarghezzaDesktop = [] { return 800; };
    larghezza->trigger();
    EXPECT_EQ(controllo().zoomFactor(), 93);
    emit form->menuVisualizza()->aboutToShow();
    EXPECT_TRUE(larghezza->isChecked());
    EXPECT_FALSE(form->azione(QStringLiteral("100%"))->isChecked());

    form->azione(QStringLiteral("75%"))->trigger();
    LarghezzaDesktop = [] { return 1280; };
    larghezza->trigger();
    EXPECT_FALSE(larghezza->isVisible());
    EXPECT_EQ(controllo().zoomFactor(), 75);
    emit form->menuVisualizza()->aboutToShow();
    EXPECT_TRUE(form->azione(QStringLiteral("75%"))->isChecked());
    EXPECT_FALSE(larghezza->isChecked());
}

TEST_F(Editor, CtrlWithNumericPadFiveSelectsEverything)
{
    const struct {
        const char* caso;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
    } casi[] = {
        {"Num Lock acceso", Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier},
        {"Num Lock spento", Qt::Key_Clear, Qt::ControlModifier | Qt::KeypadModifier},
        {"Ctrl+Clear", Qt::Key_Clear, Qt::ControlModifier},
    };
    apri(Rtf({QStringLiteral("Prima riga"), QStringLiteral("Seconda riga")}));
    for (const auto& c : casi) {
        controllo().setFocus();
        tx().setSelStart(4);
        QTest::keyClick(&controllo(), c.tasto, c.modificatori);
        EXPECT_EQ(tx().selStart(), 0) << c.caso;
        EXPECT_EQ(tx().selLength(), tx().textLength()) << c.caso;
        EXPECT_EQ(controllo().mousePointer(), 0) << c.caso;
    }
    EXPECT_FALSE(form->Modificato);
}

TEST_F(Editor, StyleItemsToggleAndMixedBecomesOn)
{
    apri(Rtf({QStringLiteral("uno due")}));
    QAction* grassetto = form->azione(QStringLiteral("Grassetto"));
    tx().setSelStart(0);
    tx().setSelLength(3);
    grassetto->trigger();
    EXPECT_EQ(tx().fontBold(), 1);
    grassetto->trigger();
    EXPECT_EQ(tx().fontBold(), 0);
    grassetto->trigger(); // "uno" bold, then the whole line is mixed
    tx().setSelStart(0);
    tx().setSelLength(-1);
    EXPECT_EQ(tx().fontBold(), 2);
    grassetto->trigger();
    EXPECT_EQ(tx().fontBold(), 1);
    EXPECT_EQ(grassetto->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    EXPECT_EQ(form->azione(QStringLiteral("Sottolineato"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST_F(Editor, ColourDialogStartsBlackWhenMixedAndSetsTheChosenColour)
{
    apri(Rtf({QStringLiteral("rosso nero")}));
    tx().setSelStart(0);
    tx().setSelLength(5);
    tx().setForeColor(0x0000ff);
    tx().setSelStart(0);
    tx().setSelLength(-1);
    ASSERT_EQ(tx().foreColor(), -1);
    dialoghi.setNextColor(QColor(0, 128, 0));
    form->azione(QStringLiteral("Colore &testo ..."))->trigger();
    ASSERT_EQ(dialoghi.colourRequests().size(), 1);
    EXPECT_EQ(dialoghi.colourRequests().first(), QColor(Qt::black));
    EXPECT_EQ(tx().foreColor(), 0x008000);
}

TEST_F(Editor, TableRowCommands)
{
    apri();
    form->azione(QStringLiteral("Inserisci riga sotto"))->trigger(); // outside a table: nothing
    EXPECT_EQ(tx().tableRows(10), 0);
    tx().insertTable(2, 2, -1, 10);
    tx().setSelStart(tx().cellStart(10, 1, 1) - 1);
    form->azione(QStringLiteral("Inserisci riga sotto"))->trigger();
    form->azione(QStringLiteral("Inserisci colonna a destra"))->trigger();
    EXPECT_EQ(tx().tableRows(10), 3);
    EXPECT_EQ(tx().tableColumns(10), 3);
    dialoghi.setNextAnswer(ui::Button::Cancel);
    form->azione(QStringLiteral("&Cancella riga"))->trigger();
    EXPECT_EQ(tx().tableRows(10), 3);
    dialoghi.setNextAnswer(ui::Button::Ok);
    form->azione(QStringLiteral("&Cancella riga"))->trigger();
    EXPECT_EQ(tx().tableRows(10), 2);
    ASSERT_EQ(dialoghi.messages().size(), 2);
    EXPECT_EQ(dialoghi.messages().first().text, QStringLiteral("Eliminare la riga selezionata?"));
    EXPECT_EQ(dialoghi.messages().first().focus, ui::Button::Cancel);
    // Outside the table the row cannot go.
    tx().setSelStart(tx().textLength());
    dialoghi.setNextAnswer(ui::Button::Ok);
    form->azione(QStringLiteral("&Cancella riga"))->trigger();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Impossibile eliminare."));
}

TEST_F(Editor, PictureItemsInsertOrReportAFileThatIsNoPicture)
{
    QTemporaryDir dir;
    const QString finta = dir.filePath(QStringLiteral("finta.png"));
    ASSERT_TRUE(testsupport::writeAll(finta, "non sono un'immagine"));
    QImage vera(40, 30, QImage::Format_RGB32);
    vera.fill(Qt::red);
    const QString buona = dir.filePath(QStringLiteral("vera.jpg"));
    ASSERT_TRUE(vera.save(buona));
    apri();
    dialoghi.setNextFileName(finta);
    form->azione(QStringLiteral("Come testo nel paragrafo ..."))->trigger();
    EXPECT_EQ(dialoghi.lastText(), QStringLiteral("Impossibile inserire immagine: ") + finta + QLatin1Char('.'));
    EXPECT_FALSE(form->Modificato);
    dialoghi.setNextFileName(buona);
    form->azione(QStringLiteral("Come disegno ..."))->trigger();
    EXPECT_EQ(dialoghi.messages().size(), 1);
    EXPECT_TRUE(form->Modificato);
    EXPECT_EQ(dialoghi.fileRequests().last().caption, QStringLiteral("Insert Image"));
}

TEST_F(Editor, PrintsCopiesOfARangeAsOneJob)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    apri(Rtf({QStringLiteral("PAGINAUNO"), QStringLiteral("\fPAGINADUE"), QStringLiteral("\fPAGINATRE")}));
    ASSERT_EQ(tx().currentPages(), 3);
    ui::PrintAnswer risposta;
    risposta.copies = 2;
    risposta.fromPage = 2;
    risposta.toPage = 3;
    risposta.outputFile = pdf;
    dialoghi.setNextPrint(risposta);
    form->azione(QStringLiteral("Stam&pa ..."))->trigger();
    ASSERT_EQ(dialoghi.printRequests().size(), 1);
    const ui::PrintRequest& proposta = dialoghi.printRequests().first();
    EXPECT_EQ(proposta.copies, 1);
    EXPECT_EQ(proposta.minPage, 1);
    EXPECT_EQ(proposta.maxPage, 3);
    EXPECT_EQ(proposta.fromPage, 1);
    EXPECT_EQ(proposta.toPage, 3);
    EXPECT_TRUE(dialoghi.messages().isEmpty()) << "portrait on portrait asks nothing";
    ASSERT_EQ(richtexttest::pdfPages(pdf), 4);
    const QStringList pagine = richtexttest::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QStringList lette;
    for (const QString& p : pagine)
        if (!p.trimmed().isEmpty())
            lette << p.simplified().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(lette, (QStringList{"PAGINADUE", "PAGINATRE", "PAGINADUE", "PAGINATRE"}));
}

TEST_F(Editor, AsksWhenThePrinterIsTurnedTheOtherWay)
{
    QTemporaryDir dir;
    const struct {
        bool documentoOrizzontale;
        QPageLayout::Orientation stampante;
        const char* domanda;
    } casi[] = {
        {true, QPageLayout::Portrait,
         "L'orientamento della carta nella stampante non corrisponde al documento da stampare.\r\n\r\n"
         "Correggere automaticamente la stampante ?"},
        {false, QPageLayout::Landscape,
         "L'orientamento della carta nella stampantenon corrisponde al documento da stampare.\r\n\r\n"
         "Correggere automaticamente la stampante ?"},
    };
    for (const auto& c : casi) {
        dialoghi.clear();
        apri(Rtf({QStringLiteral("x")}));
        if (c.documentoOrizzontale) {
            tx().setPageWidth(16837);
            tx().setPageHeight(11906);
        }
        ui::PrintAnswer risposta;
        risposta.outputFile = dir.filePath(QStringLiteral("o.pdf"));
        risposta.orientation = c.stampante;
        dialoghi.setNextPrint(risposta);
        dialoghi.setNextAnswer(ui::Button::Cancel);
        form->Stampa();
        ASSERT_EQ(dialoghi.messages().size(), 1);
        EXPECT_EQ(dialoghi.lastText(), QString::fromLatin1(c.domanda));
        EXPECT_EQ(dialoghi.messages().first().focus, ui::Button::Cancel);
    }
}

TEST_F(Editor, GrabForTheReviewer)
{
    apri(Rtf({QStringLiteral("CAPITOLATO SPECIALE D'APPALTO"), QStringLiteral(""),
              QStringLiteral("Art. 1 - Oggetto dell'appalto"),
              QStringLiteral("L'appalto ha per oggetto l'esecuzione di tutte le opere e provviste occorrenti per "
                             "eseguire e dare completamente ultimati i lavori di $OGGETTO$ nel comune di $COMUNE$.")}));
    form->resize(1000, 760);
    tx().setSelStart(0);
    tx().setSelLength(29);
    form->azione(QStringLiteral("Grassetto"))->trigger();
    form->azione(QStringLiteral("Centrato"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(testsupport::binaryDir() + QStringLiteral("/editor-esteso.png")));
}
