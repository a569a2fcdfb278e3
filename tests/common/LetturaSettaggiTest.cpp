/*
 * Checks LeggiSettaggi, which fills the Settaggi values and an optional TListaRecenti from
 * registry keys, and ScriviSettaggiUscita, which stores the recent list back. The AmbienteDiProva
 * fixture keeps the registry as text, with one bracketed key path per section and name=value
 * lines, through ScriviRegistro and LeggiRegistro. ui::ScriptedDialogs records messages and beeps
 * instead of showing them. registry::setFullAccessForTesting switches between reading with and
 * without the right to write.
 */
#include "LetturaSettaggi.h"

#include "AmbienteDiProva.h"
#include "ListaRecenti.h"
#include "ui/ScriptedDialogs.h"

namespace {

// Holds the program key, its MRU subkey, the maker key with CommonPath, and sibling keys for
// Quillet and for two Orvilo years. The MAIN value keeps its entries joined by an escaped CR LF,
// which the reader splits into list entries.
const QByteArray kCompleto = "[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\n"
                             "BinPath=/opt/tavrin/bin\n"
                             "DataPath=/home/u/Documenti\n"
                             "SystemPath=/opt/tavrin/system\n"
                             "TempPath=/tmp/tavrin\n"
                             "ModelliPath=/home/u/Modelli\n"
                             "TipoWP=3\n"
                             "FooterActivated=1\n"
                             "FooterText=Pagina\n"
                             "[\\SOFTWARE\\Tessivar\\OrviloTarvesi\\MRU]\n"
                             "MAIN=/d/uno.qk5\\r\\n/d/due.qk5\n"
                             "[\\SOFTWARE\\Tessivar]\n"
                             "CommonPath=/opt/comune\n"
                             "[\\SOFTWARE\\Tessivar\\Quillet]\n"
                             "BinPath=/opt/quillet\n"
                             "[\\SOFTWARE\\Tessivar\\Orvilo 2005]\n"
                             "DataPath=/dati/2005\n"
                             "[\\SOFTWARE\\Tessivar\\Orvilo 2010]\n"
                             "DataPath=/dati/2010\n";

using LetturaSettaggi = AmbienteDiProva;

TEST_F(LetturaSettaggi, ReadsEveryValue)
{
    ScriviRegistro(registry::Hive::LocalMachine, kCompleto);
    ui::ScriptedDialogs d;
    TListaRecenti recenti;
    LeggiSettaggi(&recenti);
    EXPECT_TRUE(d.messages().isEmpty()) << qPrintable(d.texts().join('|'));
    EXPECT_TRUE(Settaggi::AccessoRegistro);
    EXPECT_EQ(Settaggi::BinPath, QStringLiteral("/opt/tavrin/bin"));
    EXPECT_EQ(Settaggi::DataPath, QStringLiteral("/home/u/Documenti"));
    EXPECT_EQ(Settaggi::SystemPath, QStringLiteral("/opt/tavrin/system"));
    EXPECT_EQ(Settaggi::TempPath, QStringLiteral("/tmp/tavrin"));
    EXPECT_EQ(Settaggi::ModelliPath, QStringLiteral("/home/u/Modelli"));
    EXPECT_EQ(Settaggi::TipoWP, 3);
    EXPECT_EQ(Settaggi::FooterActivated, 1);
    EXPECT_EQ(Settaggi::FooterText, QStringLiteral("Pagina"));
    EXPECT_EQ(Settaggi::CommonPath, QStringLiteral("/opt/comune"));
    EXPECT_EQ(Settaggi::QuilletBinPath, QStringLiteral("/opt/quillet"));
    // With keys for 2010 and 2005 only the newer one counts.
    EXPECT_EQ(Settaggi::ListiniDataPath, QStringLiteral("/dati/2010"));
    EXPECT_EQ(Settaggi::ListiniVersione, QStringLiteral("2010"));
    EXPECT_EQ(recenti.Voci(), QStringList({QStringLiteral("/d/uno.qk5"), QStringLiteral("/d/due.qk5")}));
}

TEST_F(LetturaSettaggi, NumbersFallBackToTheirDefaults)
{
    struct Caso {
        const char* righe;
        int tipoWP;
        int footer;
    };
    // Each case gives the TipoWP and FooterActivated lines and the values expected after reading.
    // A value that is not a number, an empty value or 1e99 falls back to 1 for TipoWP and 0 for
    // FooterActivated. The value 2,0 reads as 2, and spaces around 1 are ignored. These defaults
    // hold while the program key exists; with no key at all TipoWP stays 0, as the next test
    // shows.
    const Caso casi[] = {
        {"TipoWP=abc\n", 1, 0},
        {"", 1, 0},
        {"TipoWP=\nFooterActivated=si\n", 1, 0},
        {"TipoWP=2\nFooterActivated=1\n", 2, 1},
        {"TipoWP=2,0\nFooterActivated= 1 \n", 2, 1},
        {"TipoWP=1.000\nFooterActivated=1e99\n", 1, 0},
    };
    for (const Caso& c : casi) {
        // The empty maker key is added so that no missing-key message appears, and a new
        // ScriptedDialogs for each case catches any message that would.
        ScriviRegistro(registry::Hive::LocalMachine,
                       QByteArray("[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\n") + c.righe + "[\\SOFTWARE\\Tessivar]\n");
        ui::ScriptedDialogs d;
        LeggiSettaggi();
        EXPECT_EQ(Settaggi::TipoWP, c.tipoWP) << c.righe;
        EXPECT_EQ(Settaggi::FooterActivated, c.footer) << c.righe;
    }
}

// With an empty registry both keys are reported, each with a beep, and the values are cleared. The
// recent list handed in also loses the entry it held.
TEST_F(LetturaSettaggi, MissingKeysAreReported)
{
    ui::ScriptedDialogs d;
    TListaRecenti recenti;
    recenti.AggiungiMRU(QStringLiteral("/d/vecchio.qk5"));
    LeggiSettaggi(&recenti);
    EXPECT_EQ(d.texts(), QStringList({QStringLiteral("Chiavi di registro Orvilo Tarvesi mancanti!"),
                                      QStringLiteral("Chiave di registro CommonPath mancante!")}));
    EXPECT_EQ(d.beeps(), 2);
    EXPECT_TRUE(Settaggi::BinPath.isEmpty());
    EXPECT_EQ(Settaggi::TipoWP, 0);
    EXPECT_TRUE(Settaggi::ListiniVersione.isEmpty());
    EXPECT_TRUE(recenti.Voci().isEmpty());

    // The maker key exists as the program key's parent: nothing is reported.
    ScriviRegistro(registry::Hive::LocalMachine, "[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nBinPath=/b\n");
    d.clear();
    LeggiSettaggi();
    EXPECT_TRUE(d.messages().isEmpty());
    EXPECT_EQ(Settaggi::BinPath, QStringLiteral("/b"));
    // A missing CommonPath value inside an existing maker key leaves CommonPath empty without a
    // message.
    EXPECT_TRUE(Settaggi::CommonPath.isEmpty());

    ScriviRegistro(registry::Hive::LocalMachine, "[\\SOFTWARE\\Tessivar]\nCommonPath=/c\n");
    d.clear();
    LeggiSettaggi();
    EXPECT_EQ(d.texts(), QStringList({QStringLiteral("Chiavi di registro Orvilo Tarvesi mancanti!")}));
    EXPECT_EQ(Settaggi::CommonPath, QStringLiteral("/c"));
}

TEST_F(LetturaSettaggi, WithFullAccessTheRecentListIsCreatedAndSavedAtExit)
{
    // The program key has no MRU subkey. With full access, reading creates that subkey with an
    // empty MAIN value, and that empty value becomes the list's one entry.
    ScriviRegistro(registry::Hive::LocalMachine, "[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nBinPath=/b\n");
    ui::ScriptedDialogs d;
    TListaRecenti recenti;
    LeggiSettaggi(&recenti);
    EXPECT_EQ(recenti.Voci(), QStringList({QString()})); // the empty stored value
    EXPECT_TRUE(LeggiRegistro().contains("[\\SOFTWARE\\Tessivar\\OrviloTarvesi\\MRU]\nMAIN=\n")) << LeggiRegistro().constData();

    // Six additions keep the five newest. The saved MAIN lists them newest first with an escaped
    // CR LF between them, and a fresh read turns that back into the same entries.
    for (int n = 1; n <= 6; ++n)
        recenti.AggiungiMRU(QStringLiteral("/d/%1.qk5").arg(n));
    ASSERT_TRUE(ScriviSettaggiUscita(recenti));
    EXPECT_TRUE(LeggiRegistro().contains("MAIN=/d/6.qk5\\r\\n/d/5.qk5\\r\\n/d/4.qk5\\r\\n/d/3.qk5\\r\\n/d/2.qk5\n"));

    TListaRecenti riletta;
    LeggiSettaggi(&riletta);
    EXPECT_EQ(riletta.Voci(), recenti.Voci());
}

TEST_F(LetturaSettaggi, WithoutFullAccessNothingIsWritten)
{
    ScriviRegistro(registry::Hive::LocalMachine, "[\\SOFTWARE\\Tessivar\\OrviloTarvesi]\nBinPath=/b\n");
    const QByteArray prima = LeggiRegistro();
    // Without full access the values are still read, but no MRU key is created. The exit write
    // returns false, and the registry text stays byte for byte as it was.
    registry::setFullAccessForTesting(false);
    ui::ScriptedDialogs d;
    TListaRecenti recenti;
    LeggiSettaggi(&recenti);
    EXPECT_FALSE(Settaggi::AccessoRegistro);
    EXPECT_EQ(Settaggi::BinPath, QStringLiteral("/b"));
    EXPECT_TRUE(recenti.Voci().isEmpty()); // no MRU key, and none may be created
    recenti.AggiungiMRU(QStringLiteral("/d/uno.qk5"));
    EXPECT_FALSE(ScriviSettaggiUscita(recenti));
    EXPECT_EQ(LeggiRegistro(), prima);
}

} // namespace
