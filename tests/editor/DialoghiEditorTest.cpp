// The editor's dialogs: insert table, borders, picture properties, preview.
#include "EditorProva.h"

#include "../platform/RichTextPdfTools.h"
#include "AnteprimaForm.h"
#include "DialoghiEditor.h"
#include "FramesDlg.h"
#include "ImageDlg.h"
#include "RoutineImmagini.h"
#include "TestSupport.h"
#include "frmInsertTab.h"
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"
#include "richtext/dialogs/TableDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTimer>
#include <QToolButton>

using namespace editortest;

TEST_F(Editor, InsertTableTakesWholeNumbersWithinLimitsAndRemembersThem)
{
    apri();
    TfrmInsertTab& dialogo = frmInsertTab();
    EXPECT_EQ(&dialogo, &frmInsertTab()) << "made once";
    const struct {
        const char* colonne;
        const char* righe;
        bool inserita;
    } casi[] = {
        {"13", "2", false}, {"0", "2", false}, {"2", "101", false}, {"2,5", "3", false}, {"abc", "3", false},
        {"12", "100", true}, {"3", "4", true},
    };
    for (const auto& c : casi) {
        dialoghi.clear();
        tx().setText({});
        form->azione(QStringLiteral("&Inserisci Tabella ..."))->trigger();
        EXPECT_TRUE(dialogo.isVisible());
        dialogo.Colonne()->setCurrentText(QString::fromLatin1(c.colonne));
        dialogo.Righe()->setCurrentText(QString::fromLatin1(c.righe));
        dialogo.OK();
        EXPECT_EQ(tx().tableRows(10) > 0, c.inserita) << c.colonne << " x " << c.righe;
        EXPECT_EQ(dialogo.isVisible(), !c.inserita) << c.colonne << " x " << c.righe;
        EXPECT_EQ(dialoghi.messages().size(), c.inserita ? 0 : 1);
        if (c.inserita) {
            EXPECT_EQ(tx().tableColumns(10), QString::fromLatin1(c.colonne).toInt());
            EXPECT_EQ(tx().tableRows(10), QString::fromLatin1(c.righe).toInt());
        }
    }
    form->azione(QStringLiteral("&Inserisci Tabella ..."))->trigger();
    EXPECT_EQ(dialogo.Colonne()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dialogo.Righe()->currentText(), QStringLiteral("4"));
    dialogo.reject();
}

TEST_F(Editor, InsertedTableTakesEnterTheCaretAndShowsItsCellsOnlyOnScreen)
{
    apri();
    form->resize(900, 700);
    TfrmInsertTab& dialogo = frmInsertTab();
    form->azione(QStringLiteral("&Inserisci Tabella ..."))->trigger();
    ASSERT_TRUE(dialogo.isVisible());
    // The keys go to the dialog, into its first box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialogo; }));
    ASSERT_EQ(QApplication::focusWidget(), dialogo.Colonne());
    dialogo.Colonne()->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    // Through the buttons and back: Enter in a box still confirms.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), dialogo.Righe());
    dialogo.Righe()->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialogo.isVisible()) << "Enter presses OK";
    EXPECT_EQ(tx().document().body()->rootFrame()->childFrames().size(), 1) << "once";
    ASSERT_EQ(tx().tableRows(10), 2);
    EXPECT_EQ(tx().tableColumns(10), 3);
    EXPECT_EQ(dialogo.Righe()->count(), 100) << "what was typed is no new entry";

    // The caret stands in the first cell: what is typed goes there.
    EXPECT_EQ(tx().selStart(), tx().cellStart(10, 1, 1) - 1);
    controllo().setFocus();
    QTest::keyClicks(&controllo(), QStringLiteral("Voce"));
    EXPECT_EQ(tx().cellText(10, 1, 1), QStringLiteral("Voce"));
    tx().setText({});
    tx().insertTable(2, 3, 0, 10);

    // Outlined on the screen; the printed page has nothing of it.
    const auto grigi = [](const QImage& image) { // light grey, lighter than the desk round the page
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                n += qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 0x90 && qRed(c) < 0xf0;
            }
        return n;
    };
    controllo().clearFocus(); // no caret
    QApplication::processEvents();
    EXPECT_GT(grigi(controllo().viewport()->grab().toImage()), 200);
    QImage pagina(794, 1123, QImage::Format_RGB32);
    pagina.setDotsPerMeterX(3780);
    pagina.setDotsPerMeterY(3780);
    pagina.fill(Qt::white);
    {
        QPainter painter(&pagina);
        controllo().printPage(painter, 1);
    }
    EXPECT_EQ(pagina, [&] {
        QImage bianca(pagina.size(), pagina.format());
        bianca.fill(Qt::white);
        return bianca;
    }());
}

// "Inserisci Tabella" at the start and in the middle of a centred bold
// heading and of a justified paragraph with space after it: the stored text
// keeps every paragraph's format, on both sides of the one the table splits.
TEST_F(Editor, InsertedTableKeepsTheFormatOfTheParagraphsAround)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b\\f0 Titolo centrato\\par"
                           "\\pard\\qj\\sa100\\b0 Testo giustificato con spazio dopo.\\par}";
    const QString titolo = QStringLiteral("Titolo centrato");
    const QString testo = QStringLiteral("Testo giustificato con spazio dopo.");
    const struct {
        const char* caso;
        int destra; // Right presses from the start of the text
    } casi[] = {{"inizio del titolo", 0}, {"metà del titolo", 7}, {"inizio del paragrafo", 16}, {"metà del paragrafo", 22}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        apri(rtf);
        controllo().setFocus();
        QTest::keyClick(&controllo(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < c.destra; ++i)
            QTest::keyClick(&controllo(), Qt::Key_Right);
        ASSERT_EQ(tx().selStart(), c.destra);
        form->azione(QStringLiteral("&Inserisci Tabella ..."))->trigger();
        TfrmInsertTab& dialogo = frmInsertTab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialogo; }));
        dialogo.Colonne()->setCurrentText(QStringLiteral("2"));
        dialogo.Righe()->setCurrentText(QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(tx().tableRows(10), 2);
        dialoghi.setNextAnswer(ui::Button::Yes);
        ASSERT_TRUE(form->close());

        richtext::RichDocument salvato;
        ASSERT_TRUE(richtext::readRtf(form->TestoRTF, salvato)) << form->TestoRTF.constData();
        QTextDocument* corpo = salvato.body();
        ASSERT_EQ(corpo->rootFrame()->childFrames().size(), 1);
        QString parole;
        for (QTextBlock b = corpo->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty() || corpo->frameAt(b.position()) != corpo->rootFrame())
                continue;
            parole += b.text();
            const QTextBlockFormat f = b.blockFormat();
            if (titolo.contains(b.text())) {
                EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << b.text().toStdString();
                QTextCursor fine(b);
                fine.movePosition(QTextCursor::EndOfBlock);
                EXPECT_EQ(fine.charFormat().fontWeight(), QFont::Bold) << b.text().toStdString();
            } else {
                EXPECT_TRUE(testo.contains(b.text())) << b.text().toStdString();
                EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify) << b.text().toStdString();
                EXPECT_EQ(richtext::lengthToTwips(f.bottomMargin()), 100) << b.text().toStdString();
            }
        }
        EXPECT_EQ(parole, titolo + testo);
    }
}

TEST_F(Editor, FontDialogConfirmedUnchangedKeepsTheTextAndItsFontNames)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Testo in Arial\\par}";
    apri(rtf);
    const QByteArray prima = tx().rtf();
    ASSERT_TRUE(prima.contains("Arial;"));
    tx().setSelStart(0);
    tx().setSelLength(-1);
    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_TRUE(dialogo);
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Carattere"));
        QTest::keyClick(dialogo, Qt::Key_Return);
    });
    form->azione(QStringLiteral("&Carattere ..."))->trigger();
    EXPECT_EQ(tx().rtf().toStdString(), prima.toStdString());
    EXPECT_FALSE(form->Modificato);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(form->TestoRTF, NonSalvare);
    EXPECT_TRUE(dialoghi.texts().isEmpty());
}

// A table read from RTF carries no id of its own: "Formato Tabella" formats
// it all the same, and never puts a new table into its cell.
TEST_F(Editor, TableFormatReachesATableReadFromRtf)
{
    apri("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Prima\\par"
         "\\trowd\\cellx2000\\cellx5000\\pard\\intbl A1\\cell B1\\cell\\row"
         "\\trowd\\cellx2000\\cellx5000\\pard\\intbl A2\\cell B2\\cell\\row"
         "\\pard Tra\\par"
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl C1\\cell D1\\cell\\row"
         "\\pard Dopo\\par}");
    const QByteArray letto = tx().rtf();
    ASSERT_TRUE(tx().loadRtf(letto, false));
    ASSERT_EQ(tx().rtf().toStdString(), letto.toStdString()) << "our own RTF reads back the same";
    form->Modificato = false;
    // The rows of the text, each up to its \row.
    const auto righe = [](const QByteArray& rtf) {
        QList<QByteArray> r;
        for (qsizetype from = rtf.indexOf("\\trowd"); from >= 0; from = rtf.indexOf("\\trowd", from + 1))
            r.append(rtf.mid(from, rtf.indexOf("\\row", from + 6) - from));
        return r;
    };
    const auto formato = [&](double centimetri) {
        tx().setSelStart(int(tx().document().body()->find(QStringLiteral("A2")).selectionStart()));
        QString titolo;
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<richtext::dialogs::TableDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialogo);
            titolo = dialogo->windowTitle();
            if (centimetri > 0 && dialogo->inserting()) {
                dialogo->reject();
                return;
            }
            if (centimetri > 0) {
                dialogo->width->setFocus();
                dialogo->width->selectAll();
                QTest::keyClicks(dialogo->width, QLocale().toString(centimetri));
            }
            QTest::keyClick(centimetri > 0 ? static_cast<QWidget*>(dialogo->width) : dialogo, Qt::Key_Return);
        });
        form->azione(QStringLiteral("&Formato Tabella ..."))->trigger();
        EXPECT_EQ(titolo, QStringLiteral("Formato Tabella"));
        EXPECT_EQ(tx().document().body()->rootFrame()->childFrames().size(), 2) << "no new table";
        EXPECT_EQ(tx().text().count(QStringLiteral("A2")), 1);
    };

    formato(0);
    EXPECT_EQ(tx().rtf().toStdString(), letto.toStdString());
    EXPECT_FALSE(form->Modificato);

    formato(3);
    const QByteArray scritto = tx().rtf();
    EXPECT_FALSE(scritto.contains("\\itap") || scritto.contains("\\nesttableprops")) << scritto.toStdString();
    const QList<QByteArray> prima = righe(letto), dopo = righe(scritto);
    ASSERT_EQ(dopo.size(), 3);
    for (int r = 0; r < 2; ++r) {
        EXPECT_NE(dopo[r], prima[r]) << r;
        EXPECT_TRUE(dopo[r].contains("\\cellx1701") && dopo[r].contains("\\cellx3402")) << dopo[r].toStdString();
    }
    EXPECT_EQ(dopo[2].toStdString(), prima[2].toStdString()) << "the other table";
    EXPECT_TRUE(form->Modificato);
}

TEST_F(Editor, BordersWriteOnlyWhatWasChanged)
{
    apri(Rtf({QStringLiteral("Paragrafo con bordo")}));
    TFramesDlg& dialogo = FramesDlg();
    const struct {
        const char* caso;
        QList<TFramesDlg::Parte> clic;
        const char* spessore; // nullptr keeps the one shown
        const char* distanza;
        int stile;
        int spessoreTwips;
        int distanzaTwips;
        int lati; // sides with a line afterwards
    } casi[] = {
        // Left and top lines of 50 twips (shown as 3 pt) at 60 twips (3 pt).
        {"nessun clic", {}, nullptr, nullptr, 0, 60, 60, 1 | 4},
        {"15 pt", {}, "15 pt", nullptr, 0, 240, 60, 1 | 4},
        {"0 pt", {}, "0 pt", "0 pt", 0, 20, 0, 1 | 4},
        {"Sinistra spenta", {TFramesDlg::Sinistra}, nullptr, nullptr, 256, 60, 60, 4},
        {"Destra accesa, Doppia linea", {TFramesDlg::Destra, TFramesDlg::DoppiaLinea}, nullptr, nullptr, 2 | 64,
         60, 60, 1 | 2 | 4},
        {"Collegati, Tabulazioni", {TFramesDlg::Collegati, TFramesDlg::Tabulazioni}, nullptr, nullptr, 128 | 16,
         60, 60, 1 | 4},
    };
    for (const auto& c : casi) {
        tx().setSelStart(0);
        tx().setFrameStyle(1 | 4);
        tx().setFrameLineWidth(50);
        tx().setFrameDistance(60);
        dialogo.show();
        EXPECT_TRUE(dialogo.casella(TFramesDlg::Sinistra)->isChecked());
        EXPECT_TRUE(dialogo.casella(TFramesDlg::Alto)->isChecked());
        EXPECT_FALSE(dialogo.casella(TFramesDlg::Destra)->isChecked());
        EXPECT_EQ(dialogo.Spessore()->count(), 12);
        EXPECT_EQ(dialogo.Distanza()->count(), 13);
        EXPECT_EQ(dialogo.Spessore()->currentText(), QStringLiteral("3 pt"));
        for (TFramesDlg::Parte p : c.clic)
            dialogo.casella(p)->click();
        if (c.spessore)
            dialogo.Spessore()->setCurrentText(QString::fromLatin1(c.spessore));
        if (c.distanza)
            dialogo.Distanza()->setCurrentText(QString::fromLatin1(c.distanza));
        dialogo.OK();
        EXPECT_FALSE(dialogo.isVisible());
        EXPECT_EQ(dialogo.StileScritto, c.stile) << c.caso;
        EXPECT_EQ(tx().frameLineWidth(), c.spessoreTwips) << c.caso;
        EXPECT_EQ(tx().frameDistance(), c.distanzaTwips) << c.caso;
        EXPECT_EQ(tx().frameStyle(), c.lati) << c.caso;
    }
}

TEST_F(Editor, PictureDistancesOnlyForPicturesTheTextFlowsAround)
{
    apri();
    TImageDlg& dialogo = ImageDlg();
    tx().objectTextflow = 0;
    tx().imageSaveMode = 1;
    dialogo.show();
    EXPECT_FALSE(dialogo.Bordi()->isEnabled());
    EXPECT_FALSE(dialogo.Distanza(1)->isEnabled());
    EXPECT_FALSE(dialogo.VisualizzazioneRapida()->isChecked());
    EXPECT_TRUE(dialogo.SalvaNelDocumento()->isChecked());
    dialogo.Distanza(1)->setText(QStringLiteral("9"));
    dialogo.OK();
    EXPECT_EQ(tx().objectDistance[1], 0) << "disabled fields are not written";

    tx().objectTextflow = 2;
    tx().objectDistance[1] = 567;
    tx().objectDistance[2] = 1134;
    tx().objectDistance[3] = 0;
    tx().objectDistance[4] = 284;
    dialogo.show();
    EXPECT_TRUE(dialogo.Bordi()->isEnabled());
    EXPECT_TRUE(dialogo.Distanza(1)->isEnabled());
    EXPECT_EQ(dialogo.Distanza(1)->text(), QStringLiteral("1,00")); // centimetres
    EXPECT_EQ(dialogo.Distanza(2)->text(), QStringLiteral("2,00"));
    EXPECT_EQ(dialogo.Distanza(3)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(dialogo.Distanza(4)->text(), QStringLiteral("0,50"));
    dialogo.Distanza(3)->setText(QStringLiteral("2,5"));
    dialogo.VisualizzazioneRapida()->setChecked(true);
    dialogo.SalvaNelDocumento()->setChecked(false);
    dialogo.OK();
    EXPECT_EQ(tx().objectDistance[3], 1418);
    EXPECT_EQ(tx().objectDistance[1], 567);
    EXPECT_EQ(tx().imageDisplayMode, 1);
    EXPECT_EQ(tx().imageSaveMode, 0);

    tx().objectTextflow = 0;
    dialogo.show();
    EXPECT_FALSE(dialogo.Bordi()->isEnabled());
    dialogo.reject();
}

TEST_F(Editor, PreviewOfOnePageKeepsThePageAtOne)
{
    apri(Rtf({QStringLiteral("Una pagina")}));
    tx().printZoom = 100;
    TAnteprimaForm& anteprima = AnteprimaForm();
    anteprima.resize(1000, 780);
    anteprima.show();
    EXPECT_TRUE(anteprima.isVisible());
    EXPECT_EQ(anteprima.ZoomSalvato, 100);
    EXPECT_EQ(anteprima.immagine().height(), 600); // 780 / 1.3
    EXPECT_EQ(anteprima.immagine().width(), 424);  // 600 x 11906 / 16837
    QSpinBox* spin = anteprima.SpinPagina();
    EXPECT_EQ(spin->maximum(), 1);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("5"));
    spin->interpretText();
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(anteprima.PaginaCorrente, 1);
    anteprima.close();
    EXPECT_EQ(tx().printZoom, 100) << "given back on close";
}

TEST_F(Editor, PreviewZoomsInOnceMoreAbove133)
{
    apri(Rtf({QStringLiteral("Zoom")}));
    TAnteprimaForm& anteprima = AnteprimaForm();
    anteprima.resize(1000, 780);
    anteprima.show();
    const int zoomIniziale = tx().printZoom;
    EXPECT_EQ(anteprima.EtichettaZoom()->text(), QStringLiteral("Zoom: %1%").arg(zoomIniziale));
    // An image of 140 % at the editor's pixels per inch.
    const int ppi = controllo().logicalDpiY();
    const int altezza = (140 * (16837 * ppi / 1440) + 99) / 100;
    anteprima.DimensionaImmagine(QSize(altezza * 11906 / 16837 + 1, altezza));
    ASSERT_EQ(tx().printZoom, 140);
    const QSize prima = anteprima.immagine().size();
    anteprima.PulsanteZoomIn()->click();
    EXPECT_EQ(anteprima.immagine().size(),
              QSize(int(std::lround(prima.width() * 1.5)), int(std::lround(prima.height() * 1.5))));
    EXPECT_EQ(tx().printZoom, 210);
    EXPECT_FALSE(anteprima.PulsanteZoomIn()->isEnabled());
    EXPECT_FALSE(anteprima.azione(QStringLiteral("Zoom &In"))->isEnabled());
    EXPECT_TRUE(anteprima.PulsanteZoomOut()->isEnabled());
    // Zooming out below 250 % gives zooming in back.
    anteprima.PulsanteZoomOut()->click();
    EXPECT_TRUE(anteprima.PulsanteZoomIn()->isEnabled());
    EXPECT_EQ(anteprima.immagine().size(), prima);
    anteprima.close();
    EXPECT_EQ(tx().printZoom, anteprima.ZoomSalvato);
}

TEST_F(Editor, PreviewPrintCommandPrintsAndCloses)
{
    if (!richtexttest::havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    apri(Rtf({QStringLiteral("PRIMA"), QStringLiteral("\fSECONDA")}));
    tx().printZoom = 100;
    TAnteprimaForm& anteprima = AnteprimaForm();
    anteprima.resize(1000, 780);
    anteprima.show();
    EXPECT_EQ(anteprima.findChild<QLabel*>(QStringLiteral("pnlPagine"))->text(),
              QStringLiteral(" Pagina:                    di 2"));
    anteprima.SpinPagina()->setValue(2);
    EXPECT_EQ(anteprima.PaginaCorrente, 2);
    QApplication::processEvents();
    EXPECT_TRUE(anteprima.grab().save(testsupport::binaryDir() + QStringLiteral("/anteprima-di-stampa.png")));

    // "Stampa il documento" prints and leaves the preview open.
    ui::PrintAnswer risposta;
    risposta.outputFile = dir.filePath(QStringLiteral("pulsante.pdf"));
    dialoghi.setNextPrint(risposta);
    anteprima.findChild<QToolButton*>(QStringLiteral("btnStampa"))->click();
    EXPECT_EQ(richtexttest::pdfPages(risposta.outputFile), 2);
    EXPECT_TRUE(anteprima.isVisible());
    // "&Stampa" prints too, at the page's own size, then closes.
    risposta.outputFile = dir.filePath(QStringLiteral("menu.pdf"));
    dialoghi.setNextPrint(risposta);
    anteprima.azione(QStringLiteral("&Stampa"))->trigger();
    EXPECT_EQ(richtexttest::pdfPages(risposta.outputFile), 2);
    EXPECT_TRUE(richtexttest::pdfText(risposta.outputFile).contains(QStringLiteral("SECONDA")));
    EXPECT_FALSE(anteprima.isVisible());
    EXPECT_EQ(tx().printZoom, 100);
}

TEST_F(Editor, AfterThePreviewTheEditorFitsThePageAgain)
{
    apri(Rtf({QStringLiteral("Anteprima")}));
    LarghezzaDesktop = [] { return 800; };
    form->azione(QStringLiteral("50%"))->trigger();
    tx().printZoom = 100;
    int zoomInAnteprima = 0;
    QTimer::singleShot(0, [&] {
        zoomInAnteprima = tx().printZoom;
        EXPECT_TRUE(AnteprimaForm().isVisible());
        EXPECT_EQ(AnteprimaForm().parentWidget(), form.get());
        AnteprimaForm().findChild<QToolButton*>(QStringLiteral("btnChiudi"))->click();
    });
    form->azione(QStringLiteral("Antepri&ma di Stampa"))->trigger();
    EXPECT_NE(zoomInAnteprima, 0);
    EXPECT_EQ(tx().printZoom, 100);
    EXPECT_EQ(controllo().zoomFactor(), 93);
    form.reset();
    EXPECT_EQ(AnteprimaForm().parentWidget(), nullptr) << "the dialog outlives the editor";
}
