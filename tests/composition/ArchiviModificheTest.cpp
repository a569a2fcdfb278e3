// What is typed in the archive dialogs goes into the row it was typed for,
// whatever makes another row current while the field still has the focus:
// the wheel over the tree, or the search's "..." button (which takes none).

#include "ArchiviProva.h"
#include "archivi/AlberoArchivio.h"
#include "archivi/CollegamentiForm.h"
#include "archivi/ComponentiForm.h"
#include "archivi/RicercaVoce.h"
#include "archivi/TabellaDomandeForm.h"
#include "richtext/TextControl.h"
#include "ui/DbEdit.h"
#include "ui/DbMemo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <functional>
#include <memory>

using archiviprova::Archivi;

namespace {

const QString kNORME = QStringLiteral("NORMEMISURAZIONE");
const QString kMODI = QStringLiteral("MODALITAESECUZIONE");
const QString kDOMANDE = QStringLiteral("DOMANDE");

enum class Mossa { Rotella, Pulsante };

// One field of one dialog: how to open it, the field typed into, what is
// typed there (the keys, and what the stored value then holds) and where
// that value is stored.
struct Campo {
    const char* nome;
    std::function<std::unique_ptr<TArchivioForm>()> apri;
    std::function<QWidget*(TArchivioForm&)> controllo;
    std::function<tables::Table&(TArchivioForm&)> tabella;
    QString archivio;
    QString campo;
    const char* tasti;
    const char* atteso;
};

class ArchiviModifiche : public Archivi {
protected:
    // The archives as they were: three items from id 2 in each.
    void rifai()
    {
        for (const QString& f : QDir(cartella()).entryList({QStringLiteral("*.DAT")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(cartella()).filePath(f)));
        crea(kNORME, 3);
        crea(kMODI, 3);
        crea(QStringLiteral("QUALITAMATERIALI"), 2);
        creaDomande({2, 3, 4});
    }

    // The stored value of the row, read by a cursor of its own.
    QString valore(const QString& archivio, const QString& campo, int id)
    {
        tables::Table t;
        apri(t, archivio);
        return t.locate({QStringLiteral("IDUNICO")}, {id}) ? QString::fromUtf8(t.fieldByName(campo).asBytes())
                                                           : QStringLiteral("<manca>");
    }
};

void Ruota(QTreeWidget* albero)
{
    QWidget* sito = albero->viewport();
    const QPointF punto(5, 5);
    QWheelEvent ruota(punto, sito->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(sito, &ruota);
}

QTreeWidget* Albero(TArchivioForm& f) { return f.findChild<QTreeWidget*>(); }

TEST_F(ArchiviModifiche, WhatIsTypedIsStoredInItsOwnRowWhateverMovesTheRow)
{
    const Campo campi[] = {
        {"archive text", [] { return std::make_unique<TComponentiForm>(kNORME, QStringLiteral("Norme"), true); },
         [](TArchivioForm& f) -> QWidget* { return static_cast<TComponentiForm&>(f).TXTextControlCOMPONENTI; },
         [](TArchivioForm& f) -> tables::Table& { return static_cast<TComponentiForm&>(f).DBISAMTableCOMPONENTI; },
         kNORME, QStringLiteral("DESCRIZIONE"), "Scritto ", "Scritto "},
        {"archive title", [] { return std::make_unique<TComponentiForm>(kNORME, QStringLiteral("Norme"), true); },
         [](TArchivioForm& f) -> QWidget* { return static_cast<TComponentiForm&>(f).cxDBTextEditTITOLO; },
         [](TArchivioForm& f) -> tables::Table& { return static_cast<TComponentiForm&>(f).DBISAMTableCOMPONENTI; },
         kNORME, QStringLiteral("TITOLO"), "nuovo ", "NUOVO "},
        {"archive title outside maintainer mode",
         [] { return std::make_unique<TComponentiForm>(kNORME, QStringLiteral("Norme"), false); },
         [](TArchivioForm& f) -> QWidget* { return static_cast<TComponentiForm&>(f).cxDBTextEditTITOLO; },
         [](TArchivioForm& f) -> tables::Table& { return static_cast<TComponentiForm&>(f).DBISAMTableCOMPONENTI; },
         kNORME, QStringLiteral("TITOLO"), "nuovo ", "NUOVO "},
        {"links title", [] { return std::make_unique<TCollegamentiForm>(); },
         [](TArchivioForm& f) -> QWidget* { return static_cast<TCollegamentiForm&>(f).cxDBTextEditTITOLO; },
         [](TArchivioForm& f) -> tables::Table& { return static_cast<TCollegamentiForm&>(f).DBISAMTableMODALITAESECUZIONE; },
         kMODI, QStringLiteral("TITOLO"), "nuovo ", "NUOVO "},
        {"questionnaire memo", [] { return std::make_unique<TTabellaDomandeForm>(); },
         [](TArchivioForm& f) -> QWidget* { return static_cast<TTabellaDomandeForm&>(f).cxDBMemoDOMANDA; },
         [](TArchivioForm& f) -> tables::Table& { return static_cast<TTabellaDomandeForm&>(f).DBISAMTableDOMANDE; },
         kDOMANDE, QStringLiteral("DOMANDA"), "Cambiata ", "Cambiata "},
        {"questionnaire answer text", [] { return std::make_unique<TTabellaDomandeForm>(); },
         [](TArchivioForm& f) -> QWidget* { return static_cast<TTabellaDomandeForm&>(f).Testi[0]; },
         [](TArchivioForm& f) -> tables::Table& { return static_cast<TTabellaDomandeForm&>(f).DBISAMTableDOMANDE; },
         kDOMANDE, QStringLiteral("TESTO1"), "nuovo ", "nuovo "},
    };
    for (const Campo& c : campi) {
        for (const Mossa mossa : {Mossa::Rotella, Mossa::Pulsante}) {
            rifai();
            std::unique_ptr<TArchivioForm> f = c.apri();
            ASSERT_TRUE(f->Pronto());
            if (mossa == Mossa::Pulsante && !f->Ricerca)
                continue; // the questionnaire has no search field
            SCOPED_TRACE(std::string(c.nome) + (mossa == Mossa::Rotella ? ", wheel" : ", search button"));
            const QString prima = valore(c.archivio, c.campo, 3);
            // Every item matches: the button goes to the next one.
            if (mossa == Mossa::Pulsante)
                f->Ricerca->Testo->setText(c.archivio.left(4));
            f->show();
            QApplication::setActiveWindow(f.get());
            QWidget* campo = c.controllo(*f);
            campo->setFocus();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
            ASSERT_TRUE(campo->hasFocus());
            tables::Table& t = c.tabella(*f);
            ASSERT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 2);
            QTest::keyClicks(campo, QString::fromLatin1(c.tasti));

            if (mossa == Mossa::Rotella)
                Ruota(Albero(*f));
            else
                QTest::mouseClick(f->Ricerca->Pulsante, Qt::LeftButton);
            EXPECT_EQ(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), 3);
            EXPECT_TRUE(campo->hasFocus());
            EXPECT_TRUE(valore(c.archivio, c.campo, 2).contains(QString::fromLatin1(c.atteso)))
                << valore(c.archivio, c.campo, 2).toStdString();
            // Nothing of it went to the row now current, not even at closing.
            f.reset();
            EXPECT_EQ(valore(c.archivio, c.campo, 3), prima);
            EXPECT_TRUE(valore(c.archivio, c.campo, 2).contains(QString::fromLatin1(c.atteso)));
        }
    }
}

TEST_F(ArchiviModifiche, WithNoRowTitleAndTextTakeNoInputAndChiudiCloses)
{
    rifai();
    {
        tables::Table t;
        apri(t, kNORME);
        while (!t.isEmpty()) {
            t.first();
            ASSERT_TRUE(t.deleteRecord());
        }
    }
    TComponentiForm f(kNORME, QStringLiteral("Norme"), true);
    ASSERT_TRUE(f.Pronto());
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.cxDBTextEditTITOLO->setFocus();
    QTest::keyClicks(f.cxDBTextEditTITOLO, QStringLiteral("titolo"));
    EXPECT_TRUE(f.cxDBTextEditTITOLO->text().isEmpty());
    f.TXTextControlCOMPONENTI->setFocus();
    QTest::keyClicks(f.TXTextControlCOMPONENTI, QStringLiteral("testo"));
    EXPECT_TRUE(f.TXTextControlCOMPONENTI->model().text().isEmpty());
    EXPECT_TRUE(f.TXTextControlCOMPONENTI->readOnly());

    // Once there is an item both take input, and lose it again with the last item.
    f.Appendi1Click();
    EXPECT_FALSE(f.cxDBTextEditTITOLO->isReadOnly());
    EXPECT_FALSE(f.TXTextControlCOMPONENTI->readOnly());
    dialoghi.setNextAnswer(ui::Button::Ok);
    f.Elimina1Click();
    EXPECT_TRUE(f.cxDBTextEditTITOLO->isReadOnly());
    EXPECT_TRUE(f.TXTextControlCOMPONENTI->readOnly());

    dialoghi.clear();
    f.cxDBTextEditTITOLO->setFocus();
    QTest::mouseClick(f.cxButtonCHIUDI, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(dialoghi.messages().isEmpty()) << dialoghi.lastText().toStdString();
    EXPECT_EQ(f.DBISAMTableCOMPONENTI.recordCount(), 0);

    // The same in the questionnaire.
    {
        tables::Table t;
        apri(t, kDOMANDE);
        while (!t.isEmpty()) {
            t.first();
            ASSERT_TRUE(t.deleteRecord());
        }
    }
    TTabellaDomandeForm d;
    ASSERT_TRUE(d.Pronto());
    EXPECT_TRUE(d.cxDBMemoDOMANDA->isReadOnly());
    EXPECT_TRUE(d.Testi[0]->isReadOnly());
    EXPECT_TRUE(d.Risposte[0]->isReadOnly());
}

} // namespace
