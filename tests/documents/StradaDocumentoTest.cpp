// The main road: new document, articles, save, close, reopen.
#include "PraticaFixture.h"

#include "InterfacceDocumento.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "TestSupport.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

using namespace praticatest;

namespace {

QStringList titoliAlbero(QTreeWidget* albero)
{
    QStringList titoli;
    for (QTreeWidgetItemIterator it(albero); *it; ++it) {
        QString rientro;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            rientro += QLatin1Char('-');
        titoli << rientro + (*it)->text(0);
    }
    return titoli;
}

QByteArray testoArticolo(TPraticaForm& p, const QString& titolo)
{
    EXPECT_TRUE(p.TableINDICE.locate({QStringLiteral("TITOLO")}, {titolo}));
    return p.TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes();
}

} // namespace

TEST_F(Pratica, NuovoSalvaChiudiRiapreTuttoComeEra)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Nuovo documento"));
    EXPECT_EQ(p->FileDocumento(), dati(QStringLiteral("Nuovo documento.QK5")));
    EXPECT_FALSE(p->Modificato());
    EXPECT_EQ(finestra->registrati, 1);
    const QString cartella = p->CartellaDocumento();
    EXPECT_TRUE(QFileInfo::exists(QDir(cartella).filePath(QStringLiteral("DOMANDE.DAT"))));

    // Two articles, typed through the control, one word made bold.
    const int primo = aggiungiArticolo(*p, 1, QStringLiteral("OGGETTO DELL'APPALTO"));
    QTest::keyClicks(p->vistaTesto(), QStringLiteral("L'appalto ha per oggetto"));
    p->TXTextControl1().setSelStart(2);
    p->TXTextControl1().setSelLength(7);
    p->CambiaStile(0);
    EXPECT_EQ(p->TXTextControl1().fontBold(), 1);
    const int secondo = aggiungiArticolo(*p, 1, QStringLiteral("DURATA DEI LAVORI"));
    EXPECT_TRUE(p->Modificato());
    QTest::keyClicks(p->vistaTesto(), QStringLiteral("Giorni naturali: novanta"));
    p->TXTextControl1().setSelText(QStringLiteral(" (€ 10)."));
    p->VaiArticolo(primo);
    EXPECT_EQ(p->TXTextControl1().text(), QStringLiteral("L'appalto ha per oggetto"));
    const QByteArray testo1 = testoArticolo(*p, QStringLiteral("OGGETTO DELL'APPALTO"));
    const QByteArray testo2 = testoArticolo(*p, QStringLiteral("DURATA DEI LAVORI"));
    ASSERT_TRUE(testo1.startsWith("{\\rtf"));
    EXPECT_TRUE(testo1.contains("\\b"));
    ASSERT_TRUE(testo2.startsWith("{\\rtf"));

    // "Salva" on an untitled document asks for a name.
    dialoghi->setNextFileName(dati(QStringLiteral("Ponte")));
    ASSERT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_TRUE(finestra->SalvataggioRiuscito());
    EXPECT_EQ(p->FileDocumento(), dati(QStringLiteral("Ponte.qk5")));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Ponte"));
    EXPECT_EQ(finestra->area->currentSubWindow()->windowTitle(), QStringLiteral("Ponte"));
    EXPECT_EQ(finestra->principale.windowTitle(), QStringLiteral("Orvilo Tarvesi"));
    EXPECT_EQ(finestra->lista.Voci().value(0), dati(QStringLiteral("Ponte.qk5")));
    EXPECT_FALSE(p->Modificato());
    // The tables are open again after packing, on the same article.
    EXPECT_TRUE(p->TableINDICE.isOpen());

    // Closing an unchanged document asks nothing and takes its folder away.
    dialoghi->clear();
    finestra->area->currentSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cartella));

    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Ponte.qk5"))));
    p = attiva();
    ASSERT_TRUE(p);
    EXPECT_EQ(titoliAlbero(p->albero()), (QStringList{QStringLiteral("CAPITOLATO"), QStringLiteral("-OGGETTO DELL'APPALTO"),
                                                      QStringLiteral("-DURATA DEI LAVORI")}));
    EXPECT_EQ(testoArticolo(*p, QStringLiteral("OGGETTO DELL'APPALTO")), testo1);
    EXPECT_EQ(testoArticolo(*p, QStringLiteral("DURATA DEI LAVORI")), testo2);
    // Showing and leaving an article writes nothing back.
    p->VaiArticolo(secondo);
    EXPECT_EQ(p->TXTextControl1().text(), QStringLiteral("Giorni naturali: novanta (€ 10)."));
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("PanelTitolo"))->text(), QStringLiteral("DURATA DEI LAVORI"));
    p->VaiArticolo(primo);
    EXPECT_FALSE(p->Modificato());
    EXPECT_EQ(testoArticolo(*p, QStringLiteral("DURATA DEI LAVORI")), testo2);
}

TEST_F(Pratica, NomiDeiNuoviDocumentiSiNumeranoDaDue)
{
    EXPECT_EQ(NomeNuovoDocumento(Settaggi::DataPath), dati(QStringLiteral("Nuovo documento.QK5")));
    QFile(dati(QStringLiteral("Nuovo documento.QK5"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(NomeNuovoDocumento(Settaggi::DataPath), dati(QStringLiteral("Nuovo documento (2).QK5")));
    QFile(dati(QStringLiteral("Nuovo documento (2).QK5"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(NomeNuovoDocumento(Settaggi::DataPath), dati(QStringLiteral("Nuovo documento (3).QK5")));
    EXPECT_TRUE(DocumentoSenzaNome(QStringLiteral("/x/Nuovo documento (3).QK5")));
    EXPECT_FALSE(DocumentoSenzaNome(QStringLiteral("/x/nuovo documento.QK5")));
    EXPECT_EQ(TitoloDocumento(QStringLiteral("/x/Ponte.qk5")), QStringLiteral("Ponte"));
}

TEST_F(Pratica, LaDomandaDiChiusuraDecideDelDocumento)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const QString cartella = p->CartellaDocumento();
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    ASSERT_TRUE(p->Modificato());
    QMdiSubWindow* sub = finestra->area->currentSubWindow();

    dialoghi->setNextAnswer(ui::Button::Cancel);
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Salvare le modifiche a Nuovo documento?"));
    EXPECT_EQ(finestra->area->subWindowList().size(), 1);
    EXPECT_TRUE(p->Modificato());
    EXPECT_TRUE(QFileInfo::exists(cartella));
    EXPECT_TRUE(p->TableINDICE.isOpen());

    dialoghi->setNextAnswer(ui::Button::No);
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cartella));
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    // Never saved under a name: it never enters the recent list.
    EXPECT_TRUE(finestra->lista.Voci().isEmpty());
}

TEST_F(Pratica, SiChiudeDopoUnSalvataggioRiuscito)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    QMdiSubWindow* sub = finestra->area->currentSubWindow();

    // Yes, then a cancelled name: nothing saved, the window stays.
    dialoghi->setNextAnswer(ui::Button::Yes);
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(finestra->area->subWindowList().size(), 1);
    EXPECT_TRUE(p->Modificato());

    // Yes and a name: saved, then closed.
    dialoghi->setNextAnswer(ui::Button::Yes);
    dialoghi->setNextFileName(dati(QStringLiteral("Chiuso.qk5")));
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dati(QStringLiteral("Chiuso.qk5"))));
}

TEST_F(Pratica, UnSalvataggioFallitoLasciaIlDocumentoModificato)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    // The file's folder is gone: the save fails.
    dialoghi->clear();
    dialoghi->setNextFileName(QDir(dir.path()).filePath(QStringLiteral("manca/Altro.qk5")));
    EXPECT_FALSE(SalvaDocumento(*finestra, AzioneSalvataggio::SalvaConNome));
    EXPECT_FALSE(finestra->SalvataggioRiuscito());
    EXPECT_TRUE(p->Modificato());
    EXPECT_EQ(p->FileDocumento(), dati(QStringLiteral("Ponte.qk5")));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Ponte"));
    ASSERT_FALSE(dialoghi->messages().isEmpty());
    EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Impossibile salvare il documento ")));
    EXPECT_TRUE(p->TableINDICE.isOpen());

    // Closing with Yes on a save that fails keeps the window.
    QFile::remove(dati(QStringLiteral("Ponte.qk5")));
    QDir().mkpath(dati(QStringLiteral("Ponte.qk5")));
    dialoghi->setNextAnswer(ui::Button::Yes);
    EXPECT_FALSE(finestra->area->currentSubWindow()->close());
    EXPECT_EQ(finestra->area->subWindowList().size(), 1);
    EXPECT_TRUE(p->Modificato());
}

TEST_F(Pratica, SalvaConNomeAnnullatoNonScriveNulla)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    EXPECT_FALSE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_FALSE(finestra->SalvataggioRiuscito());
    EXPECT_TRUE(p->Modificato());
    EXPECT_TRUE(QDir(Settaggi::DataPath).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(dialoghi->fileRequests().size(), 1);
}

TEST_F(Pratica, UnFileCancellatoSiSalvaConAltroNome)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    QFile::remove(dati(QStringLiteral("Ponte.qk5")));
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    ASSERT_TRUE(salvaCome(QStringLiteral("Salvato.qk5")));
    EXPECT_FALSE(p->Modificato());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Salvato"));
    EXPECT_EQ(finestra->lista.Voci().value(0), dati(QStringLiteral("Salvato.qk5")));
    chiudiTutto();
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Salvato.qk5"))));
    EXPECT_TRUE(attiva()->TableINDICE.locate({QStringLiteral("TITOLO")}, {QStringLiteral("ARTICOLO")}));
}

TEST_F(Pratica, LoStessoFileApertoDueVolteHaDueCartelle)
{
    ASSERT_TRUE(nuovo());
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Ponte.qk5"))));
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Ponte.qk5"))));
    QStringList cartelle;
    for (QMdiSubWindow* s : finestra->area->subWindowList())
        cartelle << qobject_cast<TPraticaForm*>(s->widget())->CartellaDocumento();
    cartelle.removeDuplicates();
    EXPECT_EQ(cartelle.size(), 3);
}

TEST_F(Pratica, UnaTabellaInUsoNonSiSalvaEIlDocumentoRestaModificato)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    const QByteArray prima = testsupport::readAll(dati(QStringLiteral("Ponte.qk5")));
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    // Another holder of INDICE.DAT.
    tables::Table altro;
    altro.setDatabaseName(p->CartellaDocumento());
    altro.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(altro.open());
    dialoghi->clear();
    EXPECT_FALSE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_FALSE(finestra->SalvataggioRiuscito());
    EXPECT_TRUE(p->Modificato());
    ASSERT_EQ(dialoghi->messages().size(), 1);
    EXPECT_TRUE(dialoghi->lastText().startsWith(
        QStringLiteral("Attenzione, il documento non è stato salvato perché i seguenti files risultano in uso")));
    EXPECT_TRUE(dialoghi->lastText().contains(QStringLiteral("INDICE.DAT")));
    EXPECT_EQ(testsupport::readAll(dati(QStringLiteral("Ponte.qk5"))), prima);
    altro.close();
    EXPECT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_FALSE(p->Modificato());
}

TEST_F(Pratica, SalvaConNomeRendeLocaleUnDocumentoDelCloud)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(salvaCome(QStringLiteral("Nuvola.qk5")));
    p->DaCloud = true;
    int caricamenti = 0;
    InterfacceDocumento::SalvaSuCloud = [&](FinestraDocumenti&, TPraticaForm&) { return ++caricamenti > 0; };
    EXPECT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(caricamenti, 1);
    ASSERT_TRUE(salvaCome(QStringLiteral("Locale.qk5")));
    EXPECT_FALSE(p->DaCloud);
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    EXPECT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(caricamenti, 1);
    EXPECT_FALSE(p->Modificato());
    InterfacceDocumento::SalvaSuCloud = nullptr;
}
