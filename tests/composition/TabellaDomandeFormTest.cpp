// The questionnaire editor.

#include "ArchiviProva.h"
#include "DialogoModale.h"
#include "VramtEditorForm.h"
#include "archivi/AlberoArchivio.h"
#include "archivi/Domande.h"
#include "archivi/TabellaDomandeForm.h"
#include "ui/DbMemo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using archiviprova::Archivi;
using testsupport::AlPrimoDialogo;

namespace {

const QString kDOMANDE = QStringLiteral("DOMANDE");

class TabellaDomande : public Archivi {
protected:
    QStringList etichette()
    {
        tables::Table t;
        apri(t, kDOMANDE, QStringLiteral("TreeIndex"));
        QStringList e;
        for (t.first(); !t.eof(); t.next())
            e << t.fieldByName(QStringLiteral("ALBERO")).asString();
        return e;
    }
};

TEST_F(TabellaDomande, OpeningLabelsEveryQuestion)
{
    creaDomande({7, 1234});
    TTabellaDomandeForm f;
    ASSERT_TRUE(f.Pronto());
    EXPECT_EQ(etichette(), QStringList({"DOMANDA.007 Domanda 7?", "DOMANDA.1234 Domanda 1234?"}));
    EXPECT_EQ(f.cxTextEditCODICE->text(), "DOMANDA.007");
    f.Albero->Seleziona(1234);
    EXPECT_EQ(f.cxTextEditCODICE->text(), "DOMANDA.1234");
    EXPECT_EQ(f.cxDBTreeList1->currentItem()->text(0), "DOMANDA.1234 Domanda 1234?");
}

TEST_F(TabellaDomande, AppendTakesTheLargestNumberPlusOne)
{
    creaDomande({117, 5});
    TTabellaDomandeForm f;
    f.Appendi1Click();
    EXPECT_EQ(f.cxTextEditCODICE->text(), "DOMANDA.118");
    EXPECT_EQ(f.DBISAMTableDOMANDE.fieldByName(QStringLiteral("ALBERO")).asString(), "DOMANDA.118 Nuova Domanda");
    EXPECT_EQ(f.DBISAMTableDOMANDE.fieldByName(QStringLiteral("PADRE")).asInteger(), 0);

    tables::Table vuota;
    apri(vuota, kDOMANDE);
    while (!vuota.isEmpty()) {
        vuota.first();
        ASSERT_TRUE(vuota.deleteRecord());
    }
    EXPECT_EQ(Domande::Appendi(vuota), 1);
}

TEST_F(TabellaDomande, RenumberingAcceptsOnlyAFreePositiveWholeNumber)
{
    creaDomande({3, 12});
    struct Caso {
        const char* scritto;
        int numero; // afterwards
        bool avviso;
    };
    const Caso casi[] = {{"abc", 3, true}, {"0", 3, true},   {"-3", 3, true},
                         {"12,5", 3, true}, {"12", 3, true}, {"40", 40, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.scritto);
        QFile::remove(QDir(cartella()).filePath(kDOMANDE + QStringLiteral(".DAT")));
        creaDomande({3, 12});
        dialoghi.clear();
        TTabellaDomandeForm f;
        dialoghi.setNextInput(QString::fromLatin1(c.scritto));
        f.MenuItemMODIFICANUMEROClick();
        EXPECT_EQ(f.DBISAMTableDOMANDE.fieldByName(QStringLiteral("IDUNICO")).asInteger(), c.numero);
        EXPECT_EQ(dialoghi.messages().size(), c.avviso ? 1 : 0);
        EXPECT_EQ(f.DBISAMTableDOMANDE.recordCount(), 2);
        if (!c.avviso) {
            EXPECT_EQ(etichette(), QStringList({"DOMANDA.012 Domanda 12?", "DOMANDA.040 Domanda 3?"}));
        }
    }
}

TEST_F(TabellaDomande, DuplicateAndDeleteAsk)
{
    creaDomande({4});
    TTabellaDomandeForm f;
    dialoghi.setNextAnswer(ui::Button::No);
    f.MenuItemDUPLICAClick();
    EXPECT_EQ(f.DBISAMTableDOMANDE.recordCount(), 1);
    dialoghi.setNextAnswer(ui::Button::Yes);
    f.MenuItemDUPLICAClick();
    EXPECT_EQ(f.DBISAMTableDOMANDE.recordCount(), 2);
    EXPECT_EQ(f.cxTextEditCODICE->text(), "DOMANDA.005");
    EXPECT_EQ(f.DBISAMTableDOMANDE.fieldByName(QStringLiteral("TESTO1")).asString(), "testo del si");
    EXPECT_EQ(dialoghi.messages().at(0).text, "Duplicare la domanda selezionata?");
    EXPECT_EQ(dialoghi.messages().at(0).focus, ui::Button::No);
    dialoghi.setNextAnswer(ui::Button::Cancel);
    f.Elimina1Click();
    EXPECT_EQ(f.DBISAMTableDOMANDE.recordCount(), 2);
    dialoghi.setNextAnswer(ui::Button::Ok);
    f.Elimina1Click();
    EXPECT_EQ(etichette(), QStringList{"DOMANDA.004 Domanda 4?"});
}

TEST_F(TabellaDomande, AnswerTextsChangeOnlyWhenEditedAndClosingKeepsAnEdit)
{
    creaDomande({2});
    const QString file = QDir(cartella()).filePath(kDOMANDE + QStringLiteral(".DAT"));
    {
        TTabellaDomandeForm f; // labels written
    }
    const QByteArray prima = testsupport::readAll(file);
    {
        TTabellaDomandeForm f;
        AlPrimoDialogo<TVramtEditorForm>([](TVramtEditorForm& d) {
            EXPECT_EQ(d.windowTitle(), "SI");
            d.btnChiudi->click();
        });
        f.SpeedButton1Click(1);
    }
    EXPECT_EQ(testsupport::readAll(file), prima);
    {
        TTabellaDomandeForm f;
        AlPrimoDialogo<TVramtEditorForm>([](TVramtEditorForm& d) {
            d.Memo1->setPlainText(QStringLiteral("nuovo testo"));
            d.btnOK->click();
        });
        f.SpeedButton1Click(1);
        EXPECT_EQ(f.Testi[0]->toPlainText(), "nuovo testo");
        f.show();
        QApplication::setActiveWindow(&f);
        f.cxDBMemoDOMANDA->setFocus();
        f.cxDBMemoDOMANDA->setPlainText(QStringLiteral("Domanda cambiata?"));
    }
    tables::Table t;
    apri(t, kDOMANDE);
    EXPECT_EQ(t.fieldByName(QStringLiteral("TESTO1")).asString(), "nuovo testo");
    EXPECT_EQ(t.fieldByName(QStringLiteral("DOMANDA")).asString(), "Domanda cambiata?");
}

} // namespace
