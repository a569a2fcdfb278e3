// "Preleva da computo metrico" of the document window, with the real import.

#include "ComputoProva.h"
#include "PraticaFixture.h"
#include "Settaggi.h"
#include "computo/ImportaDaComputo.h"
#include "documents/InterfacceDocumento.h"

#include <QDir>
#include <QPushButton>

namespace {

class PrelevaDaComputo : public praticatest::Pratica {
protected:
    void SetUp() override
    {
        Pratica::SetUp();
        CollegaComputo();
        ASSERT_TRUE(fixtures::CreaSistemaComputo(Settaggi::SystemPath, {}));
        const QString cartella = QDir(dir.path()).filePath(QStringLiteral("computo"));
        QDir().mkpath(cartella);
        fixtures::ComputoProva bill(cartella);
        ASSERT_TRUE(bill.crea());
        ASSERT_TRUE(bill.importo(QStringLiteral("TOTALEMISURA"), 250000));
        const int g = bill.voce(1, {1, QStringLiteral("Demolizioni"), 250000, 2});
        bill.voce(g, {3, QStringLiteral("Demolizione muratura"), 250000, 2, {}, QStringLiteral("D.01")});
        ASSERT_TRUE(bill.impacchetta(Qkm()));
    }
    void TearDown() override
    {
        InterfacceDocumento::PrelevaDaComputoMetrico = nullptr;
        Pratica::TearDown();
    }
    QString Qkm() const { return QDir(dir.path()).filePath(QStringLiteral("Lavori.qkm")); }
    static void Premi(TPraticaForm& p)
    {
        auto* pulsante = p.findChild<QPushButton*>(QStringLiteral("cxButtonPRELEVACM"));
        ASSERT_NE(pulsante, nullptr);
        pulsante->click();
    }
};

TEST_F(PrelevaDaComputo, TheButtonImportsIntoTheOpenDocumentAndMarksItModified)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    ASSERT_FALSE(p->Modificato());
    dialoghi->setNextFileName(Qkm());
    dialoghi->setNextAnswer(ui::Button::Yes);
    Premi(*p);
    EXPECT_TRUE(dialoghi->lastText().startsWith(
        QStringLiteral("Importare anche i dati economici eventualmente presenti nel documento?")));
    EXPECT_TRUE(p->Modificato());
    p->TableDATI.first();
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI")).asAmount(), 250000);
    p->TableQUADRO.cancelRange();
    EXPECT_TRUE(p->TableQUADRO.locate({QStringLiteral("DESCRIZIONE")}, {QStringLiteral("Demolizioni")}));
    EXPECT_TRUE(p->TableQUADRO.locate({QStringLiteral("ID")}, {QStringLiteral("OG2")}));
    // The working folder of the bill is gone; only the document's stays.
    EXPECT_EQ(cartelleLavoro().size(), 1);
}

TEST_F(PrelevaDaComputo, CancelOrNoFileLeavesTheDocumentUnchanged)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    Premi(*p); // no file chosen
    dialoghi->setNextFileName(Qkm());
    dialoghi->setNextAnswer(ui::Button::Cancel);
    Premi(*p);
    EXPECT_FALSE(p->Modificato());
    p->TableDATI.first();
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI")).asAmount(), 0);

    // No: the general data only, and the document is modified all the same.
    dialoghi->setNextFileName(Qkm());
    dialoghi->setNextAnswer(ui::Button::No);
    Premi(*p);
    EXPECT_TRUE(p->Modificato());
    p->TableDATI.first();
    EXPECT_EQ(p->TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI")).asAmount(), 250000);
    p->TableQUADRO.cancelRange();
    EXPECT_FALSE(p->TableQUADRO.locate({QStringLiteral("DESCRIZIONE")}, {QStringLiteral("Demolizioni")}));
}

} // namespace
