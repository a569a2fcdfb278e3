// Old values entering the fields of the current tables.
#include "conversione/ValoreParadox.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ValoreParadox, GliImportiSiArrotondanoAlCentesimoLontanoDaZero)
{
    struct Caso {
        const char* testo;
        bool valido;
        qint64 centesimi;
    } casi[] = {
        {"12.345", true, 1235}, {"-12.345", true, -1235}, {"0.004", true, 0},   {"-0.005", true, -1},
        {"7", true, 700},       {"+3.1", true, 310},      {".5", true, 50},     {"1500000.25", true, 150000025},
        {"", false, 0},         {"abc", false, 0},        {"1.2.3", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        qint64 centesimi = 0;
        ASSERT_EQ(CentesimiDaTesto(QByteArray(c.testo), centesimi), c.valido);
        if (c.valido) {
            EXPECT_EQ(centesimi, c.centesimi);
        }
    }
    qint64 c = 0;
    ASSERT_TRUE(CentesimiDaReale(1.005, c));
    EXPECT_EQ(c, 101);
    ASSERT_TRUE(CentesimiDaReale(0.1 + 0.2, c));
    EXPECT_EQ(c, 30);
    EXPECT_FALSE(CentesimiDaReale(1e300, c));
    EXPECT_EQ(TestoCp1252(QByteArray("\x80 \x96 \xe0")), QString::fromUtf8("€ – à"));
}

TEST(ValoreParadox, IlValorePrendeIlTipoDelCampoNuovo)
{
    QTemporaryDir dir;
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("BREVE"), FieldType::String, 5)
               << tables::makeField(QStringLiteral("NUMERO"), FieldType::Integer)
               << tables::makeField(QStringLiteral("IMPORTO"), FieldType::BCD, 2)
               << tables::makeField(QStringLiteral("FLAG"), FieldType::Boolean)
               << tables::makeField(QStringLiteral("GIORNO"), FieldType::Date);
    ASSERT_TRUE(tables::createTable(dir.path(), QStringLiteral("PROVA"), def));
    tables::Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("PROVA"));
    ASSERT_TRUE(t.open());
    t.append();
    const auto testo = [](const QString& s) { ValoreParadox v; v.tipo = ValoreParadox::Tipo::Testo; v.testo = s; return v; };
    const auto centesimi = [](qint64 c) { ValoreParadox v; v.tipo = ValoreParadox::Tipo::Centesimi; v.intero = c; return v; };
    const auto intero = [](qint64 n) { ValoreParadox v; v.tipo = ValoreParadox::Tipo::Intero; v.intero = n; return v; };

    EXPECT_TRUE(ImpostaCampo(t.fieldByName(QStringLiteral("BREVE")), testo(QStringLiteral("abcdefgh"))));
    EXPECT_EQ(t.fieldByName(QStringLiteral("BREVE")).asString(), QStringLiteral("abcde"));
    EXPECT_TRUE(ImpostaCampo(t.fieldByName(QStringLiteral("NUMERO")), centesimi(-250)));
    EXPECT_EQ(t.fieldByName(QStringLiteral("NUMERO")).asInteger(), -3);
    EXPECT_TRUE(ImpostaCampo(t.fieldByName(QStringLiteral("IMPORTO")), intero(12)));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 1200);
    EXPECT_TRUE(ImpostaCampo(t.fieldByName(QStringLiteral("IMPORTO")), testo(QStringLiteral("3,456"))));
    EXPECT_EQ(t.fieldByName(QStringLiteral("IMPORTO")).asAmount(), 346);
    EXPECT_TRUE(ImpostaCampo(t.fieldByName(QStringLiteral("FLAG")), intero(2)));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("FLAG")).asBoolean());
    EXPECT_FALSE(ImpostaCampo(t.fieldByName(QStringLiteral("GIORNO")), testo(QStringLiteral("ieri"))));
    EXPECT_TRUE(ImpostaCampo(t.fieldByName(QStringLiteral("BREVE")), ValoreParadox{}));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("BREVE")).isNull());
    t.cancel();
}
