/*
 * Builds a throwaway document in a temporary folder for the tests. The constructor creates the
 * document tables there and records the outcome in valido, which callers assert before anything
 * else. articolo appends INDICE rows and returns their ids, testo reads a row's RTF back, and
 * domande replaces DOMANDE with the given questions. Rtf and Testo convert plain text to and from
 * RTF through a TextControlModel. Every table is opened through apri, which reports an open
 * failure without stopping the test.
 */
#include "DocumentoDiProva.h"

#include "RoutineTesto.h"
#include "TabelleDocumento.h"
#include "tables/Tables.h"

#include <gtest/gtest.h>

namespace controllitest {

QByteArray Rtf(const QString& testo)
{
    richtext::TextControlModel tx;
    tx.setText(testo);
    return LeggiRTF(tx);
}

QString Testo(const QByteArray& rtf)
{
    richtext::TextControlModel tx;
    ScriviRTF(tx, rtf, false);
    return tx.text();
}

DocumentoDiProva::DocumentoDiProva()
    : m_cartella(m_dir.path())
{
    m_valido = m_dir.isValid() && CreaTabelleDocumento(m_cartella);
}

tables::Table& DocumentoDiProva::apri(tables::Table& t, const QString& tabella, const QString& indice)
{
    // Closing first lets the same Table be reopened on another table or index.
    t.close();
    t.setDatabaseName(m_cartella);
    t.setTableName(tabella);
    t.setIndexName(indice);
    EXPECT_TRUE(t.open()) << t.lastError().toStdString();
    return t;
}

int DocumentoDiProva::articolo(int padre, const QString& titolo, const QString& testo)
{
    tables::Table t;
    apri(t, QStringLiteral("INDICE"));
    t.append();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(padre);
    // ORDINE counts up across all calls, whatever the parent, so rows sort in creation order.
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(++m_ordine);
    t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    // A null testo leaves TESTO unset (as for "Art. 4" and "Vuoto"); an empty but non-null string
    // still stores RTF.
    if (!testo.isNull())
        t.fieldByName(QStringLiteral("TESTO")).setBytes(Rtf(testo));
    EXPECT_TRUE(t.post());
    // IDUNICO is read after post, once the row has its id.
    return t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
}

QByteArray DocumentoDiProva::testo(int id)
{
    tables::Table t;
    apri(t, QStringLiteral("INDICE"), QStringLiteral("CodIndex"));
    EXPECT_TRUE(t.findKey({id}));
    return t.fieldByName(QStringLiteral("TESTO")).asBytes();
}

void DocumentoDiProva::domande(const QList<Domanda>& elenco)
{
    using tables::FieldType;
    // Any existing DOMANDE is dropped and rebuilt with this layout, so each call replaces the
    // whole list.
    tables::deleteTable(m_cartella, QStringLiteral("DOMANDE"));
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("DOMANDA"), FieldType::Memo);
    for (const char* n : {"RISPOSTA", "RISPOSTA1", "RISPOSTA2", "RISPOSTA3"})
        def.fields << tables::makeField(QString::fromLatin1(n), FieldType::String, 250);
    for (const char* n : {"TESTO1", "TESTO2", "TESTO3"})
        def.fields << tables::makeField(QString::fromLatin1(n), FieldType::Memo);
    def.fields << tables::makeField(QStringLiteral("COMEDOMANDA"), FieldType::Integer)
               << tables::makeField(QStringLiteral("CONTENUTAIN"), FieldType::Integer)
               << tables::makeField(QStringLiteral("TROVATA"), FieldType::Boolean)
               << tables::makeField(QStringLiteral("VISIBILEINPRATICA"), FieldType::Boolean);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique);
    ASSERT_TRUE(tables::createTable(m_cartella, QStringLiteral("DOMANDE"), def));
    tables::Table t;
    apri(t, QStringLiteral("DOMANDE"));
    // Lets IDUNICO take d.id instead of a generated number.
    t.setExplicitAutoInc(true);
    for (const Domanda& d : elenco) {
        t.append();
        t.fieldByName(QStringLiteral("IDUNICO")).setInteger(d.id);
        t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
        t.fieldByName(QStringLiteral("DOMANDA")).setString(QStringLiteral("Domanda %1").arg(d.id));
        t.fieldByName(QStringLiteral("RISPOSTA")).setString(d.risposta);
        t.fieldByName(QStringLiteral("RISPOSTA1")).setString(d.risposta1);
        t.fieldByName(QStringLiteral("RISPOSTA2")).setString(QStringLiteral("No"));
        t.fieldByName(QStringLiteral("TESTO1")).setString(d.testo1);
        t.fieldByName(QStringLiteral("TESTO2")).setString(QStringLiteral("testo due"));
        t.fieldByName(QStringLiteral("COMEDOMANDA")).setInteger(d.comeDomanda);
        // CONTENUTAIN stays unset when contenutaIn is 0.
        if (d.contenutaIn)
            t.fieldByName(QStringLiteral("CONTENUTAIN")).setInteger(d.contenutaIn);
        t.fieldByName(QStringLiteral("VISIBILEINPRATICA")).setBoolean(d.visibile);
        ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
}

// IDUNICO of each DOMANDE row, in the order the cursor reads them.
QList<int> DocumentoDiProva::numeriDomande()
{
    QList<int> numeri;
    tables::Table t;
    apri(t, QStringLiteral("DOMANDE"));
    for (t.first(); !t.eof(); t.next())
        numeri << t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    return numeri;
}

} // namespace controllitest
