#include "AlberoProva.h"
#include "ArchivioProva.h"
#include "AppuntiArgomenti.h"
#include "DialogoModale.h"
#include "ModificaAlbero.h"
#include "PraticaFixture.h"
#include "ProprietaForm.h"
#include "RoutineTesto.h"
#include "SelectComponentiForm.h"
#include "Settaggi.h"
#include "ThreeBtnDlg.h"
#include "TrascinamentoAlbero.h"
#include "UniformaFontForm.h"
#include "tables/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace praticatest;
using alberoprova::Struttura;

using testsupport::AlPrimoDialogo;

namespace {

class Modifica : public Pratica {
protected:
    void SetUp() override
    {
        Pratica::SetUp();
        Settaggi::ClipboardArgomenti.clear();
    }
    void TearDown() override
    {
        Settaggi::ClipboardArgomenti.clear();
        Pratica::TearDown();
    }
    // A document with chapter A (articles A1, A2) and chapter B.
    TPraticaForm* documento(const QString& prefisso = QString())
    {
        TPraticaForm* p = nuovo();
        if (!p)
            return nullptr;
        const int a = aggiungiArticolo(*p, 1, prefisso + QStringLiteral("A"));
        aggiungiArticolo(*p, a, prefisso + QStringLiteral("A1"));
        aggiungiArticolo(*p, a, prefisso + QStringLiteral("A2"));
        aggiungiArticolo(*p, 1, prefisso + QStringLiteral("B"));
        p->ImpostaModificato(false);
        return p;
    }
    // The article shown is written back first, so that only the command marks the document.
    void nonModificato(TPraticaForm& p)
    {
        p.TXTextControl1Exit();
        p.ImpostaModificato(false);
    }
    int id(TPraticaForm& p, const QString& titolo) { return alberoprova::Id(p.TableINDICE, titolo); }
    bool focusAlbero(TPraticaForm& p)
    {
        finestra->area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(p.parentWidget()));
        QApplication::setActiveWindow(&finestra->principale);
        p.albero()->setFocus();
        return p.ControlloAttivo() == DocumentoAttivo::Controllo::Albero;
    }
    // The archive in SystemPath/2018 with items 1..8 titled "V1".."V8": 1..4 at top level, 5..8 under 2.
    void creaArchivio(const QString& nome)
    {
        QList<fixtures::VoceArchivio> voci;
        for (int i = 1; i <= 8; ++i)
            voci.append({i > 4 ? 2 : 0, QStringLiteral("V%1").arg(i), "{\\rtf1 v" + QByteArray::number(i) + "}", i});
        ASSERT_TRUE(fixtures::CreaArchivio(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")), nome, voci));
    }
};

TEST_F(Modifica, AppendAsksForTheKindBelowTheRoot)
{
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    struct Caso {
        const char* nome;
        const char* su;
        const char* titolo;
        int pulsante; // 0: the prompt is not expected
        const char* struttura;
    } casi[] = {
        {"root: a chapter without asking", "CAPITOLATO", "", 0, "CAPITOLATO[A[A1,A2],B,Nuovo titolo]"},
        {"chapter, Argomento: another chapter", "B", "C", 1, "CAPITOLATO[A[A1,A2],B,Nuovo titolo,C]"},
        {"chapter, Sotto argomento: an article", "B", "B1", 2, "CAPITOLATO[A[A1,A2],B[B1],Nuovo titolo,C]"},
        {"article, Argomento: a sibling", "A1", "A3", 1, "CAPITOLATO[A[A1,A2,A3],B[B1],Nuovo titolo,C]"},
        {"Chiudi appends nothing", "A1", "X", 3, "CAPITOLATO[A[A1,A2,A3],B[B1],Nuovo titolo,C]"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(p->VaiArticolo(id(*p, QString::fromUtf8(c.su))));
        nonModificato(*p);
        bool chiesto = false;
        if (c.pulsante) {
            AlPrimoDialogo<TThreeBtnDlg>([&chiesto, c](TThreeBtnDlg& d) {
                chiesto = true;
                EXPECT_EQ(d.windowTitle(), "Append di un nuovo argomento");
                EXPECT_EQ(d.Edit1->text(), "Nuovo titolo");
                d.Edit1->setText(QString::fromUtf8(c.titolo));
                (c.pulsante == 1 ? d.Button1 : c.pulsante == 2 ? d.Button2 : d.Button3)->click();
            });
        }
        p->EseguiComando(5);
        QApplication::processEvents();
        EXPECT_EQ(chiesto, c.pulsante != 0);
        EXPECT_EQ(Struttura(p->TableINDICE), QString::fromUtf8(c.struttura));
        EXPECT_EQ(p->Modificato(), c.pulsante != 3);
        if (c.pulsante != 3) { // the new row is shown
            EXPECT_EQ(p->TitoloPannello(), c.pulsante ? QString::fromUtf8(c.titolo) : QStringLiteral("Nuovo titolo"));
            const QByteArray testo = p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes();
            if (c.pulsante == 1 && QByteArray(c.su) == "B") {
                EXPECT_TRUE(testo.isEmpty()); // a chapter
            } else if (c.pulsante) { // the new-article text, as the text control wrote it back
                EXPECT_TRUE(testo.contains("$ARGOMENTO.TITOLO$")) << testo.toStdString();
            }
        }
    }
}

TEST_F(Modifica, InsertDeleteAndMoveThroughTheCommands)
{
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A2"))));
    p->EseguiComando(9); // up
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A2,A1],B]");
    EXPECT_EQ(p->ArticoloCorrente(), id(*p, QStringLiteral("A2")));
    EXPECT_TRUE(p->Modificato());
    p->EseguiComando(8); // down again
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2],B]");
    p->EseguiComando(6);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,Nuovo titolo,A2],B]");
    EXPECT_EQ(p->TitoloPannello(), "Nuovo titolo");

    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A"))));
    dialoghi->setNextAnswer(ui::Button::Cancel);
    p->EseguiComando(7);
    EXPECT_EQ(dialoghi->lastText(), "Eliminare l'argomento attualmente selezionato nell'indice?");
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,Nuovo titolo,A2],B]");
    dialoghi->setNextAnswer(ui::Button::Ok);
    p->EseguiComando(7);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[B]");
    EXPECT_EQ(p->ArticoloCorrente(), 1);
    const int domande = int(dialoghi->messages().size());
    p->EseguiComando(7); // the root: nothing asked, nothing deleted
    EXPECT_EQ(dialoghi->messages().size(), domande);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[B]");
}

TEST_F(Modifica, CommandsOfTheTreeWaitForTheStructurePage)
{
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    p->dxNavBar1LinkClick(QStringLiteral("Dati economici"));
    ASSERT_EQ(p->PaginaPrincipale(), 0);
    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A1"))));
    for (int codice : {4, 6, 7, 8, 9})
        EXPECT_FALSE(p->ComandoAlbero(codice)) << codice;
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2],B]");
}

TEST_F(Modifica, CopyAndPasteBetweenTwoDocuments)
{
    TPraticaForm* uno = documento();
    TPraticaForm* due = documento(QStringLiteral("d"));
    ASSERT_TRUE(uno && due);
    ASSERT_TRUE(uno->VaiArticolo(id(*uno, QStringLiteral("A"))));
    if (!focusAlbero(*uno))
        GTEST_SKIP() << "no keyboard focus on this platform";
    uno->EseguiComando(2);
    EXPECT_TRUE(Settaggi::ClipboardArgomenti.startsWith(QStringLiteral("COPIAARGOMENTOINDICECAP\r\n")
                                                        + uno->CartellaDocumento() + QStringLiteral("\r\n")));
    ASSERT_TRUE(due->VaiArticolo(id(*due, QStringLiteral("dB"))));
    ASSERT_TRUE(focusAlbero(*due));
    due->EseguiComando(3);
    EXPECT_EQ(Struttura(due->TableINDICE), "CAPITOLATO[dA[dA1,dA2],dB[A[A1,A2]]]");
    EXPECT_TRUE(due->Modificato());
    EXPECT_FALSE(uno->Modificato());
    EXPECT_EQ(due->TitoloPannello(), "A");
    EXPECT_NE(due->albero()->findItems(QStringLiteral("A1"), Qt::MatchRecursive).size(), 0);

    // The first window closes: its folder goes with it.
    delete uno->parentWidget();
    QApplication::processEvents();
    due->ImpostaModificato(false);
    ASSERT_TRUE(focusAlbero(*due));
    due->EseguiComando(3);
    EXPECT_EQ(dialoghi->lastText(),
              "L'archivio di origine dei dati non esiste.\r\nImpossibile completare l'operazione.");
    EXPECT_EQ(Struttura(due->TableINDICE), "CAPITOLATO[dA[dA1,dA2],dB[A[A1,A2]]]");
    EXPECT_FALSE(due->Modificato());

    // Copy is refused on the root; a foreign text pastes nothing.
    ASSERT_TRUE(due->VaiArticolo(1));
    Settaggi::ClipboardArgomenti = QStringLiteral("altro");
    due->EseguiComando(2);
    EXPECT_EQ(Settaggi::ClipboardArgomenti, "altro");
    due->EseguiComando(3);
    EXPECT_EQ(Struttura(due->TableINDICE), "CAPITOLATO[dA[dA1,dA2],dB[A[A1,A2]]]");
}

TEST_F(Modifica, DuplicateLeavesTheCopyInTheClipboard)
{
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A"))));
    p->EseguiComando(4);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2],B,A[A1,A2]]");
    EXPECT_TRUE(Settaggi::ClipboardArgomenti.endsWith(QStringLiteral("\r\n2\r\n3\r\n4\r\n")));
    EXPECT_NE(p->ArticoloCorrente(), 2);
    EXPECT_EQ(p->TitoloPannello(), "A");
    ASSERT_TRUE(p->VaiArticolo(1));
    p->EseguiComando(4); // not the root
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2],B,A[A1,A2]]");
}

TEST_F(Modifica, DropsMoveInsideAWindowAndCopyBetweenWindows)
{
    TPraticaForm* uno = documento();
    TPraticaForm* due = documento(QStringLiteral("d"));
    ASSERT_TRUE(uno && due);
    // Which drags a tree accepts.
    QTreeWidget estraneo;
    estraneo.setObjectName(uno->albero()->objectName());
    EXPECT_TRUE(AccettaTrascinamento(uno->albero(), *uno->albero(), true));
    EXPECT_FALSE(AccettaTrascinamento(uno->albero(), *uno->albero(), false));
    EXPECT_TRUE(AccettaTrascinamento(due->albero(), *uno->albero(), false));
    EXPECT_FALSE(AccettaTrascinamento(&estraneo, *uno->albero(), true));
    EXPECT_FALSE(AccettaTrascinamento(nullptr, *uno->albero(), true));

    const int a = id(*uno, QStringLiteral("A"));
    EXPECT_FALSE(uno->TrascinaArgomento(uno, a, id(*uno, QStringLiteral("A1")), false)); // own descendant
    EXPECT_FALSE(uno->TrascinaArgomento(uno, a, a, false));
    EXPECT_EQ(Struttura(uno->TableINDICE), "CAPITOLATO[A[A1,A2],B]");
    EXPECT_FALSE(uno->Modificato());

    EXPECT_TRUE(uno->TrascinaArgomento(uno, id(*uno, QStringLiteral("A2")), id(*uno, QStringLiteral("B")), false));
    EXPECT_EQ(Struttura(uno->TableINDICE), "CAPITOLATO[A[A1],B[A2]]");
    EXPECT_TRUE(uno->TrascinaArgomento(uno, a, id(*uno, QStringLiteral("B")), true)); // Ctrl: a copy
    EXPECT_EQ(Struttura(uno->TableINDICE), "CAPITOLATO[A[A1],B[A2,A[A1]]]");

    EXPECT_TRUE(due->TrascinaArgomento(uno, 1, id(*due, QStringLiteral("dB")), false)); // the whole tree
    EXPECT_EQ(Struttura(due->TableINDICE), "CAPITOLATO[dA[dA1,dA2],dB[CAPITOLATO[A[A1],B[A2,A[A1]]]]]");
    EXPECT_TRUE(Settaggi::ClipboardArgomenti.contains(uno->CartellaDocumento()));
}

TEST_F(Modifica, RenameInPlaceAndPopupEnabling)
{
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->VaiArticolo(1));
    p->PopupMenuINDICEPopup();
    auto abilitata = [p](const char* nome) {
        auto* a = p->PopupMenuINDICE()->findChild<QAction*>(QString::fromLatin1(nome));
        return a && a->isEnabled();
    };
    for (const char* nome : {"Copia1", "RinominaTitolo1", "ProprietaArgomento1", "InserisciModi1"})
        EXPECT_FALSE(abilitata(nome)) << nome;
    EXPECT_TRUE(abilitata("Appendi1"));
    EXPECT_TRUE(abilitata("Incolla1"));
    p->EseguiComando(10);
    EXPECT_FALSE(p->albero()->currentItem()->flags().testFlag(Qt::ItemIsEditable));

    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A1"))));
    p->PopupMenuINDICEPopup();
    for (const char* nome : {"Copia1", "RinominaTitolo1", "ProprietaArgomento1", "InserisciMateriali1"})
        EXPECT_TRUE(abilitata(nome)) << nome;
    p->EseguiComando(10);
    QTreeWidgetItem* nodo = p->albero()->currentItem();
    nodo->setText(0, QStringLiteral("Rinominato")); // what the in-place editor does on commit
    EXPECT_EQ(alberoprova::Id(p->TableINDICE, QStringLiteral("Rinominato")), 3);
    EXPECT_EQ(p->TitoloPannello(), "Rinominato");
    EXPECT_TRUE(p->Modificato());
}

TEST_F(Modifica, SelectionReturnsTheTickedIds)
{
    creaArchivio(ModificaAlbero::kMODALITAESECUZIONE);
    QString elenco = QStringLiteral("3; 7");
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) {
        EXPECT_TRUE(tables::tableExists(tables::kMemoryDatabase, kTabellaSelezione));
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(d.Nodo(i)->checkState(0) == Qt::Checked, i == 3 || i == 7) << i;
        EXPECT_EQ(d.Nodo(7)->parent(), d.Nodo(2)); // the archive's own tree
        EXPECT_EQ(d.Nodo(1)->parent(), nullptr);  // parent 0 is absent: top level
        d.ButtonOK->click();
    });
    EseguiSelectComponenti(ModificaAlbero::kMODALITAESECUZIONE, elenco);
    EXPECT_EQ(elenco, "3; 7");
    EXPECT_FALSE(tables::tableExists(tables::kMemoryDatabase, kTabellaSelezione));

    elenco = kInsFromPratica;
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) {
        d.Inverti(5);
        d.ButtonAnnulla->click();
    });
    EseguiSelectComponenti(ModificaAlbero::kMODALITAESECUZIONE, elenco);
    EXPECT_EQ(elenco, "InsFromPratica");
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) { d.ButtonOK->click(); });
    EseguiSelectComponenti(ModificaAlbero::kMODALITAESECUZIONE, elenco);
    EXPECT_EQ(elenco, "");

    // Ids are read as numbers; an unknown archive is refused.
    elenco = QStringLiteral("2 OR 1=1; 4");
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) { d.ButtonOK->click(); });
    EseguiSelectComponenti(ModificaAlbero::kMODALITAESECUZIONE, elenco);
    EXPECT_EQ(elenco, "4");
    elenco = QStringLiteral("1");
    tables::Table t;
    EXPECT_FALSE(CreaTabellaSelezione(QStringLiteral("DOMANDE"), elenco, t));
    EseguiSelectComponenti(QStringLiteral("DOMANDE"), elenco);
    EXPECT_EQ(elenco, "1");
}

TEST_F(Modifica, ArchiveInsertionAddsTheChosenItems)
{
    creaArchivio(ModificaAlbero::kNORMEMISURAZIONE);
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A1")))); // an article: siblings
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) {
        d.Inverti(3);
        d.Inverti(7);
        d.ButtonOK->click();
    });
    p->InserisciModi1Click(ModificaAlbero::kNORMEMISURAZIONE);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2,V3,V7],B]");
    EXPECT_TRUE(p->Modificato());
    ASSERT_TRUE(alberoprova::Vai(p->TableINDICE, id(*p, QStringLiteral("V7"))));
    EXPECT_EQ(p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes(), "{\\rtf1 v7}");

    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("B")))); // a chapter: children
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) {
        d.Inverti(1);
        d.ButtonOK->click();
    });
    p->InserisciModi1Click(ModificaAlbero::kNORMEMISURAZIONE);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2,V3,V7],B[V1]]");

    nonModificato(*p);
    AlPrimoDialogo<TSelectComponentiForm>([](TSelectComponentiForm& d) {
        d.Inverti(2);
        d.ButtonAnnulla->click();
    });
    p->InserisciModi1Click(ModificaAlbero::kNORMEMISURAZIONE);
    EXPECT_EQ(Struttura(p->TableINDICE), "CAPITOLATO[A[A1,A2,V3,V7],B[V1]]");
    EXPECT_FALSE(p->Modificato());
    EXPECT_FALSE(p->TableINDICE.controlsDisabled());
}

TEST_F(Modifica, FontUnificationChangesEveryArticle)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("A"));
    aggiungiArticolo(*p, a, QStringLiteral("A1"), TestoNuovoArgomento());
    aggiungiArticolo(*p, a, QStringLiteral("A2"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs30 due\\par}");
    nonModificato(*p);

    // Cancelling the confirmation leaves the dialog open and the document as it was.
    AlPrimoDialogo<TUniformaFontForm>([this](TUniformaFontForm& d) {
        EXPECT_FALSE(d.ButtonApplica->isEnabled());
        d.CheckBoxDIMENSIONE->setChecked(true);
        EXPECT_TRUE(d.ButtonApplica->isEnabled());
        EXPECT_FALSE(d.ComboNOME->isEnabled());
        d.ComboDIMENSIONE->setCurrentText(QStringLiteral("14"));
        dialoghi->setNextAnswer(ui::Button::Cancel);
        d.ButtonApplica->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialoghi->lastText(), "Dimensione: 14\r\nApportare all'intero documento la modifica impostata?");
        d.ButtonChiudi->click();
    });
    p->EseguiComando(15);
    EXPECT_FALSE(p->Modificato());

    AlPrimoDialogo<TUniformaFontForm>([this](TUniformaFontForm& d) {
        d.CheckBoxNOME->setChecked(true);
        d.CheckBoxDIMENSIONE->setChecked(true);
        d.ComboDIMENSIONE->setCurrentText(QStringLiteral("14"));
        dialoghi->setNextAnswer(ui::Button::Ok);
        d.ButtonApplica->click();
    });
    p->EseguiComando(15);
    EXPECT_TRUE(p->Modificato());
    EXPECT_EQ(dialoghi->lastText(), "Font: Arial Dimensione: 14\r\nApportare all'intero documento la modifica impostata?");
    for (const char* titolo : {"A1", "A2"}) {
        SCOPED_TRACE(titolo);
        ASSERT_TRUE(alberoprova::Vai(p->TableINDICE, id(*p, QString::fromLatin1(titolo))));
        richtext::TextControlModel tx;
        ASSERT_TRUE(ScriviRTF(tx, p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes(), false));
        tx.setSelStart(0);
        tx.setSelLength(-1);
        EXPECT_EQ(tx.fontName(), "Arial");
        EXPECT_EQ(tx.fontSize(), 14);
    }
    // The article shown has the new text too.
    richtext::TextControlModel& mostrato = p->TXTextControl1();
    mostrato.setSelStart(0);
    mostrato.setSelLength(-1);
    EXPECT_EQ(p->TitoloPannello(), "A2");
    EXPECT_EQ(mostrato.fontSize(), 14);
}

TEST_F(Modifica, PropertiesKeepThePageBreakEvenOnCancel)
{
    TPraticaForm* p = documento();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->VaiArticolo(id(*p, QStringLiteral("A1"))));
    AlPrimoDialogo<TProprietaForm>([](TProprietaForm& d) {
        EXPECT_EQ(d.MemoTITOLO->toPlainText(), "A1");
        d.MemoTITOLO->setPlainText(QStringLiteral("Cambiato"));
        d.CheckBoxSALTOPAGINA->setChecked(true);
        d.ButtonAnnulla->click();
    });
    p->EseguiComando(11);
    ASSERT_TRUE(alberoprova::Vai(p->TableINDICE, 3));
    EXPECT_EQ(p->TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString(), "A1");
    EXPECT_TRUE(p->TableINDICE.fieldByName(QStringLiteral("SALTOPAGINA")).asBoolean());

    AlPrimoDialogo<TProprietaForm>([](TProprietaForm& d) {
        d.MemoTITOLO->setPlainText(QStringLiteral("Nuovo A1"));
        d.ButtonOK->click();
    });
    p->EseguiComando(11);
    EXPECT_EQ(p->TitoloPannello(), "Nuovo A1");
    EXPECT_EQ(p->albero()->currentItem()->text(0), "Nuovo A1");
    ASSERT_TRUE(alberoprova::Vai(p->TableINDICE, 3));
    EXPECT_EQ(p->TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString(), "Nuovo A1");
    EXPECT_TRUE(p->Modificato());
}

} // namespace
