// The library's routines: message texts, name checks, extension filter,
// date texts, replaceable texts and the progress window.

#include "Impostazioni.h"
#include "MessaggiLibreria.h"
#include "ProgressBarForm.h"
#include "RoutineLibreria.h"
#include "TestiLibreria.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// Records the boxes and answers them from a script.
class MessaggiScritti {
public:
    // Installs a global answer hook that records every box shown and returns the scripted answer
    // instead of opening a window.
    explicit MessaggiScritti(bool risposta = false)
    {
        ImpostaRispostaMessaggi([this, risposta](const MessaggioLibreria& m) {
            mostrati.append(m);
            return risposta;
        });
    }
    // The hook captures this, so it is cleared here; a later box would otherwise call into a
    // destroyed object.
    ~MessaggiScritti() { ImpostaRispostaMessaggi(nullptr); }
    QList<MessaggioLibreria> mostrati;
};

TEST(MessaggiLibreriaTest, AFullStopEndsEveryText)
{
    const struct {
        const char* testo;
        const char* mostrato;
    } casi[] = {{"Fine", "Fine."}, {"Fine.", "Fine."}, {"Davvero?", "Davvero?"}, {"Attenzione!", "Attenzione!"}, {"", ""}};
    MessaggiScritti messaggi(true);
    for (const auto& c : casi) {
        MessaggioInformazione(QString::fromUtf8(c.testo));
        EXPECT_EQ(messaggi.mostrati.last().testo, QString::fromUtf8(c.mostrato));
    }
    // The scripted answer true comes back from the question. The default button, given as "yes",
    // is recorded upper-cased.
    EXPECT_TRUE(ConfermaSiNo(QStringLiteral("Procedere"), QStringLiteral("yes")));
    EXPECT_EQ(messaggi.mostrati.last().tipo, TipoMessaggio::ConfermaSiNo);
    EXPECT_EQ(messaggi.mostrati.last().pulsantePredefinito, QStringLiteral("YES"));
}

TEST(RoutineLibreriaTest, NomeFileValido)
{
    // Accented letters, repeated dots and leading or trailing spaces are all accepted.
    for (const char* buono : {"Computo lavori 2024.qk5", "perché è così", "a..b", " x "})
        EXPECT_TRUE(NomeFileValido(QString::fromUtf8(buono))) << buono;
    for (const char* cattivo : {"", "a\"b", "a*b", "a/b", "a:b", "a<b", "a>b", "a?b", "a\\b", "a|b"})
        EXPECT_FALSE(NomeFileValido(QString::fromUtf8(cattivo))) << cattivo;
}

TEST(RoutineLibreriaTest, VerificaNomeGriglia)
{
    // Each row has a name and a number. Per the case comments, 0 is a folder row and 6 is a
    // document row.
    const QList<RigaGriglia> righe = {{QStringLiteral("Lavori"), 0}, {QStringLiteral("Computo.QK5"), 6}};
    const struct {
        const char* nome;
        int modo;
        bool risposta; // of a question, when one is asked
        bool atteso;
        const char* messaggio; // empty: no box
    } casi[] = {
        {"nuovo.qk5", NomeFile, false, true, ""},
        {"computo.qk5", NomeFile, true, true, "\"computo.qk5\" è già esistente.\r\nSostituire il file?"},
        {"computo.qk5", NomeFile, false, false, "\"computo.qk5\" è già esistente.\r\nSostituire il file?"},
        {"lavori", NomeFile, false, true, ""},         // a folder row does not block a file
        {"computo.qk5", NomeCartella, false, true, ""}, // a document row does not block a folder
        {"LAVORI", NomeCartella, false, false, "La cartella \"LAVORI\" è già esistente."},
        {"a/b", NomeFile, false, false, "a/b\r\nNome file non valido."},
        {"a:b", NomeCartella, false, false, "a:b\r\nNome cartella non valido."},
    };
    for (const auto& c : casi) {
        MessaggiScritti messaggi(c.risposta);
        EXPECT_EQ(VerificaNomeGriglia(righe, QString::fromUtf8(c.nome), c.modo), c.atteso) << c.nome;
        const QString atteso = QString::fromUtf8(c.messaggio);
        ASSERT_EQ(messaggi.mostrati.size(), atteso.isEmpty() ? 0 : 1) << c.nome;
        if (!atteso.isEmpty()) {
            EXPECT_EQ(messaggi.mostrati[0].testo, atteso);
            // In these cases, only the replace question comes from a file-mode name starting with
            // 'c'. Its default button must be NO, so an accidental confirm does not overwrite.
            if (c.modo == NomeFile && c.nome[0] == 'c') {
                EXPECT_EQ(messaggi.mostrati[0].pulsantePredefinito, QStringLiteral("NO"));
            }
        }
    }
}

TEST(RoutineLibreriaTest, EstensioneAmmessa)
{
    // cEstensioniFile is global state; it is set here and cleared at the end so that other tests
    // do not see it.
    cEstensioniFile = QStringLiteral("QK5");
    const struct {
        const char* nome;
        bool ammesso;
    } casi[] = {{"a.qk5", true},       {"x/A.QK5", true}, {"/Documenti/lavori.Qk5", true}, {"c:\\a.qk5", true},
                {"a.qk5.bak", false},  {"a", false},      {"cartella.qk5/a", false},       {"a.qk", false}};
    for (const auto& c : casi)
        EXPECT_EQ(EstensioneAmmessa(QString::fromUtf8(c.nome)), c.ammesso) << c.nome;
    // The list is separated by ';', and the empty entry between the two ';' is skipped.
    cEstensioniFile = QStringLiteral("QNP;;QKM;QKL");
    EXPECT_TRUE(EstensioneAmmessa(QStringLiteral("a.qkl")));
    EXPECT_FALSE(EstensioneAmmessa(QStringLiteral("a.qk5")));
    cEstensioniFile.clear();
}

TEST(RoutineLibreriaTest, DataOraTesto)
{
    QString testo;
    DataOraTesto(true, testo, QDate(2024, 3, 5), QTime(9, 7, 3));
    // The compact form leaves month and day unpadded: 2024-3-5 becomes "202435", followed by "_"
    // and the zero-padded time.
    EXPECT_EQ(testo, QStringLiteral("202435_090703"));
    DataOraTesto(false, testo, QDate(2024, 3, 5), QTime(9, 7, 3));
    EXPECT_EQ(testo, QStringLiteral("2024-3-5 09:07:03"));
    DataOraTesto(false, testo, QDate(), QTime(9, 7, 3));
    // An invalid date gives the text "NULL" whatever the time is.
    EXPECT_EQ(testo, QStringLiteral("NULL"));
    // Dates are read as dd/MM/yy, so 31/02/24 fails.
    EXPECT_TRUE(DataValida(QStringLiteral("05/03/24")));
    EXPECT_FALSE(DataValida(QStringLiteral("31/02/24")));
    EXPECT_EQ(VariantInIntero(QVariant()), 0);
    EXPECT_EQ(VariantInIntero(QStringLiteral("6")), 6);
    // Text before the number is skipped and reading stops at the comma, so "tipo 3,7" gives 3.
    EXPECT_EQ(VariantInIntero(QStringLiteral("tipo 3,7")), 3);
}

TEST(TestiLibreriaTest, ModificaResourceString)
{
    EXPECT_EQ(Testo(TestoLibreria::AuthFailedText), QStringLiteral("Authorization failed"));
    {
        QString proprio = QStringLiteral("Autorizzazione FALLITA. Chiudere il browser e tornare all'applicazione per riprovare");
        // Texts are replaced by their key name, and the library keeps its own copy.
        EXPECT_TRUE(ModificaResourceString(QStringLiteral("AuthFailedText"), proprio));
        proprio.clear(); // the library keeps its own copy
    }
    EXPECT_EQ(Testo(TestoLibreria::AuthFailedText),
              QStringLiteral("Autorizzazione FALLITA. Chiudere il browser e tornare all'applicazione per riprovare"));
    // An empty or unknown key returns false and changes nothing.
    EXPECT_FALSE(ModificaResourceString(QString(), QStringLiteral("x")));
    EXPECT_FALSE(ModificaResourceString(QStringLiteral("Sconosciuto"), QStringLiteral("x")));
    // A text that was not replaced keeps its built-in default.
    EXPECT_TRUE(Testo(TestoLibreria::AuthSuccessText).startsWith(QStringLiteral("Application succesfully authorized")));
}

TEST(ProgressBarFormTest, ShowsTheTransferInKilobytes)
{
    // MostraProgressBarForm creates the global ProgressBarForm, which the checks below read
    // through.
    MostraProgressBarForm();
    ASSERT_NE(ProgressBarForm, nullptr);
    TProgressBarForm& form = *ProgressBarForm;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Salva su cloud"));
    EXPECT_EQ(form.cxLabelUSER->text(), QStringLiteral("Utente:"));
    EXPECT_EQ(form.cxLabelWORK->text(), QStringLiteral("Preparazione salvataggio file in corso ..."));
    EXPECT_FALSE(form.ImageGD->isVisible());
    EXPECT_FALSE(form.cxProgressBar1->isTextVisible());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

    // With a total of 1024 bytes, the label keeps its preparation text.
    form.AggiornacxLabelSTEP(2048, 1024);
    EXPECT_EQ(form.cxLabelWORK->text(), QStringLiteral("Preparazione salvataggio file in corso ..."));
    form.AggiornacxLabelSTEP(2048, 1048576);
    // Both figures are in kilobytes: 2048 / 1024 = 2 and 1048576 / 1024 = 1024, shown with a dot
    // as the thousands separator. The bar keeps raw bytes.
    EXPECT_EQ(form.cxLabelWORK->text(), QStringLiteral("Salvataggio in corso (2 Kb. di 1.024 Kb.)"));
    EXPECT_EQ(form.cxProgressBar1->maximum(), 1048576);
    EXPECT_EQ(form.cxProgressBar1->value(), 2048);

    // Closing destroys the window and sets the global pointer back to null.
    ChiudiProgressBarForm();
    EXPECT_EQ(ProgressBarForm, nullptr);
}

} // namespace
