#include "AlberoProva.h"
#include "ArchivioProva.h"
#include "AppuntiArgomenti.h"
#include "ComandiAlbero.h"
#include "ModificaAlbero.h"
#include "Settaggi.h"
#include "TableDamage.h"
#include "TabelleDocumento.h"
#include "tables/Database.h"
#include "richtext/RichDocument.h"
#include "richtext/RichFormat.h"
#include "richtext/Rtf.h"
#include "tables/Maintenance.h"
#include "ui/ScriptedDialogs.h"

#include <QTextBlock>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <functional>

using namespace alberoprova;
namespace MA = ModificaAlbero;

namespace {

class Albero : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cartella = dir.filePath(QStringLiteral("doc"));
        ASSERT_TRUE(QDir().mkpath(cartella));
        ASSERT_TRUE(CreaAlberoPiccolo(cartella));
        t.setDatabaseName(cartella);
        t.setTableName(QStringLiteral("INDICE"));
        ASSERT_TRUE(t.open());
        Settaggi::ClipboardArgomenti.clear();
    }
    void TearDown() override { Settaggi::ClipboardArgomenti.clear(); }

    QTemporaryDir dir;
    QString cartella;
    tables::Table t;
    ui::ScriptedDialogs dialoghi;
};

// The texts of new rows: their heading lines (and an article's empty line
// after them) keep with the next line, the paragraph the text starts in does not.
TEST(AppuntiArgomenti, NewArticleAndChapterTextsOpenWithHeadingsKeptWithTheirText)
{
    struct Caso {
        const QByteArray& rtf;
        QStringList righe;
        QList<bool> tenute;
    } casi[] = {
        {TestoNuovoArgomento(), {"Art. $ARGOMENTO.NUMERO$", "$ARGOMENTO.TITOLO$", "", ""}, {true, true, true, false}},
        {TestoNuovoCapitolo(), {"CAPITOLO $ARGOMENTO.NUMERO$", "$ARGOMENTO.TITOLO$", ""}, {true, true, false}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.righe.first().toStdString());
        EXPECT_TRUE(c.rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl\n{\\f0\\fswiss"));
        EXPECT_FALSE(c.rtf.contains('\r'));
        richtext::RichDocument doc;
        ASSERT_TRUE(richtext::readRtf(c.rtf, doc));
        QStringList righe;
        QList<bool> tenute;
        for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next()) {
            righe << b.text();
            tenute << b.blockFormat().boolProperty(richtext::KeepWithNext);
            if (!b.text().isEmpty()) {
                EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
                EXPECT_EQ(b.begin().fragment().charFormat().fontWeight(), QFont::Bold);
            }
        }
        EXPECT_EQ(righe, c.righe);
        EXPECT_EQ(tenute, c.tenute);
    }
}

TEST(AppuntiArgomenti, TextFormAndReading)
{
    EXPECT_EQ(TestoAppuntiArgomenti(QStringLiteral("/tmp/x"), {QStringLiteral("2"), QStringLiteral("4")}),
              QStringLiteral("COPIAARGOMENTOINDICECAP\r\n/tmp/x\r\n2\r\n4\r\n"));
    AppuntiArgomenti a;
    ASSERT_TRUE(LeggiAppuntiArgomenti(QStringLiteral("COPIAARGOMENTOINDICECAP\r\n/tmp/x\r\n2\r\nzz\r\n\r\n 7\r\n-\r\n"), a));
    EXPECT_EQ(a.sorgente, "/tmp/x");
    EXPECT_EQ(a.ids, (QList<int>{2, 7}));
    EXPECT_FALSE(LeggiAppuntiArgomenti(QStringLiteral("copiaargomentoindicecap\r\n/tmp\r\n2\r\n"), a));
    EXPECT_FALSE(LeggiAppuntiArgomenti(QStringLiteral("testo qualsiasi"), a));
}

TEST_F(Albero, CopyWritesTheSubtreeInDepthFirstOrder)
{
    EXPECT_TRUE(MA::CopiaArgomento(t, 2));
    EXPECT_EQ(Settaggi::ClipboardArgomenti,
              QStringLiteral("COPIAARGOMENTOINDICECAP\r\n") + cartella + QStringLiteral("\r\n2\r\n4\r\n5\r\n"));
    EXPECT_FALSE(MA::CopiaArgomento(t, 99));
    EXPECT_TRUE(Settaggi::ClipboardArgomenti.endsWith(QStringLiteral("\r\n2\r\n4\r\n5\r\n")));
}

// Each command on the small tree: the resulting shape, and for the row it
// made or moved its PADRE and ORDINE.
struct Caso {
    const char* nome;
    std::function<int(tables::Table&)> comando; // returns the row to check (0: none)
    QString struttura;
    int padre = 0;
    int ordine = 0; // -1: equal to the row's key
};

TEST_F(Albero, CommandsOnASmallTree)
{
    const Caso casi[] = {
        {"paste under B", [](tables::Table& t) { MA::CopiaArgomento(t, 2); return MA::IncollaArgomento(t, 3); },
         "CAPITOLATO[A[A1,A2],B[B1,A[A1,A2]]]", 3, -1},
        {"paste under a leaf", [](tables::Table& t) { MA::CopiaArgomento(t, 6); return MA::IncollaArgomento(t, 4); },
         "CAPITOLATO[A[A1[B1],A2],B[B1]]", 4, -1},
        {"paste a chapter under its own article",
         [](tables::Table& t) { MA::CopiaArgomento(t, 2); return MA::IncollaArgomento(t, 4); },
         "CAPITOLATO[A[A1[A[A1,A2]],A2],B[B1]]", 4, -1},
        {"paste on a missing row goes under the root",
         [](tables::Table& t) { MA::CopiaArgomento(t, 3); return MA::IncollaArgomento(t, 999); },
         "CAPITOLATO[A[A1,A2],B[B1],B[B1]]", 1, -1},
        {"duplicate a chapter", [](tables::Table& t) { return MA::DuplicaArgomento(t, 2); },
         "CAPITOLATO[A[A1,A2],B[B1],A[A1,A2]]", 1, -1},
        {"duplicate an article", [](tables::Table& t) { return MA::DuplicaArgomento(t, 4); },
         "CAPITOLATO[A[A1,A2,A1],B[B1]]", 2, -1},
        {"append an article", [](tables::Table& t) { return MA::AppendiArgomento(t, 2, QStringLiteral("X")); },
         "CAPITOLATO[A[A1,A2,X],B[B1]]", 2, -1},
        {"append a chapter", [](tables::Table& t) { return MA::AppendiArgomento(t, 1, QStringLiteral("C")); },
         "CAPITOLATO[A[A1,A2],B[B1],C]", 1, -1},
        {"insert before A2", [](tables::Table& t) { Vai(t, 5); return MA::InserisciArgomento(t); },
         "CAPITOLATO[A[A1,Nuovo titolo,A2],B[B1]]", 2, 5},
        {"insert on the root", [](tables::Table& t) { Vai(t, 1); return MA::InserisciArgomento(t); },
         "CAPITOLATO[Nuovo titolo,A[A1,A2],B[B1]]", 1, 1},
        {"delete a chapter", [](tables::Table& t) { EXPECT_TRUE(MA::EliminaArgomento(t, 2)); return 0; },
         "CAPITOLATO[B[B1]]"},
        {"delete the root", [](tables::Table& t) { EXPECT_FALSE(MA::EliminaArgomento(t, 1)); return 0; },
         "CAPITOLATO[A[A1,A2],B[B1]]"},
        {"move A2 up", [](tables::Table& t) { Vai(t, 5); EXPECT_TRUE(MA::SpostaArgomento(t, true)); return 5; },
         "CAPITOLATO[A[A2,A1],B[B1]]", 2, 4},
        {"move A1 down", [](tables::Table& t) { Vai(t, 4); EXPECT_TRUE(MA::SpostaArgomento(t, false)); return 4; },
         "CAPITOLATO[A[A2,A1],B[B1]]", 2, 5},
        {"move the first up", [](tables::Table& t) { Vai(t, 4); EXPECT_FALSE(MA::SpostaArgomento(t, true)); return 4; },
         "CAPITOLATO[A[A1,A2],B[B1]]", 2, 4},
        {"move the last down", [](tables::Table& t) { Vai(t, 5); EXPECT_FALSE(MA::SpostaArgomento(t, false)); return 5; },
         "CAPITOLATO[A[A1,A2],B[B1]]", 2, 5},
        {"an only child stays under its parent",
         [](tables::Table& t) { Vai(t, 6); EXPECT_FALSE(MA::SpostaArgomento(t, true)); return 6; },
         "CAPITOLATO[A[A1,A2],B[B1]]", 3, 6},
        {"move the root", [](tables::Table& t) { Vai(t, 1); EXPECT_FALSE(MA::SpostaArgomento(t, false)); return 1; },
         "CAPITOLATO[A[A1,A2],B[B1]]", -1, 1},
        {"drop B1 on A", [](tables::Table& t) { EXPECT_TRUE(MA::SpostaSotto(t, 6, 2)); return 6; },
         "CAPITOLATO[A[A1,A2,B1],B]", 2, 6},
        {"drop A on its own article is refused",
         [](tables::Table& t) { EXPECT_FALSE(MA::SpostaSotto(t, 2, 4)); return 2; }, "CAPITOLATO[A[A1,A2],B[B1]]", 1,
         2},
        {"drop A on itself is refused", [](tables::Table& t) { EXPECT_FALSE(MA::SpostaSotto(t, 2, 2)); return 2; },
         "CAPITOLATO[A[A1,A2],B[B1]]", 1, 2},
        {"drop the root is refused", [](tables::Table& t) { EXPECT_FALSE(MA::SpostaSotto(t, 1, 3)); return 1; },
         "CAPITOLATO[A[A1,A2],B[B1]]", -1, 1},
    };
    t.close();
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case on its own copy of the tree's files.
        const QString copia = dir.filePath(QStringLiteral("caso%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(copia));
        for (const QString& f : QDir(cartella).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(cartella).filePath(f), QDir(copia).filePath(f)));
        t.close();
        t.setDatabaseName(copia);
        ASSERT_TRUE(t.open());
        const int id = c.comando(t);
        EXPECT_EQ(Struttura(t), c.struttura);
        if (c.padre != 0) {
            ASSERT_GT(id, 0);
            EXPECT_EQ(Campo(t, id, QStringLiteral("PADRE")), c.padre);
            EXPECT_EQ(Campo(t, id, QStringLiteral("ORDINE")), c.ordine == -1 ? id : c.ordine);
        }
    }
}

TEST_F(Albero, NoRootIsDeletedWhateverItsParent)
{
    // An older document's root has PADRE 0; a damaged one may name itself.
    for (const int padre : {0, -1, 1, 99}) {
        SCOPED_TRACE(padre);
        ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {1}));
        t.edit();
        t.fieldByName(QStringLiteral("PADRE")).setInteger(padre);
        ASSERT_TRUE(t.post());
        EXPECT_TRUE(MA::ERadice(t, 1));
        EXPECT_FALSE(MA::ERadice(t, 2));
        EXPECT_FALSE(MA::EliminaArgomento(t, 1));
        ASSERT_TRUE(t.locate({QStringLiteral("IDUNICO")}, {1}));
        int padreTrovato = 0;
        EXPECT_FALSE(ComandiAlbero::Elimina(t, &padreTrovato));
        EXPECT_TRUE(dialoghi.texts().isEmpty()) << "nothing to ask";
        EXPECT_EQ(t.recordCount(), 6);
    }
}

TEST_F(Albero, NewRowsGetTheirOwnKeyAndTheNewTexts)
{
    const int capitolo = MA::AppendiArgomento(t, 1, QStringLiteral("C"));
    const int articolo = MA::AppendiArgomento(t, capitolo, QStringLiteral("C1"));
    ASSERT_TRUE(Vai(t, capitolo));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), TestoNuovoCapitolo());
    ASSERT_TRUE(Vai(t, articolo));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), TestoNuovoArgomento());
    EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asInteger(), articolo);
}

TEST_F(Albero, InsertShiftsTheFollowingSiblingsOnly)
{
    Vai(t, 4);
    const int nuovo = MA::InserisciArgomento(t);
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), nuovo); // the cursor is on it
    EXPECT_EQ(Campo(t, nuovo, QStringLiteral("ORDINE")), 4);
    EXPECT_EQ(Campo(t, 4, QStringLiteral("ORDINE")), 5);
    EXPECT_EQ(Campo(t, 5, QStringLiteral("ORDINE")), 6);
    EXPECT_EQ(Campo(t, 6, QStringLiteral("ORDINE")), 6); // another parent
    EXPECT_EQ(Campo(t, 3, QStringLiteral("ORDINE")), 3);
}

TEST_F(Albero, SiblingsWithEqualOrderSwapToNoChange)
{
    Vai(t, 5);
    t.edit();
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(4);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1]]"); // key order
    Vai(t, 5);
    MA::SpostaArgomento(t, true);
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1]]");
    EXPECT_EQ(Campo(t, 4, QStringLiteral("ORDINE")), 4);
    EXPECT_EQ(Campo(t, 5, QStringLiteral("ORDINE")), 4);
}

TEST_F(Albero, ADroppedRowTakesTheLastPlaceAndTheMovesMoveIt)
{
    // A3 shares B1's ORDINE (as after an insertion shifted A's children).
    const int a3 = Aggiungi(t, 2, 6, QStringLiteral("A3"));
    ASSERT_TRUE(MA::SpostaSotto(t, a3, 3));
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1,A3]]");
    EXPECT_GT(Campo(t, a3, QStringLiteral("ORDINE")), Campo(t, 6, QStringLiteral("ORDINE")));
    Vai(t, 6);
    EXPECT_TRUE(MA::SpostaArgomento(t, false)); // "Sposta giù" on B1 moves it past the dropped row
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[A3,B1]]");
    Vai(t, a3);
    EXPECT_TRUE(MA::SpostaArgomento(t, false));
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1,A3]]");
    // A row appended afterwards comes after it, and moves too.
    const int b2 = MA::AppendiArgomento(t, 3, QStringLiteral("B2"));
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1,A3,B2]]");
    Vai(t, b2);
    EXPECT_TRUE(MA::SpostaArgomento(t, true));
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1,B2,A3]]");
    // A row dropped on a chapter whose children all came later goes last too.
    ASSERT_TRUE(MA::SpostaSotto(t, 4, 3));
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A2],B[B1,B2,A3,A1]]");
}

TEST_F(Albero, PastedRowsKeepEverythingButKeysParentsAndOrder)
{
    Vai(t, 4);
    t.edit();
    t.fieldByName(QStringLiteral("TESTO")).setBytes("{\\rtf1 testo}");
    t.fieldByName(QStringLiteral("NOTE")).setString(QStringLiteral("nota"));
    t.fieldByName(QStringLiteral("SALTOPAGINA")).setBoolean(true);
    t.fieldByName(QStringLiteral("STATO")).setInteger(2);
    ASSERT_TRUE(t.post());
    MA::CopiaArgomento(t, 2);
    const int nuovo = MA::IncollaArgomento(t, 3);
    ASSERT_GT(nuovo, 6);
    ASSERT_TRUE(t.locate({QStringLiteral("PADRE"), QStringLiteral("TITOLO")}, {nuovo, QStringLiteral("A1")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), "{\\rtf1 testo}");
    EXPECT_EQ(t.fieldByName(QStringLiteral("NOTE")).asString(), "nota");
    EXPECT_TRUE(t.fieldByName(QStringLiteral("SALTOPAGINA")).asBoolean());
    EXPECT_EQ(t.fieldByName(QStringLiteral("STATO")).asInteger(), 2);
    EXPECT_EQ(t.fieldByName(QStringLiteral("ORDINE")).asInteger(), t.fieldByName(QStringLiteral("IDUNICO")).asInteger());
}

TEST_F(Albero, ForeignOrStaleClipboardPastesNothing)
{
    Settaggi::ClipboardArgomenti = QStringLiteral("2\r\n4\r\n");
    EXPECT_EQ(MA::IncollaArgomento(t, 3), 0);
    EXPECT_TRUE(dialoghi.messages().isEmpty());

    Settaggi::ClipboardArgomenti = TestoAppuntiArgomenti(dir.filePath(QStringLiteral("chiuso")), {QStringLiteral("2")});
    EXPECT_EQ(MA::IncollaArgomento(t, 3), 0);
    EXPECT_EQ(dialoghi.lastText(),
              QStringLiteral("L'archivio di origine dei dati non esiste.\r\nImpossibile completare l'operazione."));
    // The base-template editor writes a table name there.
    Settaggi::ClipboardArgomenti = TestoAppuntiArgomenti(QStringLiteral("INDICEMISURA"), {QStringLiteral("2")});
    EXPECT_EQ(MA::IncollaArgomento(t, 3), 0);
    EXPECT_EQ(dialoghi.messages().size(), 2);
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1]]");
}

TEST_F(Albero, PasteSkipsIdsThatAreNotNumbersOrMissing)
{
    Settaggi::ClipboardArgomenti = QStringLiteral("COPIAARGOMENTOINDICECAP\r\n") + cartella
                                   + QStringLiteral("\r\n3\r\nabc\r\n77\r\n6\r\n");
    const int nuovo = MA::IncollaArgomento(t, 2);
    EXPECT_GT(nuovo, 0);
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2,B[B1]],B[B1]]");
}

TEST_F(Albero, PasteBetweenLayoutsMatchesFieldsByName)
{
    // A source whose fields stand in another order, with one field the target lacks.
    const QString altra = dir.filePath(QStringLiteral("altra"));
    ASSERT_TRUE(QDir().mkpath(altra));
    tables::TableDef def;
    using tables::FieldType;
    def.fields << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 200)
               << tables::makeField(QStringLiteral("STATO"), FieldType::Integer)
               << tables::makeField(QStringLiteral("EXTRA"), FieldType::String, 20)
               << tables::makeField(QStringLiteral("NOTE"), FieldType::FmtMemo)
               << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << tables::makeField(QStringLiteral("TESTO"), FieldType::FmtMemo)
               << tables::makeField(QStringLiteral("ORDINE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("NUMEROARTICOLO"), FieldType::String, 15);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("PADRE;ORDINE;IDUNICO"),
                                     tables::IndexPrimary | tables::IndexUnique)
                << tables::makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), tables::IndexUnique);
    ASSERT_TRUE(tables::createTable(altra, QStringLiteral("INDICE"), def));
    tables::Table s;
    s.setDatabaseName(altra);
    s.setTableName(QStringLiteral("INDICE"));
    ASSERT_TRUE(s.open());
    Aggiungi(s, -1, 1, QStringLiteral("RADICE"));
    const int capo = Aggiungi(s, 1, 2, QStringLiteral("Capo"));
    const int art = Aggiungi(s, capo, 3, QStringLiteral("Articolo"));
    Vai(s, art);
    s.edit();
    s.fieldByName(QStringLiteral("STATO")).setInteger(3);
    s.fieldByName(QStringLiteral("EXTRA")).setString(QStringLiteral("x"));
    s.fieldByName(QStringLiteral("NOTE")).setString(QStringLiteral("nota"));
    s.fieldByName(QStringLiteral("TESTO")).setBytes("{\\rtf1 a}");
    s.fieldByName(QStringLiteral("NUMEROARTICOLO")).setString(QStringLiteral("1.2"));
    ASSERT_TRUE(s.post());

    ASSERT_TRUE(MA::CopiaArgomento(s, capo));
    const int nuovo = MA::IncollaArgomento(t, 3);
    ASSERT_GT(nuovo, 0);
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1,Capo[Articolo]]]");
    ASSERT_TRUE(t.locate({QStringLiteral("TITOLO")}, {QStringLiteral("Articolo")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("PADRE")).asInteger(), nuovo);
    EXPECT_EQ(t.fieldByName(QStringLiteral("STATO")).asInteger(), 3);
    EXPECT_EQ(t.fieldByName(QStringLiteral("NOTE")).asString(), "nota");
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), "{\\rtf1 a}");
    EXPECT_EQ(t.fieldByName(QStringLiteral("NUMEROARTICOLO")).asString(), "1.2");
    EXPECT_FALSE(t.fieldByName(QStringLiteral("SALTOPAGINA")).asBoolean());
}

TEST_F(Albero, ArchiveInsertionTakesTitleAndDescription)
{
    const QString sistema = Settaggi::SystemPath;
    Settaggi::SystemPath = dir.filePath(QStringLiteral("sistema"));
    const QString archivi = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    ASSERT_TRUE(QDir().mkpath(archivi));
    QList<fixtures::VoceArchivio> voci;
    for (int i = 1; i <= 3; ++i)
        voci.append({0, QStringLiteral("N%1").arg(i), QByteArray("{\\rtf1 n") + QByteArray::number(i) + "}"});
    ASSERT_TRUE(fixtures::CreaArchivio(archivi, MA::kNORMEMISURAZIONE, voci, fixtures::OrdineArchivio::Senza));
    EXPECT_EQ(MA::InserisciDaArchivio(t, 3, MA::kNORMEMISURAZIONE, QStringLiteral("3; x; ; 99; 1")), 2);
    EXPECT_EQ(Struttura(t), "CAPITOLATO[A[A1,A2],B[B1,N3,N1]]");
    ASSERT_TRUE(t.locate({QStringLiteral("TITOLO")}, {QStringLiteral("N3")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO")).asBytes(), "{\\rtf1 n3}");
    QString errore;
    EXPECT_EQ(MA::InserisciDaArchivio(t, 3, QStringLiteral("INDICE"), QStringLiteral("1"), &errore), -1);
    EXPECT_FALSE(errore.isEmpty());
    Settaggi::SystemPath = sistema;
}

} // namespace

// A repair that loses a chapter leaves its articles without a parent: they
// show at the top, yet only the root stays undeletable.
TEST_F(Albero, ArticlesLeftWithoutTheirChapterByARepairAreDeletedAndMoved)
{
    t.close();
    // Chapter A's cell points to A2's: the repair cannot read A.
    ASSERT_TRUE(testsupport::damageCellPointer(QDir(cartella).filePath(QStringLiteral("INDICE.DAT")),
                                               QStringLiteral("records"), 1, [](const QList<int>& p) { return p[4]; }));
    tables::RepairReport esito;
    ASSERT_TRUE(tables::repairTable(cartella, QStringLiteral("INDICE"), nullptr, &esito));
    ASSERT_EQ(esito.lost(), 1);
    ASSERT_TRUE(t.open());
    ASSERT_FALSE(t.locate({QStringLiteral("IDUNICO")}, {2}));
    EXPECT_TRUE(MA::ERadice(t, 1));
    EXPECT_FALSE(MA::ERadice(t, 4));
    EXPECT_FALSE(MA::ERadice(t, 5));

    // Moved under a chapter like any article.
    EXPECT_TRUE(MA::SpostaSotto(t, 5, 3));
    EXPECT_EQ(Campo(t, 5, QStringLiteral("PADRE")), 3);
    // Deleted by the command, after the question.
    ASSERT_TRUE(Vai(t, 4));
    dialoghi.setNextAnswer(ui::Button::Ok);
    int padre = 0;
    EXPECT_TRUE(ComandiAlbero::Elimina(t, &padre));
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Eliminare l'argomento attualmente selezionato nell'indice?")});
    EXPECT_FALSE(t.locate({QStringLiteral("IDUNICO")}, {4}));
    EXPECT_EQ(t.recordCount(), 4);
    // The root still is not.
    ASSERT_TRUE(Vai(t, 1));
    EXPECT_FALSE(ComandiAlbero::Elimina(t, &padre));
    EXPECT_EQ(t.recordCount(), 4);
}
