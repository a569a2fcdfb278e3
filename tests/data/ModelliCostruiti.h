#pragma once
// The templates and the questionnaire as the build writes them
// (build/data/system/2018 and build/data/modelli), read for the data tests.

#include "TestSupport.h"
#include "richtext/RichDocument.h"
#include "richtext/Rtf.h"
#include "tables/Table.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace modelli {

inline QString cartellaSistema() { return testsupport::binaryDir() + QStringLiteral("/data/system/2018"); }
inline QString cartellaModello() { return cartellaSistema() + QStringLiteral("/MODELLO"); }
inline QString cartellaModelliUtente() { return testsupport::binaryDir() + QStringLiteral("/data/modelli"); }

enum class Genere { Capitolato, Contratto, Privati };

struct Albero {
    const char* nome;
    Genere genere;
};

inline void PrintTo(const Albero& albero, std::ostream* os) { *os << albero.nome; }

inline const QList<Albero>& Alberi()
{
    static const QList<Albero> alberi{
        {"INDICEMISURA", Genere::Capitolato},      {"INDICECORPO", Genere::Capitolato},
        {"INDICECORPOMISURA", Genere::Capitolato}, {"CONTRATTOMISURA", Genere::Contratto},
        {"CONTRATTOCORPO", Genere::Contratto},     {"CONTRATTOCORPOMISURA", Genere::Contratto},
        {"INDICESUPERBONUS", Genere::Privati},
    };
    return alberi;
}

struct Nodo {
    int id = 0;
    int padre = 0;
    int ordine = 0;
    QString titolo;
    QByteArray testo; // RTF as stored
    int stato = -1;
    bool modificato = true;
};

// Every row of a table in the INDICE layout, by IDUNICO.
inline QMap<int, Nodo> LeggiNodi(const QString& cartella, const QString& tabella)
{
    QMap<int, Nodo> nodi;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(tabella);
    QString errore;
    EXPECT_TRUE(t.open(&errore)) << tabella.toStdString() << ": " << errore.toStdString();
    for (t.first(); !t.eof(); t.next()) {
        Nodo n;
        n.id = t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
        n.padre = t.fieldByName(QStringLiteral("PADRE")).asInteger();
        n.ordine = t.fieldByName(QStringLiteral("ORDINE")).asInteger();
        n.titolo = t.fieldByName(QStringLiteral("TITOLO")).asString();
        n.testo = t.fieldByName(QStringLiteral("TESTO")).asString().toLatin1();
        n.stato = t.fieldByName(QStringLiteral("STATO")).asInteger();
        n.modificato = t.fieldByName(QStringLiteral("MODIFICATO")).asBoolean();
        EXPECT_FALSE(nodi.contains(n.id)) << tabella.toStdString() << " " << n.id;
        nodi.insert(n.id, n);
    }
    return nodi;
}

// The plain text of an RTF text (empty for none).
inline QString TestoSemplice(const QByteArray& rtf)
{
    if (rtf.isEmpty())
        return QString();
    richtext::RichDocument doc;
    EXPECT_TRUE(richtext::readRtf(rtf, doc)) << rtf.left(200).toStdString();
    return doc.body()->toPlainText();
}

// The ids of a node and of everything below it.
inline QSet<int> Sottoalbero(const QMap<int, Nodo>& nodi, int radice)
{
    QSet<int> dentro{radice};
    for (bool cresciuto = true; cresciuto;) {
        cresciuto = false;
        for (const Nodo& n : nodi) {
            if (!dentro.contains(n.id) && dentro.contains(n.padre)) {
                dentro.insert(n.id);
                cresciuto = true;
            }
        }
    }
    return dentro;
}

// The chapter (child of the root) with this exact title, 0 when none.
inline int Capitolo(const QMap<int, Nodo>& nodi, const QString& titolo)
{
    for (const Nodo& n : nodi) {
        if (n.padre == 1 && n.titolo == titolo)
            return n.id;
    }
    return 0;
}

// One row of the questionnaire.
struct Domanda {
    int numero = 0;
    QString risposta;
    QStringList risposte; // RISPOSTA1-3, empty ones included
    QStringList testi;    // TESTO1-3
    int comeDomanda = 0;
    int contenutaIn = 0;
};

inline QMap<int, Domanda> LeggiDomande(const QString& cartella)
{
    QMap<int, Domanda> domande;
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DOMANDE"));
    EXPECT_TRUE(t.open());
    for (t.first(); !t.eof(); t.next()) {
        Domanda d;
        d.numero = t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
        d.risposta = t.fieldByName(QStringLiteral("RISPOSTA")).asString();
        for (int k = 1; k <= 3; ++k) {
            d.risposte << t.fieldByName(QStringLiteral("RISPOSTA%1").arg(k)).asString();
            d.testi << t.fieldByName(QStringLiteral("TESTO%1").arg(k)).asString();
        }
        d.comeDomanda = t.fieldByName(QStringLiteral("COMEDOMANDA")).asInteger();
        d.contenutaIn = t.fieldByName(QStringLiteral("CONTENUTAIN")).asInteger();
        domande.insert(d.numero, d);
    }
    return domande;
}

// The questions that building a document answers, by the kind of tree, with
// every answer the building can write into each.
inline QMap<int, QStringList> RisposteScritte(Genere genere)
{
    const QStringList siNo{QStringLiteral("SI"), QStringLiteral("NO")};
    QMap<int, QStringList> tabella;
    auto siNoPer = [&](std::initializer_list<int> numeri) {
        for (int n : numeri)
            tabella.insert(n, siNo);
    };
    const QStringList offerta{QStringLiteral("Offerta a prezzi unitari"),
                              QStringLiteral("Offerta a ribasso percentuale sull'importo a base d'asta")};
    switch (genere) {
    case Genere::Privati:
        siNoPer({3, 145});
        break;
    case Genere::Capitolato:
        siNoPer({13, 141, 11, 124, 76, 103, 77, 108, 2, 142, 5, 117, 3, 4, 8, 145, 31, 100, 28, 143, 26, 27, 107, 154});
        tabella.insert(146, {QStringLiteral("SI")});
        tabella.insert(23, {QStringLiteral("NO")});
        tabella.insert(138, {QStringLiteral("Pari o superiore a 150.000,00 €"), QStringLiteral("Inferiore a 150.000,00 €")});
        tabella.insert(35, offerta);
        tabella.insert(29, {QStringLiteral("Materiali di scavo ceduti all'appaltatore (prezzo già dedotto)"),
                            QStringLiteral("Materiali di scavo ceduti all'appaltatore (prezzo da dedurre)"),
                            QStringLiteral("Materiali di scavo non ceduti all'appaltatore")});
        tabella.insert(30, {QStringLiteral("Materiali di demolizione ceduti all'appaltatore (prezzo già dedotto)"),
                            QStringLiteral("Materiali di demolizione ceduti all'appaltatore (prezzo da dedurre)"),
                            QStringLiteral("Materiali di demolizione non ceduti all'appaltatore")});
        break;
    case Genere::Contratto:
        siNoPer({76, 145, 129, 52, 2, 50, 5, 100, 49, 88, 158, 11, 13});
        tabella.insert(130, {QStringLiteral("NO")});
        tabella.insert(35, offerta);
        tabella.insert(64, {QStringLiteral("Pari o inferiore a 154.937,07 €"),
                            QStringLiteral("Maggiore di 5.278.000,00 €"),
                            QStringLiteral("Compreso fra 154.937,08 € e 5.278.000,00 €")});
        break;
    }
    return tabella;
}

} // namespace modelli
