#include "ValoriMacchina.h"

#include "AmbienteDiProva.h"

namespace {

const QString kChiave = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\Prova");

using ValoriMacchinaTest = AmbienteDiProva;

TEST_F(ValoriMacchinaTest, ReadValuesReplaceTheDefaultOnlyWhenTheyHoldText)
{
    ScriviRegistro(registry::Hive::LocalMachine, "[\\SOFTWARE\\Tessivar\\OrviloTarvesi\\Prova]\n"
                                                 "Pieno=  https://altro.example:8443 \n"
                                                 "Vuoto=\n"
                                                 "Spazi=   \n");
    // A value with the same name in the user's hive does not count.
    ScriviRegistro(registry::Hive::CurrentUser, "[\\SOFTWARE\\Tessivar\\OrviloTarvesi\\Prova]\nUtente=x\n");
    const ValoriMacchina valori(kChiave);
    struct Caso {
        const char* nome;
        const char* atteso;
    } casi[] = {
        {"Pieno", "https://altro.example:8443"},
        {"Vuoto", "predefinito"},
        {"Spazi", "predefinito"},
        {"Assente", "predefinito"},
        {"Utente", "predefinito"},
    };
    for (const Caso& c : casi) {
        QString valore = QStringLiteral("predefinito");
        valori.Leggi(QString::fromLatin1(c.nome), valore);
        EXPECT_EQ(valore, QString::fromLatin1(c.atteso)) << c.nome;
    }
    EXPECT_EQ(valori.Testo(QStringLiteral("Pieno")), QStringLiteral("https://altro.example:8443"));
    EXPECT_TRUE(valori.Testo(QStringLiteral("Spazi")).isEmpty());
}

TEST_F(ValoriMacchinaTest, AMissingKeyOrHiveKeepsEveryDefault)
{
    for (const QByteArray& hive : {QByteArray(), QByteArray("[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nPieno=x\n")}) {
        ScriviRegistro(registry::Hive::LocalMachine, hive);
        const ValoriMacchina valori(kChiave);
        QString valore = QStringLiteral("predefinito");
        valori.Leggi(QStringLiteral("Pieno"), valore);
        EXPECT_EQ(valore, QStringLiteral("predefinito"));
        EXPECT_TRUE(valori.Testo(QStringLiteral("Pieno")).isEmpty());
    }
}

} // namespace
