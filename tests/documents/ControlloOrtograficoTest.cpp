// The spell check: skip rules, the dictionary with the user's word list, and
// the check of a whole document with a scripted dialog.
#include "ControlloOrtograficoForm.h"
#include "DocumentoDiProva.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "SpellDlg.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QQueue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace controllitest;

namespace {

// Answers from a queue (Cancel when empty) and records the words asked.
class DialogoScritto : public DialogoOrtografico {
public:
    // Both pointers belong to the fixture and have to outlive the dialog.
    explicit DialogoScritto(QQueue<DecisioneOrtografica>* risposte, QList<ParolaSconosciuta>* chieste)
        : m_risposte(risposte)
        , m_chieste(chieste)
    {
    }
    DecisioneOrtografica Decidi(const ParolaSconosciuta& parola) override
    {
        *m_chieste << parola;
        // A default-built decision stands for Cancel, so an empty queue ends the check.
        return m_risposte->isEmpty() ? DecisioneOrtografica{} : m_risposte->dequeue();
    }

private:
    QQueue<DecisioneOrtografica>* m_risposte;
    QList<ParolaSconosciuta>* m_chieste;
};

class Ortografia : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(comune.isValid());
        m_comune = Settaggi::CommonPath;
        Settaggi::CommonPath = comune.path();
        // The settings file holds only a comment line, and the dictionary still opens with it.
        ASSERT_TRUE(testsupport_write(FileDizionario(comune.path()), "# dizionario italiano del sistema\n"));
        // The factory makes the form use the scripted dialog instead of a window.
        CreaDialogoOrtografico = [this] { return std::make_unique<DialogoScritto>(&risposte, &chieste); };
    }
    void TearDown() override
    {
        CreaDialogoOrtografico = nullptr;
        Settaggi::CommonPath = m_comune;
    }
    static bool testsupport_write(const QString& file, const QByteArray& dati)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
    }
    // The user's own word list, kept in the common folder next to the dictionary settings.
    QString listaUtente() const { return QDir(comune.path()).filePath(QStringLiteral("USERDCT.TXT")); }

    QTemporaryDir comune;
    QQueue<DecisioneOrtografica> risposte;
    QList<ParolaSconosciuta> chieste;
    // Collects the texts of the messages the code under test shows.
    ui::ScriptedDialogs dialoghi;

private:
    QString m_comune;
};

} // namespace

TEST(ControlloOrtografico, ParoleSaltate)
{
    // Words in capitals, mixes of letters and digits, numbers and a single capital letter are
    // skipped; normal words, capitalised words and elided words are checked.
    const std::pair<const char*, bool> casi[] = {
        {"CIG", true}, {"DPR", true}, {"A4", true}, {"art12", true}, {"2024", true},
        {"Capitolato", false}, {"lavorazzioni", false}, {"l'Opera", false}, {"È", true},
    };
    for (const auto& [parola, salta] : casi)
        EXPECT_EQ(ParolaDaSaltare(QString::fromUtf8(parola)), salta) << parola;
}

TEST(ControlloOrtografico, ParoleConLeElisioni)
{
    QStringList parole;
    // An apostrophe between letters, straight or typographic, keeps the elision in one word; the
    // final one in "po'" is dropped, and "m²" and the number 12 still come out as words.
    for (const ParolaTesto& p : ParoleDelTesto(QStringLiteral("L'impresa, dell'opera: 12 m² e po' d’acqua.")))
        parole << p.parola;
    EXPECT_EQ(parole, QStringList({"L'impresa", "dell'opera", "12", "m²", "e", "po", "d’acqua"}));
}

TEST(ControlloOrtografico, StrisciaDelTitolo)
{
    // The label is 18 characters, so a 39-character title gives 18 + 2 + 39 + 1 = 60 characters in
    // full.
    const QString etichetta = QStringLiteral("DESCRIZIONE ESTESA");
    const QString t39(39, u'x');
    EXPECT_EQ(TitoloControllo(etichetta, t39), etichetta + QStringLiteral(" [") + t39 + u']');
    const QString t40(40, u'y');
    // With 40 characters the full strip would be 61 long; it is cut to its first 57 and " ...]" is
    // added, giving 62.
    const QString striscia = TitoloControllo(etichetta, t40);
    EXPECT_EQ(striscia.size(), 62);
    EXPECT_EQ(striscia, (etichetta + QStringLiteral(" [") + t40).left(57) + QStringLiteral(" ...]"));
}

TEST_F(Ortografia, DizionarioItalianoEListaDellUtente)
{
    // A damaged list: a line that is not UTF-8, control bytes, a blank inside,
    // no final line end; the good words are still read.
    const QByteArray lista = QByteArray("Tavrinese\r\n\xff\xfe rotto\n\x01\x02\n") + QByteArray(1, '\0')
                             + QByteArray("nul\nDue parole\n\nOrvilese");
    ASSERT_TRUE(testsupport_write(listaUtente(), lista));
    TDizionarioOrtografico d;
    ASSERT_TRUE(d.Apri(comune.path()));
    EXPECT_TRUE(d.Corretta(QStringLiteral("lavorazioni")));
    EXPECT_TRUE(d.Corretta(QStringLiteral("dell'opera")));
    // The typographic apostrophe is accepted just like the straight one.
    EXPECT_TRUE(d.Corretta(QStringLiteral("dell’opera")));
    EXPECT_FALSE(d.Corretta(QStringLiteral("lavorazzioni")));
    EXPECT_TRUE(d.Suggerimenti(QStringLiteral("lavorazzioni")).contains(QStringLiteral("lavorazioni")));
    // Suggestions are capped at ten, even for a short fragment.
    EXPECT_LE(d.Suggerimenti(QStringLiteral("ca")).size(), 10);
    EXPECT_EQ(d.paroleUtente(), QSet<QString>({"Tavrinese", "Orvilese"}));
    EXPECT_TRUE(d.Corretta(QStringLiteral("Tavrinese")));
    EXPECT_TRUE(d.Corretta(QStringLiteral("Orvilese")));

    EXPECT_FALSE(d.Corretta(QStringLiteral("computometrico")));
    // The added word is accepted at once and is still there after reopening, so Aggiungi writes it
    // to the list file.
    ASSERT_TRUE(d.Aggiungi(QStringLiteral("computometrico")));
    EXPECT_TRUE(d.Corretta(QStringLiteral("computometrico")));
    // An entry with a blank in it is refused.
    EXPECT_FALSE(d.Aggiungi(QStringLiteral("due parole")));
    TDizionarioOrtografico riaperto;
    ASSERT_TRUE(riaperto.Apri(comune.path()));
    EXPECT_TRUE(riaperto.Corretta(QStringLiteral("computometrico")));
    EXPECT_TRUE(riaperto.Corretta(QStringLiteral("Tavrinese")));
}

TEST_F(Ortografia, SenzaImpostazioneODizionarioNonSiApre)
{
    TDizionarioOrtografico d;
    // A settings file that names a missing dictionary is not enough for Apri to succeed.
    ASSERT_TRUE(testsupport_write(FileDizionario(comune.path()), "/percorso/che/non/esiste/it_IT\n"));
    EXPECT_FALSE(d.Apri(comune.path()));
    ASSERT_TRUE(QFile::remove(FileDizionario(comune.path())));
    QString errore;
    // With no settings file at all, the error text names the missing file.
    EXPECT_FALSE(d.Apri(comune.path(), &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("CORVANE.DCT")));
}

TEST_F(Ortografia, UnaParolaCorrettaDalDialogoTieneIlFormato)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    const QByteArray radice = doc.testo(1);
    const int a1 = doc.articolo(1, QStringLiteral("Oggetto dell'appalto"),
                                QStringLiteral("L'appalto ha per oggetto le lavorazzioni dell'opera indicata nel CIG "
                                               "e nella tavola A4."));
    // The wrong word in bold.
    {
        richtext::TextControlModel tx;
        // The wrong word is found and set in bold in the model, then written back as RTF, so the
        // test can see whether the fix keeps the formatting.
        ASSERT_TRUE(ScriviRTF(tx, doc.testo(a1), false));
        ASSERT_GE(tx.find(QStringLiteral("lavorazzioni"), 0), 0);
        tx.setFontBold(1);
        tables::Table t;
        doc.apri(t, QStringLiteral("INDICE"), QStringLiteral("CodIndex"));
        ASSERT_TRUE(t.findKey({a1}));
        t.edit();
        t.fieldByName(QStringLiteral("TESTO")).setBytes(LeggiRTF(tx));
        ASSERT_TRUE(t.post());
    }
    const int a2 = doc.articolo(1, QStringLiteral("Durata"), QStringLiteral("I lavori durano novanta giorni."));
    const QByteArray corretto = doc.testo(a2);
    risposte.enqueue({SceltaOrtografica::Sostituisci, QStringLiteral("lavorazioni")});

    TControlloOrtograficoForm form(doc.cartella());
    form.show();
    form.Avvia();
    // Only "lavorazzioni" is asked about: CIG and A4 are skipped, and the elided words are in the
    // dictionary.
    ASSERT_EQ(chieste.size(), 1);
    EXPECT_EQ(chieste[0].parola, QStringLiteral("lavorazzioni"));
    EXPECT_TRUE(chieste[0].suggerimenti.contains(QStringLiteral("lavorazioni")));
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Controllo ortografico completo.")});
    // The panel title is left on the last article checked.
    EXPECT_EQ(form.TitoloPannello(), QStringLiteral("DESCRIZIONE ESTESA [Durata]"));
    form.close();

    richtext::TextControlModel tx;
    ASSERT_TRUE(ScriviRTF(tx, doc.testo(a1), false));
    EXPECT_EQ(tx.text(), QStringLiteral("L'appalto ha per oggetto le lavorazioni dell'opera indicata nel CIG e nella "
                                        "tavola A4."));
    ASSERT_GE(tx.find(QStringLiteral("lavorazioni"), 0), 0);
    // The replacement keeps the bold of the word it replaced.
    EXPECT_EQ(tx.fontBold(), 1);
    // Articles the check did not change are not written.
    EXPECT_EQ(doc.testo(a2), corretto);
    EXPECT_EQ(doc.testo(1), radice);
}

TEST_F(Ortografia, IgnoraAggiungiEAnnulla)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    doc.articolo(1, QStringLiteral("Primo"), QStringLiteral("Il ponteggio tavrinico e il ponteggio orvilico."));
    const int a2 = doc.articolo(1, QStringLiteral("Secondo"), QStringLiteral("Ancora tavrinico e poi sbagliatto."));
    const QByteArray secondo = doc.testo(a2);
    // The answers are used in the order the words are asked: Aggiungi for the first, Ignora for
    // the second, Annulla for the third.
    risposte.enqueue({SceltaOrtografica::Aggiungi, {}});
    risposte.enqueue({SceltaOrtografica::Ignora, {}});
    risposte.enqueue({SceltaOrtografica::Annulla, {}});
    TControlloOrtograficoForm form(doc.cartella());
    form.show();
    form.Avvia();
    QStringList parole;
    for (const ParolaSconosciuta& p : chieste)
        parole << p.parola;
    // The added word is accepted from then on, also in the next article.
    EXPECT_EQ(parole, QStringList({"tavrinico", "orvilico", "sbagliatto"}));
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Controllo ortografico interrotto dall'utente.")});
    EXPECT_EQ(doc.testo(a2), secondo);
    QFile lista(listaUtente());
    ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
    // Only the added word is written to the list, with a line end; Ignora leaves no trace there.
    EXPECT_EQ(lista.readAll(), QByteArray("tavrinico\n"));
}

TEST_F(Ortografia, UnDocumentoSenzaArticoliFinisceSubito)
{
    DocumentoDiProva doc;
    ASSERT_TRUE(doc.valido());
    {
        tables::Table t;
        doc.apri(t, QStringLiteral("INDICE"));
        t.first();
        // Deleting INDICE's only record leaves no articles, so the check ends with the completion
        // message without asking anything.
        ASSERT_TRUE(t.deleteRecord());
    }
    TControlloOrtograficoForm form(doc.cartella());
    form.show();
    form.Avvia();
    EXPECT_TRUE(chieste.isEmpty());
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Controllo ortografico completo.")});
}

namespace {

// Presses a button of the dialog once it runs its own loop.
void Premi(TSpellDlg& dlg, const QString& testo, const QString& sostituto = {})
{
    // A zero-delay timer with the dialog as context fires only once Decidi is running the dialog's
    // loop; a null replacement means the Change box is left as it is, while an empty one would be
    // typed in.
    QTimer::singleShot(0, &dlg, [&dlg, testo, sostituto] {
        if (!sostituto.isNull())
            dlg.findChild<QLineEdit*>(QStringLiteral("EditCambia"))->setText(sostituto);
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == testo)
                b->click();
    });
}

} // namespace

TEST(SpellDlg, PulsantiDellaFinestra)
{
    ui::ScriptedDialogs dialoghi;
    TSpellDlg dlg;
    // The third member holds the context the word was found in.
    const ParolaSconosciuta parola{QStringLiteral("lavorazzioni"), {QStringLiteral("lavorazioni"), QStringLiteral("lavorazione")},
                                   QStringLiteral("le lavorazzioni")};
    // The first suggestion is proposed.
    Premi(dlg, QStringLiteral("&Change"));
    // When nothing is typed, Change returns the first suggestion; when text is typed, it returns
    // that text.
    DecisioneOrtografica d = dlg.Decidi(parola);
    EXPECT_EQ(d.scelta, SceltaOrtografica::Sostituisci);
    EXPECT_EQ(d.sostituto, QStringLiteral("lavorazioni"));
    Premi(dlg, QStringLiteral("&Change"), QStringLiteral("opere"));
    EXPECT_EQ(dlg.Decidi(parola).sostituto, QStringLiteral("opere"));
    Premi(dlg, QStringLiteral("&Ignore"));
    EXPECT_EQ(dlg.Decidi(parola).scelta, SceltaOrtografica::Ignora);
    // Adding asks first; No leaves the dialog open, Cancel then ends it.
    dialoghi.setNextAnswer(ui::Button::No);
    QTimer::singleShot(0, &dlg, [&dlg] {
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Add"))
                b->click();
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Cancel"))
                b->click();
    });
    EXPECT_EQ(dlg.Decidi(parola).scelta, SceltaOrtografica::Annulla);
    EXPECT_EQ(dialoghi.texts(), QStringList{QStringLiteral("Add \"lavorazzioni\" to the user dictionary?")});
    dialoghi.setNextAnswer(ui::Button::Yes);
    Premi(dlg, QStringLiteral("&Add"));
    EXPECT_EQ(dlg.Decidi(parola).scelta, SceltaOrtografica::Aggiungi);
}
