#include "StatoAzioni.h"

#include <gtest/gtest.h>

namespace {

using C = DocumentoAttivo::Controllo;

ContestoAzioni Documento(int pagina, int paginaDati, C controllo = C::Altro)
{
    ContestoAzioni c;
    c.documentiAperti = true;
    c.figlioDocumento = true;
    c.pagina = pagina;
    c.paginaDati = paginaDati;
    c.controllo = controllo;
    return c;
}

struct Caso {
    const char* nome;
    ContestoAzioni contesto;
    QStringList abilitate;
    QStringList disabilitate;
    bool barraVisibile;
    bool barraAbilitata;
};

class StatoAzioniCasi : public ::testing::TestWithParam<Caso> {};

TEST_P(StatoAzioniCasi, EnablesTheCommandsOfThePage)
{
    const Caso& caso = GetParam();
    const StatoAzioni s = CalcolaStatoAzioni(caso.contesto);
    ASSERT_TRUE(s.cambia);
    for (const QString& nome : caso.abilitate) {
        ASSERT_TRUE(s.abilitate.contains(nome)) << nome.toStdString();
        EXPECT_TRUE(s.abilitate.value(nome)) << nome.toStdString();
    }
    for (const QString& nome : caso.disabilitate) {
        ASSERT_TRUE(s.abilitate.contains(nome)) << nome.toStdString();
        EXPECT_FALSE(s.abilitate.value(nome)) << nome.toStdString();
    }
    EXPECT_EQ(s.barraVisibile, caso.barraVisibile);
    if (caso.barraVisibile) {
        EXPECT_EQ(s.barraAbilitata, caso.barraAbilitata);
    }
}

const QStringList kTuttiDocumento = {
    "ActionSalva", "ActionSalvaConNome", "ActionTaglia", "ActionCopia", "ActionIncolla", "ActionDuplica",
    "ActionAppendi", "ActionInserisci", "ActionElimina", "ActionSpostaGiu", "ActionSpostaSu", "ActionGoToPriorArg",
    "ActionGoToNextArg", "ActionTrova", "ActionTrovaProssimo", "ActionTrovaNelTesto", "ActionTrovaDatiMancanti",
    "dxBarSubItemTrova", "ActionComponiDocumento", "ActionComponiDocumentoDebug", "dxBarSubItemStampe",
    "ActionControlloOrtografico", "ActionVerifica", "ActionUniformaFont", "ActionVerificaVariabili",
    "dxBarSubItemFinestre",
};

const QStringList kSempre = {"ActionSalva", "ActionSalvaConNome", "dxBarSubItemTrova", "ActionComponiDocumento",
                             "ActionComponiDocumentoDebug", "dxBarSubItemStampe", "ActionControlloOrtografico",
                             "ActionVerifica", "ActionUniformaFont", "ActionVerificaVariabili",
                             "dxBarSubItemFinestre"};
const QStringList kNavigazione = {"ActionDuplica", "ActionGoToPriorArg", "ActionGoToNextArg", "ActionTrova",
                                  "ActionTrovaProssimo", "ActionTrovaNelTesto", "ActionTrovaDatiMancanti",
                                  "ActionTrovaNote"};

ContestoAzioni NessunDocumento()
{
    return ContestoAzioni{};
}

INSTANTIATE_TEST_SUITE_P(
    Tabella, StatoAzioniCasi,
    ::testing::Values(
        Caso{"NessunDocumento", NessunDocumento(), {}, kTuttiDocumento, false, false},
        Caso{"StrutturaAlbero", Documento(1, 0, C::Albero),
             kSempre + kNavigazione
                 + QStringList{"ActionCopia", "ActionIncolla", "ActionAppendi", "ActionElimina", "ActionInserisci",
                               "ActionSpostaGiu", "ActionSpostaSu"},
             {"ActionTaglia"}, true, true},
        Caso{"StrutturaTesto", Documento(1, 0, C::TestoRicco), kSempre + QStringList{"ActionTaglia", "ActionCopia", "ActionIncolla"},
             {}, true, true},
        Caso{"DatiGenerali", Documento(0, 0, C::Editor), kSempre + QStringList{"ActionTaglia", "ActionCopia"},
             kNavigazione
                 + QStringList{"ActionAppendi", "ActionElimina", "ActionInserisci", "ActionSpostaGiu", "ActionSpostaSu"},
             true, false},
        Caso{"DatiEconomici", Documento(0, 1),
             kSempre + QStringList{"ActionAppendi", "ActionElimina", "ActionInserisci", "ActionSpostaGiu", "ActionSpostaSu"},
             kNavigazione + QStringList{"ActionTaglia", "ActionCopia", "ActionIncolla"}, true, false},
        Caso{"CampiLiberi", Documento(0, 2), kSempre,
             kNavigazione + QStringList{"ActionAppendi", "ActionElimina", "ActionInserisci"}, true, false},
        Caso{"Variabili", Documento(0, 3), kSempre + QStringList{"ActionAppendi", "ActionElimina"},
             kNavigazione + QStringList{"ActionInserisci", "ActionSpostaGiu", "ActionSpostaSu"}, true, false},
        Caso{"Domande", Documento(0, 4, C::Immagine), kSempre + QStringList{"ActionTaglia", "ActionCopia", "ActionIncolla"},
             QStringList{"ActionAppendi", "ActionElimina", "ActionInserisci"}, true, false}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

TEST(StatoAzioni, AnotherKindOfChildChangesNothing)
{
    ContestoAzioni c;
    c.documentiAperti = true;
    c.figlioDocumento = false;
    EXPECT_FALSE(CalcolaStatoAzioni(c).cambia);
}

TEST(StatoAzioni, SharedKeyGoesToTheFirstEnabledAction)
{
    const QList<ScorciatoiaCondivisa> condivise = ScorciatoieCondivise();
    ASSERT_EQ(condivise.size(), 2);
    const ScorciatoiaCondivisa& su = condivise.first();
    EXPECT_EQ(su.tasti, "Ctrl+PgUp");
    // Structure page: moving the article wins, as in list order.
    EXPECT_EQ(TitolareScorciatoia(su, CalcolaStatoAzioni(Documento(1, 0)).abilitate), "ActionSpostaSu");
    // Only the navigation enabled: the key moves to it.
    EXPECT_EQ(TitolareScorciatoia(su, {{"ActionSpostaSu", false}, {"ActionGoToPriorArg", true}}), "ActionGoToPriorArg");
    // Neither enabled: it stays on the first.
    EXPECT_EQ(TitolareScorciatoia(su, CalcolaStatoAzioni(Documento(0, 2)).abilitate), "ActionSpostaSu");
}

} // namespace
