#pragma once
// A system folder of its own with small component archives, built by code:
// MODALITAESECUZIONE (ORDINE, links), NORMEMISURAZIONE, QUALITAMATERIALI,
// DEFAULTMODELLI, and the master questionnaire DOMANDE. Items are
// "<PREFIX> n" with ids from 2.

#include "SettaggiSalvati.h"
#include "TestSupport.h"
#include "tables/Database.h"
#include "tables/Table.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace archiviprova {

inline QString Rtf(const QString& testo)
{
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 %1\\par }").arg(testo);
}

// The default templates' table: title, template name and preselected
// execution modes ("3; 7"), hidden and private-works flags.
inline tables::TableDef DefinizioneDefaultModelli()
{
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 100)
               << tables::makeField(QStringLiteral("NOMEMODELLO"), FieldType::String, 100)
               << tables::makeField(QStringLiteral("MODALITAESECUZIONE"), FieldType::Memo)
               << tables::makeField(QStringLiteral("NASCOSTO"), FieldType::Boolean)
               << tables::makeField(QStringLiteral("OPEREPRIVATE"), FieldType::Boolean);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique)
                << tables::makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), tables::IndexUnique);
    return def;
}

class Archivi : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settaggi::SystemPath = dir.path();
        ASSERT_TRUE(QDir().mkpath(cartella()));
    }

    QString cartella() const { return QDir(dir.path()).filePath(QStringLiteral("2018")); }

    // An archive with n items; execution modes carry ORDINE = IDUNICO,
    // NORMAMISURAZIONE and QUALITAMATERIALI.
    void crea(const QString& nome, int n)
    {
        using tables::FieldType;
        const bool modi = nome == QLatin1String("MODALITAESECUZIONE");
        tables::TableDef def;
        def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
                   << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer);
        if (modi)
            def.fields << tables::makeField(QStringLiteral("ORDINE"), FieldType::Integer);
        def.fields << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 200)
                   << tables::makeField(QStringLiteral("DESCRIZIONE"), FieldType::FmtMemo);
        if (modi)
            def.fields << tables::makeField(QStringLiteral("NORMAMISURAZIONE"), FieldType::Integer)
                       << tables::makeField(QStringLiteral("QUALITAMATERIALI"), FieldType::String, 255);
        else
            def.fields << tables::makeField(QStringLiteral("SEMPRE"), FieldType::Boolean);
        def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique)
                    << tables::makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), tables::IndexUnique);
        if (modi)
            def.indexes << tables::makeIndex(QStringLiteral("OrdineIndex"), QStringLiteral("PADRE;ORDINE;IDUNICO"), 0);
        ASSERT_TRUE(tables::createTable(cartella(), nome, def));
        tables::Table t;
        apri(t, nome);
        const QString prefisso = nome.left(4);
        for (int id = 2; id < n + 2; ++id) {
            t.append();
            t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
            t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
            t.fieldByName(QStringLiteral("TITOLO")).setString(QStringLiteral("%1 %2").arg(prefisso).arg(id));
            t.fieldByName(QStringLiteral("DESCRIZIONE")).setString(Rtf(QStringLiteral("Testo %1").arg(id)));
            if (modi) {
                t.fieldByName(QStringLiteral("ORDINE")).setInteger(id);
                t.fieldByName(QStringLiteral("NORMAMISURAZIONE")).setInteger(2);
                t.fieldByName(QStringLiteral("QUALITAMATERIALI")).setString(QStringLiteral("2; 3"));
            }
            ASSERT_TRUE(t.post());
        }
    }

    // DEFAULTMODELLI with one row per (title, template name, preselection), ids from 2.
    void creaDefaultModelli(const QList<QStringList>& righe)
    {
        ASSERT_TRUE(tables::createTable(cartella(), QStringLiteral("DEFAULTMODELLI"), DefinizioneDefaultModelli()));
        tables::Table t;
        apri(t, QStringLiteral("DEFAULTMODELLI"));
        int id = 2;
        for (const QStringList& r : righe) {
            t.append();
            t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id++);
            t.fieldByName(QStringLiteral("PADRE")).setInteger(1);
            t.fieldByName(QStringLiteral("TITOLO")).setString(r.value(0));
            t.fieldByName(QStringLiteral("NOMEMODELLO")).setString(r.value(1));
            t.fieldByName(QStringLiteral("MODALITAESECUZIONE")).setString(r.value(2));
            ASSERT_TRUE(t.post());
        }
    }

    // DOMANDE with the given numbers, each asking "Domanda n?".
    void creaDomande(const QList<int>& numeri)
    {
        using tables::FieldType;
        tables::TableDef def;
        def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
                   << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
                   << tables::makeField(QStringLiteral("ALBERO"), FieldType::String, 250)
                   << tables::makeField(QStringLiteral("DOMANDA"), FieldType::Memo);
        for (const char* campo : {"RISPOSTA", "RISPOSTA1", "RISPOSTA2", "RISPOSTA3"})
            def.fields << tables::makeField(QString::fromLatin1(campo), FieldType::String, 250);
        for (const char* campo : {"TESTO1", "TESTO2", "TESTO3"})
            def.fields << tables::makeField(QString::fromLatin1(campo), FieldType::Memo);
        def.fields << tables::makeField(QStringLiteral("COMEDOMANDA"), FieldType::Integer)
                   << tables::makeField(QStringLiteral("CONTENUTAIN"), FieldType::Integer);
        def.indexes << tables::makeIndex(QStringLiteral("TreeIndex"), QStringLiteral("IDUNICO"), tables::IndexUnique);
        ASSERT_TRUE(tables::createTable(cartella(), QStringLiteral("DOMANDE"), def));
        tables::Table t;
        apri(t, QStringLiteral("DOMANDE"));
        for (int n : numeri) {
            t.append();
            t.fieldByName(QStringLiteral("IDUNICO")).setInteger(n);
            t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
            t.fieldByName(QStringLiteral("ALBERO")).setString(QStringLiteral("vecchia etichetta"));
            t.fieldByName(QStringLiteral("DOMANDA")).setString(QStringLiteral("Domanda %1?").arg(n));
            t.fieldByName(QStringLiteral("RISPOSTA1")).setString(QStringLiteral("SI"));
            t.fieldByName(QStringLiteral("TESTO1")).setString(QStringLiteral("testo del si"));
            ASSERT_TRUE(t.post());
        }
    }
    void apri(tables::Table& t, const QString& nome, const QString& indice = QString())
    {
        t.setDatabaseName(cartella());
        t.setTableName(nome);
        t.setIndexName(indice);
        t.setExplicitAutoInc(true);
        ASSERT_TRUE(t.open());
    }

    QTemporaryDir dir;
    ui::ScriptedDialogs dialoghi;

private:
    SettaggiSalvati salvati;
};

} // namespace archiviprova
