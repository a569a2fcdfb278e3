// A converted document opens in a document window like any other.
#include "ProvaConversione.h"

#include "ComandiDocumento.h"
#include "DocumentoProva.h"
#include "PraticaForm.h"
#include "Settaggi.h"
#include "conversione/ConversionePratiche.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace {

class FinestraProva : public FinestraDocumenti {
public:
    FinestraProva() : area(new QMdiArea(&principale)) { principale.setCentralWidget(area); }
    QWidget* finestra() override { return &principale; }
    QMdiArea* areaDocumenti() override { return area; }
    TListaRecenti& recenti() override { return lista; }

    QMainWindow principale;
    QMdiArea* area;
    TListaRecenti lista;
};

// The questionnaire a document takes on opening: the one of a test document.
void CreaQuestionario(const QString& cartella, const QString& appoggio)
{
    QDir().mkpath(appoggio);
    fixtures::DocumentoProva doc(appoggio);
    ASSERT_TRUE(doc.crea());
    ASSERT_TRUE(QFile::copy(QDir(appoggio).filePath(QStringLiteral("DOMANDE.DAT")), QDir(cartella).filePath(QStringLiteral("DOMANDE.DAT"))));
}

} // namespace

TEST_F(ProvaConversione, LaPraticaConvertitaSiApreInUnaFinestra)
{
    CreaQuestionario(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")), percorso(QStringLiteral("appoggio")));
    scriviPratica(QStringLiteral("Ponte"));
    ASSERT_EQ(ConvertiPratica(vecchie(), QStringLiteral("Ponte")), EsitoConversione::Convertita);

    FinestraProva finestra;
    finestra.principale.show();
    finestra.ParametroApertura() = documento(QStringLiteral("Ponte"));
    ASSERT_TRUE(ApriDocumento(finestra, Mittente::TimerOpen));
    TPraticaForm* pratica = PraticaAttiva(finestra);
    ASSERT_NE(pratica, nullptr);
    EXPECT_EQ(pratica->windowTitle(), QStringLiteral("Ponte"));
    // The tree shows the article under its chapter.
    QTreeWidget* albero = pratica->albero();
    ASSERT_NE(albero, nullptr);
    const auto articoli = albero->findItems(QStringLiteral("Articolo primo"), Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_EQ(articoli.size(), 1);
    ASSERT_NE(articoli.first()->parent(), nullptr);
    EXPECT_TRUE(articoli.first()->parent()->text(0).contains(QStringLiteral("Capitolo")));
    // "Elimina" on the root deletes nothing and asks nothing.
    tables::Table& indice = pratica->TableINDICE;
    const int righe = indice.recordCount();
    ASSERT_TRUE(indice.locate({QStringLiteral("TITOLO")}, {QStringLiteral("CAPITOLATO")}));
    ASSERT_TRUE(pratica->VaiArticolo(indice.fieldByName(QStringLiteral("IDUNICO")).asInteger()));
    dialoghi->clear();
    pratica->EseguiComando(7);
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    EXPECT_EQ(indice.recordCount(), righe);
    for (QMdiSubWindow* s : finestra.area->subWindowList()) {
        if (auto* p = qobject_cast<TPraticaForm*>(s->widget()))
            p->ImpostaModificato(false);
        delete s;
    }
}
