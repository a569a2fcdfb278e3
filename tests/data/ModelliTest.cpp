// The shipped base templates, user templates and master questionnaire, as
// the build writes them: their shape, the markers and keywords their texts
// use, and the questions that building a document answers.

#include "ModelliCostruiti.h"
#include "ParoleChiave.h"
#include "ProgressDomande.h"
#include "TabelleDocumento.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>

using namespace modelli;

namespace {

const QString Prescrizioni = QStringLiteral("PRESCRIZIONI TECNICHE");
const QString Cam = QStringLiteral("CRITERI AMBIENTALI MINIMI");
const QString Premianti = QStringLiteral("CRITERI DI AGGIUDICAZIONE (CRITERI PREMIANTI)");

// Everything between two "$" of a plain text, in order.
QStringList ParoleTraDollari(const QString& testo)
{
    QStringList parole;
    qsizetype da = testo.indexOf(u'$');
    while (da >= 0) {
        const qsizetype a = testo.indexOf(u'$', da + 1);
        if (a < 0) {
            parole << testo.mid(da); // an unclosed keyword shows up as unknown
            break;
        }
        parole << testo.mid(da, a - da + 1);
        da = testo.indexOf(u'$', a + 1);
    }
    return parole;
}

QList<int> Marcatori(const QString& testo)
{
    QList<int> numeri;
    static const QRegularExpression marcatore(QStringLiteral("\\|DOMANDA\\.(\\d{3})\\|"));
    for (auto it = marcatore.globalMatch(testo); it.hasNext();)
        numeri << it.next().captured(1).toInt();
    EXPECT_EQ(numeri.size(), testo.count(QStringLiteral("|DOMANDA."))) << testo.toStdString();
    return numeri;
}

// The keywords the composition replaces or builds tables for.
QSet<QString> ParoleNote()
{
    QSet<QString> note;
    ParoleChiave parole;
    InizializzaParoleChiave(parole);
    for (const auto& coppia : parole.coppie)
        note.insert(coppia.first.toUpper());
    for (const tables::FieldDef& campo : DefinizioneDATI().fields)
        note.insert(u'$' + campo.name.toUpper() + u'$');
    for (const char* tabella : {"$PROSPETTO-IMPORTI$", "$DATI-ECONOMICI$", "$QUADROECONOMICO$", "$CATEGORIA-PREVALENTE$",
                                "$CATEGORIE-DPR207-SCORPORABILI$", "$CATEGORIA-PREVALENTE-IMPORTO$",
                                "$CATEGORIE-DEI-LAVORI$", "$NUMERO-FOGLI$"})
        note.insert(QLatin1String(tabella));
    tables::Table variabili;
    variabili.setDatabaseName(cartellaModello());
    variabili.setTableName(QStringLiteral("VARIABILI"));
    EXPECT_TRUE(variabili.open());
    for (variabili.first(); !variabili.eof(); variabili.next())
        note.insert(variabili.fieldByName(QStringLiteral("NOME")).asString().toUpper());
    return note;
}

// The titles a cross reference may name in a document made from the tree:
// those outside what building a document may delete (the chapters 208-210
// and the minimum environmental criteria), and the aliases the composition
// adds.
QSet<QString> TitoliRiferibili(const QMap<int, Nodo>& nodi)
{
    QSet<int> eliminabili{208, 209, 210};
    if (const int cam = Capitolo(nodi, Cam))
        eliminabili.unite(Sottoalbero(nodi, cam));
    QSet<QString> titoli;
    for (const Nodo& n : nodi) {
        if (!eliminabili.contains(n.id) && n.padre != -1)
            titoli.insert(n.titolo.toUpper());
    }
    if (titoli.contains(QStringLiteral("NORME PER LA MISURAZIONE DEI LAVORI")))
        titoli.insert(QStringLiteral("NORME PER LA MISURAZIONE E VALUTAZIONE DEI LAVORI"));
    if (titoli.contains(Prescrizioni)) {
        titoli.insert(QStringLiteral("QUALITA' DEI MATERIALI"));
        titoli.insert(QStringLiteral("MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO"));
    }
    return titoli;
}

} // namespace

TEST(Modelli, AlberiNelFormatoIndiceConRadiceECapitoli)
{
    tables::TableDef atteso = DefinizioneINDICE(0);
    atteso.fields << tables::makeField(QStringLiteral("MODIFICATO"), tables::FieldType::Boolean);
    for (const Albero& albero : Alberi()) {
        SCOPED_TRACE(albero.nome);
        tables::Table t;
        t.setDatabaseName(cartellaModello());
        t.setTableName(QLatin1String(albero.nome));
        ASSERT_TRUE(t.open());
        ASSERT_EQ(t.definition().fields.size(), atteso.fields.size());
        for (int i = 0; i < atteso.fields.size(); ++i) {
            EXPECT_EQ(t.definition().fields.at(i).name, atteso.fields.at(i).name);
            EXPECT_EQ(t.definition().fields.at(i).type, atteso.fields.at(i).type);
        }
        ASSERT_NE(t.definition().index(QStringLiteral("CodIndex")), nullptr);
        t.close();

        const QMap<int, Nodo> nodi = LeggiNodi(cartellaModello(), QLatin1String(albero.nome));
        ASSERT_TRUE(nodi.contains(1));
        EXPECT_EQ(nodi.value(1).padre, -1);
        QSet<QPair<int, int>> posti;
        int articoli = 0;
        for (const Nodo& n : nodi) {
            EXPECT_TRUE(n.id == 1 || nodi.contains(n.padre)) << n.titolo.toStdString();
            EXPECT_FALSE(posti.contains({n.padre, n.ordine})) << n.titolo.toStdString();
            posti.insert({n.padre, n.ordine});
            EXPECT_FALSE(n.titolo.isEmpty());
            EXPECT_EQ(n.stato, 0);
            EXPECT_FALSE(n.modificato);
            if (n.id == 1)
                continue;
            // A chapter opens with its number and title, an article with the
            // heading of a new article; one without sub-articles has its own text too.
            const QStringList righe = TestoSemplice(n.testo).split(u'\n', Qt::SkipEmptyParts);
            ASSERT_GE(righe.size(), 2) << n.titolo.toStdString();
            EXPECT_EQ(righe.first(), n.padre == 1 ? QStringLiteral("CAPITOLO $ARGOMENTO.NUMERO$")
                                                  : QStringLiteral("Art. $ARGOMENTO.NUMERO$"));
            EXPECT_EQ(righe.at(1), QStringLiteral("$ARGOMENTO.TITOLO$"));
            if (n.padre != 1) {
                ++articoli;
                if (Sottoalbero(nodi, n.id).size() == 1) {
                    EXPECT_GT(righe.size(), 2) << n.titolo.toStdString();
                }
            }
        }
        std::cout << albero.nome << ": " << articoli << " articoli\n";
        if (albero.genere == Genere::Contratto) {
            EXPECT_GE(articoli, 30);
            EXPECT_LE(articoli, 40);
            EXPECT_EQ(Capitolo(nodi, Prescrizioni), 0);
            continue;
        }
        EXPECT_GE(articoli, 60);
        EXPECT_LE(articoli, 80);
        const struct {
            int id;
            const char* titolo;
        } fissi[] = {{208, "QUALITA' DEI MATERIALI"},
                     {209, "MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO"},
                     {210, "NORME PER LA MISURAZIONE E VALUTAZIONE DEI LAVORI"}};
        for (const auto& f : fissi) {
            ASSERT_TRUE(nodi.contains(f.id)) << f.id;
            EXPECT_EQ(nodi.value(f.id).titolo, QLatin1String(f.titolo));
            EXPECT_EQ(nodi.value(f.id).padre, 1);
            EXPECT_EQ(Sottoalbero(nodi, f.id).size(), 1) << "il capitolo " << f.id << " ha figli";
        }
        EXPECT_NE(Capitolo(nodi, Prescrizioni), 0);
        const int cam = Capitolo(nodi, Cam);
        ASSERT_NE(cam, 0);
        bool premianti = false;
        for (const Nodo& n : nodi)
            premianti = premianti || (n.padre == cam && n.titolo == Premianti);
        EXPECT_TRUE(premianti);
    }
}

TEST(Modelli, MarcatoriEParoleChiaveNoti)
{
    const QMap<int, Domanda> domande = LeggiDomande(cartellaSistema());
    const QSet<QString> note = ParoleNote();
    auto controlla = [&](const QString& dove, const QString& testo, const QByteArray& rtf, const QSet<QString>& titoli) {
        for (const int n : Marcatori(testo))
            EXPECT_TRUE(domande.contains(n)) << dove.toStdString() << ": domanda " << n << " assente";
        for (const QString& parola : ParoleTraDollari(testo)) {
            static const QRegularExpression riferimento(QStringLiteral("^\\$Articolo\\((.+)\\)\\$$"),
                                                        QRegularExpression::CaseInsensitiveOption);
            const auto m = riferimento.match(parola);
            if (m.hasMatch())
                EXPECT_TRUE(titoli.contains(m.captured(1).toUpper()))
                    << dove.toStdString() << ": riferimento non risolto " << parola.toStdString();
            else
                EXPECT_TRUE(note.contains(parola.toUpper())) << dove.toStdString() << ": parola chiave " << parola.toStdString();
            // The composition finds keywords in the RTF source: unbroken there.
            if (!rtf.isNull()) {
                EXPECT_TRUE(rtf.contains(parola.toLatin1())) << dove.toStdString() << ": " << parola.toStdString();
            }
        }
    };
    for (const Albero& albero : Alberi()) {
        const QMap<int, Nodo> nodi = LeggiNodi(cartellaModello(), QLatin1String(albero.nome));
        const QSet<QString> titoli = TitoliRiferibili(nodi);
        for (const Nodo& n : nodi)
            controlla(QLatin1String(albero.nome) + u' ' + n.titolo, TestoSemplice(n.testo), n.testo, titoli);
    }
    // User templates are merged into trees of any kind, answer texts go into
    // every tree of theirs: no cross references there.
    for (const QString& nome : QDir(cartellaModelliUtente()).entryList({QStringLiteral("*.DAT")}, QDir::Files)) {
        const QString tabella = nome.chopped(4);
        for (const Nodo& n : LeggiNodi(cartellaModelliUtente(), tabella))
            controlla(tabella + u' ' + n.titolo, TestoSemplice(n.testo), n.testo, {});
    }
    for (const Domanda& d : domande) {
        for (const QString& testo : d.testi)
            controlla(QStringLiteral("DOMANDA.%1").arg(d.numero), testo, QByteArray(), {});
    }
}

TEST(Modelli, DomandeDellAutocomposizioneSopravvivonoAlloSfoltimento)
{
    const QMap<int, Domanda> master = LeggiDomande(cartellaSistema());
    for (const Albero& albero : Alberi()) {
        SCOPED_TRACE(albero.nome);
        QTemporaryDir cartella;
        ASSERT_TRUE(QFile::copy(cartellaModello() + u'/' + QLatin1String(albero.nome) + QStringLiteral(".DAT"),
                                cartella.filePath(QStringLiteral("INDICE.DAT"))));
        ASSERT_TRUE(QFile::copy(cartellaSistema() + QStringLiteral("/DOMANDE.DAT"), cartella.filePath(QStringLiteral("DOMANDE.DAT"))));
        QString errore;
        ASSERT_TRUE(EliminaDomandeInutilizzate(cartella.path(), {}, &errore)) << errore.toStdString();
        const QMap<int, Domanda> rimaste = LeggiDomande(cartella.path());
        EXPECT_LT(rimaste.size(), master.size());
        for (const int n : RisposteScritte(albero.genere).keys())
            EXPECT_TRUE(rimaste.contains(n)) << "domanda " << n;
        // A kept question keeps what it contains and what it takes its answer from.
        for (const Domanda& d : rimaste) {
            if (d.contenutaIn > 0) {
                EXPECT_TRUE(rimaste.contains(d.contenutaIn)) << d.numero;
            }
            if (d.comeDomanda > 0) {
                EXPECT_TRUE(rimaste.contains(d.comeDomanda)) << d.numero;
            }
        }
        EXPECT_TRUE(rimaste.contains(162)); // contained in 145's answer
        EXPECT_TRUE(rimaste.contains(165)); // takes 145's answer
    }
}

TEST(Modelli, RisposteScritteSonoQuelleOfferte)
{
    const QMap<int, Domanda> domande = LeggiDomande(cartellaSistema());
    for (const Genere genere : {Genere::Capitolato, Genere::Contratto, Genere::Privati}) {
        const QMap<int, QStringList> tabella = RisposteScritte(genere);
        for (auto it = tabella.begin(); it != tabella.end(); ++it) {
            ASSERT_TRUE(domande.contains(it.key())) << it.key();
            for (const QString& risposta : it.value())
                EXPECT_TRUE(domande.value(it.key()).risposte.contains(risposta))
                    << it.key() << ": " << risposta.toStdString();
        }
    }
    // Kept as the master gives it in a lump-sum-and-measure specification.
    EXPECT_EQ(domande.value(35).risposta, QStringLiteral("Offerta a prezzi unitari"));
    int come = 0, contenute = 0;
    for (const Domanda& d : domande) {
        EXPECT_GT(d.numero, 0);
        EXPECT_LT(d.numero, 1000);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(d.risposte.at(k).isEmpty(), d.testi.at(k).isEmpty()) << d.numero << " risposta " << k + 1;
        // Open in the master unless it has a default among its answers.
        EXPECT_TRUE(d.risposta == QStringLiteral("|DOMANDA.%1|").arg(d.numero, 3, 10, QLatin1Char('0'))
                    || d.risposte.contains(d.risposta))
            << d.numero;
        if (d.comeDomanda > 0) {
            ++come;
            EXPECT_TRUE(domande.contains(d.comeDomanda));
        }
        if (d.contenutaIn > 0) {
            ++contenute;
            ASSERT_TRUE(domande.contains(d.contenutaIn));
            const QString marcatore = QStringLiteral("|DOMANDA.%1|").arg(d.numero, 3, 10, QLatin1Char('0'));
            EXPECT_TRUE(domande.value(d.contenutaIn).testi.join(u'\n').contains(marcatore)) << d.numero;
        }
    }
    EXPECT_GE(come, 1);
    EXPECT_GE(contenute, 1);
}

TEST(Modelli, ModelliUtenteNominatiDaiModelliDiDefault)
{
    tables::Table t;
    t.setDatabaseName(cartellaSistema());
    t.setTableName(QStringLiteral("DEFAULTMODELLI"));
    ASSERT_TRUE(t.open());
    QMap<int, QString> nomi;
    for (t.first(); !t.eof(); t.next())
        nomi.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger(), t.fieldByName(QStringLiteral("NOMEMODELLO")).asString());
    EXPECT_TRUE(nomi.value(9).isEmpty()); // a preselection, rewritten by the bill import
    int altri = 0;
    for (auto it = nomi.begin(); it != nomi.end(); ++it) {
        if (it.value().isEmpty())
            continue;
        SCOPED_TRACE(it.value().toStdString());
        EXPECT_TRUE(tables::validName(it.value()));
        ASSERT_TRUE(QFile::exists(cartellaModelliUtente() + u'/' + it.value() + QStringLiteral(".DAT")));
        const QMap<int, Nodo> nodi = LeggiNodi(cartellaModelliUtente(), it.value());
        ASSERT_TRUE(nodi.contains(1));
        EXPECT_EQ(nodi.value(1).padre, -1);
        int articoli = 0;
        for (const Nodo& n : nodi)
            articoli += n.padre > 1;
        EXPECT_GT(articoli, 0); // only what lies below the template's chapters is merged
        altri += it.key() != 7 && it.key() != 9 && it.key() != 13;
    }
    EXPECT_GE(altri, 1);

    ASSERT_FALSE(nomi.value(13).isEmpty());
    const QMap<int, Nodo> energia = LeggiNodi(cartellaModelliUtente(), nomi.value(13));
    QSet<QString> titoli;
    for (const Nodo& n : energia) {
        if (n.padre > 1)
            titoli.insert(n.titolo);
    }
    for (const char* titolo : {"SOSTITUZIONE INFISSI", "ISOLAMENTO TERMICO", "COLLETTORI SOLARI", "IMPIANTI TERMICI",
                               "IMPIANTI DI CLIMATIZZAZIONE", "BUILDING AUTOMATION", "SCHERMATURE SOLARI",
                               "SISTEMI DI MICROCOGENERAZIONE", "IMPIANTI A BIOMASSA", "IMPIANTI FOTOVOLTAICI",
                               "SISTEMI DI ACCUMULO", "COLONNINE DI RICARICA", "ELIMINAZIONE BARRIERE ARCHITETTONICHE"})
        EXPECT_TRUE(titoli.contains(QString::fromUtf8(titolo))) << titolo;
}

TEST(Modelli, TabelleDelModelloComeInUnNuovoDocumento)
{
    QTemporaryDir nuovo;
    QString errore;
    ASSERT_TRUE(CreaTabelleDocumento(nuovo.path(), &errore)) << errore.toStdString();
    for (const char* nome : {"DATI", "QUADRO", "VARIABILI"}) {
        SCOPED_TRACE(nome);
        tables::Table modello, documento;
        for (auto [t, cartella] : {std::pair{&modello, cartellaModello()}, std::pair{&documento, nuovo.path()}}) {
            t->setDatabaseName(cartella);
            t->setTableName(QLatin1String(nome));
            ASSERT_TRUE(t->open());
        }
        ASSERT_EQ(modello.fieldCount(), documento.fieldCount());
        for (int i = 0; i < modello.fieldCount(); ++i) {
            EXPECT_EQ(modello.field(i).name(), documento.field(i).name());
            EXPECT_EQ(modello.field(i).type(), documento.field(i).type());
            EXPECT_EQ(modello.field(i).size(), documento.field(i).size());
        }
        if (QLatin1String(nome) == QLatin1String("VARIABILI")) {
            // The template names the variables its texts use; the values are the user's.
            EXPECT_GE(modello.recordCount(), 2);
            for (modello.first(); !modello.eof(); modello.next()) {
                const QString variabile = modello.fieldByName(QStringLiteral("NOME")).asString();
                EXPECT_TRUE(variabile.startsWith(u'$') && variabile.endsWith(u'$')) << variabile.toStdString();
                EXPECT_TRUE(modello.fieldByName(QStringLiteral("VALORE")).asString().isEmpty());
            }
            continue;
        }
        ASSERT_EQ(modello.recordCount(), documento.recordCount());
        for (modello.first(), documento.first(); !modello.eof(); modello.next(), documento.next()) {
            for (int i = 0; i < modello.fieldCount(); ++i)
                EXPECT_EQ(modello.field(i).value(), documento.field(i).value()) << modello.field(i).name().toStdString();
        }
    }
}
