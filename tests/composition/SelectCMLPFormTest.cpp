// "Creazione da computo metrico": the choice of the bill and of the link table.

#include "ComputoProva.h"
#include "SettaggiSalvati.h"
#include "computo/SelectCMLPForm.h"
#include "ui/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SelectCMLPFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;
    SettaggiSalvati salvati;
    void SetUp() override
    {
        Settaggi::SystemPath = dir.path();
        for (const char* nome : {"prezzi2020.DAT", "LISTINO A.DAT", "ALTRO.TXT"})
            ASSERT_TRUE(fixtures::CreaCollegamenti(Links(QLatin1String(nome)), {}));
    }
    QString Links(const QString& nome) const { return QDir(dir.path()).filePath("COLLEGAMENTI2017/" + nome); }
    static QStringList Voci(const QComboBox& c)
    {
        QStringList v;
        for (int i = 0; i < c.count(); ++i)
            v << c.itemText(i);
        return v;
    }
};

TEST_F(SelectCMLPFormTest, ListsTheLinkTablesAndSelectsTheOnePassedIn)
{
    TSelectCMLPForm form(QStringLiteral("/b/Lavori.qkm"), Links(QStringLiteral("prezzi2020.DAT")));
    EXPECT_EQ(Voci(*form.cxComboBoxLP),
              (QStringList{"Nessuno (Verranno importati solamente i dati generali e i dati economici)", "LISTINO A",
                           "prezzi2020"}));
    EXPECT_EQ(form.cxComboBoxLP->currentText(), QStringLiteral("prezzi2020"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Creazione da computo metrico"));
    EXPECT_EQ(form.cxButtonEditCM->text(), QStringLiteral("/b/Lavori.qkm"));
    form.cxComboBoxLP->setCurrentIndex(1);
    form.cxButtonOKClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.collegamenti(), Links(QStringLiteral("LISTINO A.DAT")));

    TSelectCMLPForm sconosciuto(QString(), Links(QStringLiteral("MANCA.DAT")));
    EXPECT_EQ(sconosciuto.cxComboBoxLP->currentIndex(), 0);
    sconosciuto.cxButtonOKClick();
    EXPECT_TRUE(sconosciuto.collegamenti().isEmpty());
}

TEST_F(SelectCMLPFormTest, TheEllipsisChoosesABillWithAnswerYes)
{
    TSelectCMLPForm form(QStringLiteral("/b/Vecchio.qkm"), QString());
    dialoghi.setNextFileName(QStringLiteral("/b/Nuovo.qkm"));
    form.cxButtonEditCMPropertiesButtonClick();
    EXPECT_EQ(form.cxButtonEditCM->text(), QStringLiteral("/b/Nuovo.qkm"));
    EXPECT_EQ(form.risposta(), 6);
    EXPECT_TRUE(dialoghi.messages().isEmpty()); // forced: no question
    form.cxButtonEditCMPropertiesButtonClick(); // cancelled
    EXPECT_TRUE(form.cxButtonEditCM->text().isEmpty());
    EXPECT_EQ(form.risposta(), 0);
}

} // namespace
