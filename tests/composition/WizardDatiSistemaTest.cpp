// The wizard on the shipped system data (build/data/system and
// build/data/modelli): every mode and default template builds without a
// missing question, and the document composes to PDF without an error marker.

#include "wizard/WizardCSAForm.h"

#include "ComposizioneDocumento.h"
#include "Settaggi.h"
#include "TestSupport.h"
#include "WizardProva.h"
#include "ui/ScriptedDialogs.h"

#include "tables/Database.h"

#include <QAbstractButton>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* nome;
    int modo;
    int modello;
    bool privati;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class WizardDatiSistema : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        Settaggi::SystemPath = testsupport::binaryDir() + QStringLiteral("/data/system");
        Settaggi::ModelliPath = testsupport::binaryDir() + QStringLiteral("/data/modelli");
        Settaggi::TempPath = dir.path();
        Settaggi::TipoWP = 3;
        if (!QFileInfo::exists(Settaggi::SystemPath + QStringLiteral("/2018/MODELLO/INDICEMISURA.DAT")))
            GTEST_SKIP() << "the system data are not built";
    }
    SettaggiSalvati salvati;
    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;
};

} // namespace

TEST_P(WizardDatiSistema, BuildsAndComposesWithEveryPairAnswered)
{
    const Caso c = GetParam();
    const QString cartella = dir.filePath(QStringLiteral("doc"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    {
        TWizardCSAForm form;
        form.Cartella = cartella;
        form.Modo = c.modo;
        form.IdModello = c.modello;
        form.OperePrivate = c.privati;
        QString errore;
        ASSERT_TRUE(form.FormShow(&errore)) << errore.toStdString();
        // Masters come before their dependent pairs.
        for (int n = 1; n <= 56; ++n)
            if (QAbstractButton* si = form.pulsante(QStringLiteral("cxButtonSI%1").arg(n)); si && !si->isChecked())
                si->click();
        form.TableDATI.first();
        form.TableDATI.edit();
        form.TableDATI.fieldByName(QStringLiteral("IMPORTO-LAVORI-MISURA")).setAmount(25000000);
        form.TableDATI.fieldByName(QStringLiteral("COSTO-MANODOPERA")).setAmount(5000000);
        ASSERT_TRUE(form.TableDATI.post());
        if (form.TableMODALITA.isOpen() && !form.TableMODELLO.isOpen())
            for (int i = 0; i < 2 && i < form.cxDBTreeListMODALITAESECUZIONE->topLevelItemCount(); ++i)
                form.cxDBTreeListMODALITAESECUZIONE->topLevelItem(i)->setCheckState(0, Qt::Checked);
        form.dxWizardControl1->setActivePage(form.dxWizardControlPageSEZ1_3);
        form.dxWizardControl1->press(ui::WizardButton::Finish);
        ASSERT_TRUE(form.Risultato) << dialoghi.texts().join(u'\n').toStdString();
    }
    for (const QString& testo : dialoghi.texts())
        EXPECT_FALSE(testo.contains(QStringLiteral("non trovata"))) << testo.toStdString();

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    ComposizioneDocumento composizione(cartella, QStringLiteral("prova.qk5"), false, true);
    ASSERT_TRUE(composizione.Prepara());
    const QString file = composizione.Componi();
    ASSERT_TRUE(file.endsWith(QStringLiteral(".PDF"))) << file.toStdString();
    const QString testo = wizardprova::TestoPdf(file);
    ASSERT_FALSE(testo.isEmpty());
    EXPECT_FALSE(testo.contains(QStringLiteral("|ERRORE."))) << c.nome;
    EXPECT_TRUE(testo.contains(QStringLiteral("250.000,00"))) << c.nome << ": the wizard's amounts";
}

INSTANTIATE_TEST_SUITE_P(Modi, WizardDatiSistema,
                         ::testing::Values(Caso{"Misura", 1, 0, false}, Caso{"Corpo", 2, 0, false},
                                           Caso{"CorpoMisura", 3, 0, false}, Caso{"ContrattoMisura", 4, 0, false},
                                           Caso{"ContrattoCorpo", 5, 0, false},
                                           Caso{"ContrattoCorpoMisura", 6, 0, false},
                                           Caso{"Modello2", 1, 2, false}, Caso{"Modello3", 2, 3, false},
                                           Caso{"Modello4", 3, 4, false}, Caso{"Modello5", 1, 5, false}, Caso{"Modello6", 2, 6, false},
                                           Caso{"Modello7", 1, 7, false}, Caso{"Modello8", 3, 8, false},
                                           Caso{"Modello10", 1, 10, false}, Caso{"Superbonus", 1, 13, true}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });
