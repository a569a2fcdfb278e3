// Opening: bad files, the recent list, the command line, the questionnaire.
#include "PraticaFixture.h"

#include "ContenitoreDocumento.h"
#include "RoutineFile.h"
#include "TableDamage.h"

#include "InterfacceDocumento.h"
#include "Settaggi.h"
#include "TabelleDocumento.h"
#include "TestSupport.h"
#include "tables/Database.h"
#include "tables/Table.h"
#include "zip/Zip.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <zip.h>

#include <functional>
#include <string>

using namespace praticatest;

namespace {

// A ZIP holding the given files.
bool scriviZip(const QString& file, const QList<QPair<QString, QByteArray>>& voci)
{
    int err = 0;
    // ZIP_TRUNCATE discards any archive already at that path, so the result holds only the given
    // entries.
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& v : voci) {
        // With its last argument set to 1, zip_source_buffer frees the block with free() once
        // libzip is done with it, so each entry gets its own malloc'd copy.
        auto* copia = static_cast<char*>(malloc(size_t(v.second.size()) + 1));
        memcpy(copia, v.second.constData(), size_t(v.second.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(v.second.size()), 1);
        zip_file_add(z, v.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // libzip writes the entries only in zip_close, so its result tells whether the whole archive
    // was written.
    return zip_close(z) == 0;
}

} // namespace

// Each broken file must fail to open with exactly one error box that names it, leave no MDI window
// and no working folder, and not become the first entry of the recent list.
TEST_F(Pratica, UnDocumentoRovinatoNonLasciaFinestreNeCartelle)
{
    // A good document to take a table file from.
    ASSERT_TRUE(nuovo());
    ASSERT_TRUE(salvaCome(QStringLiteral("Buono.qk5")));
    // The raw bytes of a sound document, cut in half below to make a truncated archive.
    const QByteArray buono = testsupport::readAll(dati(QStringLiteral("Buono.qk5")));
    chiudiTutto();
    // Runs pending deleteLater calls before checking that no working folder is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(cartelleLavoro().isEmpty());

    // INDICE without its TITOLO field.
    const QString senzaCampi = QDir(dir.path()).filePath(QStringLiteral("senzacampi"));
    QDir().mkpath(senzaCampi);
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), tables::FieldType::AutoInc)
               << tables::makeField(QStringLiteral("PADRE"), tables::FieldType::Integer);
    ASSERT_TRUE(tables::createTable(senzaCampi, QStringLiteral("INDICE"), def));
    // A real table file without TITOLO: the archive reads, but its INDICE has the wrong fields.
    const QByteArray indiceMonco = testsupport::readAll(QDir(senzaCampi).filePath(QStringLiteral("INDICE.DAT")));

    struct Caso {
        const char* nome;
        QByteArray contenuto;
        // When zip is set, contenuto is packed as INDICE.DAT inside an archive; otherwise it is
        // written as the whole document file.
        bool zip;
    } casi[] = {
        {"Vuoto.qk5", QByteArray(), false},
        {"Testo.QK5", "non sono un archivio", false},
        {"Troncato.qk5", buono.left(buono.size() / 2), false},
        {"Tabella.qk5", "SQLite format 3 rovinato", true},
        {"SenzaCampi.qk5", indiceMonco, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString file = dati(QString::fromLatin1(c.nome));
        if (c.zip)
            ASSERT_TRUE(scriviZip(file, {{QStringLiteral("INDICE.DAT"), c.contenuto}}));
        else
            ASSERT_TRUE(testsupport::writeAll(file, c.contenuto));
        // Clears earlier messages, so each case must produce its own single box.
        dialoghi->clear();
        // The scripted dialogs answer the next file request with this path.
        dialoghi->setNextFileName(file);
        EXPECT_FALSE(ApriDocumento(*finestra, Mittente::Apri));
        EXPECT_FALSE(finestra->AperturaRiuscita());
        EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cartelleLavoro().isEmpty()) << cartelleLavoro().join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(dialoghi->messages().size(), 1);
        EXPECT_EQ(dialoghi->messages().first().icon, ui::Icon::Error);
        EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Impossibile aprire il documento ") + file))
            << dialoghi->lastText().toStdString();
        // An empty recent list also passes.
        EXPECT_TRUE(finestra->lista.Voci().isEmpty() || finestra->lista.Voci().first() != file);
    }
}

// Records whether the cover panel hid the documents while each box showed.
class DialoghiConPannello : public ui::ScriptedDialogs {
public:
    // Holds a reference to the window, which must outlive this object.
    explicit DialoghiConPannello(const FinestraProva& f)
        : m_f(f)
    {
    }
    ui::Button message(const ui::MessageRequest& request) override
    {
        // Records whether the panel is showing at the moment each box appears, before the scripted
        // answer is given.
        pannelloSottoIMessaggi << m_f.pannelloVisibile;
        return ui::ScriptedDialogs::message(request);
    }
    QList<bool> pannelloSottoIMessaggi;

private:
    const FinestraProva& m_f;
};

// Documents whose tables are damaged inside, made from a sound one.
class PraticaGuasta : public Pratica {
protected:
    // "Buono.qk5": 60 articles of 3000 characters, saved and closed.
    void salvaBuono()
    {
        ASSERT_TRUE(nuovo());
        for (int i = 0; i < 60; ++i)
            aggiungiArticolo(*attiva(), 1, QStringLiteral("ARTICOLO %1").arg(i), QByteArray(3000, 'a'));
        ASSERT_TRUE(salvaCome(QStringLiteral("Buono.qk5")));
        chiudiTutto();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A table damaged inside, its header intact: one box, with the reason in
// Italian, and the documents already uncovered when it shows.
TEST_F(PraticaGuasta, UnIndiceDanneggiatoDaUnSoloMessaggioInItalianoADocumentiScoperti)
{
    ASSERT_NO_FATAL_FAILURE(salvaBuono());
    QString cartella;
    // Unpacks the saved document to read its table files into memory, then deletes the working
    // folder.
    ASSERT_TRUE(ApriDocumentoZip(dati(QStringLiteral("Buono.qk5")), false, cartella));
    QList<QPair<QString, QByteArray>> voci;
    for (const QString& nome : QDir(cartella).entryList(QDir::Files))
        voci << qMakePair(nome, testsupport::readAll(QDir(cartella).filePath(nome)));
    EliminaCartella(cartella);

    const struct {
        const char* nome;
        int da, a;
    } casi[] = {{"Schema.qk5", 100, 4096}, {"Pagine.qk5", 4096, 1 << 30}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        auto rovinate = voci;
        for (auto& v : rovinate) {
            if (v.first != QLatin1String("INDICE.DAT"))
                continue;
            // Fills the range with a pattern computed from each offset, stopping at the end of the
            // file when the range goes past it.
            for (int i = c.da; i < qMin(c.a, int(v.second.size())); ++i)
                v.second[i] = char(0xA5 ^ (i * 7));
        }
        const QString file = dati(QString::fromLatin1(c.nome));
        ASSERT_TRUE(scriviZip(file, rovinate));
        // Stands in for the fixture's dialogs in this case and records the panel state at each
        // message.
        DialoghiConPannello messaggi(*finestra);
        messaggi.setNextFileName(file);
        // The panel starts hidden, and it must still be hidden when the box shows and after the
        // failed open.
        finestra->pannelloVisibile = false;
        EXPECT_FALSE(ApriDocumento(*finestra, Mittente::Apri));
        ASSERT_EQ(messaggi.messages().size(), 1) << messaggi.texts().join(QStringLiteral(" | ")).toStdString();
        const QString testo = messaggi.lastText();
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Impossibile aprire il documento ") + file)) << testo.toStdString();
        // The storage engine's English error texts must not reach the box.
        for (const char* inglese : {"not an error", "is not a database", "malformed", "disk image"})
            EXPECT_FALSE(testo.contains(QLatin1String(inglese))) << testo.toStdString();
        EXPECT_EQ(messaggi.pannelloSottoIMessaggi, QList<bool>{false});
        EXPECT_FALSE(finestra->pannelloVisibile);
        EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
    }
}

// A table file damaged inside, which the engine would still open and write
// into: the document is not opened, the box says how to repair it, and its
// file stays as it was.
TEST_F(PraticaGuasta, UnaTabellaGuastaDentroNonSiApreFinoAllaRiparazione)
{
    ASSERT_NO_FATAL_FAILURE(salvaBuono());

    const struct {
        const char* nome;
        // Each case damages the unpacked INDICE.DAT in place and returns whether the change could
        // be written.
        std::function<bool(const QString& indice)> guasta;
    } casi[] = {
        {"UltimaPagina.qk5",
         [](const QString& indice) {
             QByteArray b = testsupport::readAll(indice);
             // Zeroes the last 4096 bytes.
             b.replace(b.size() - 4096, 4096, QByteArray(4096, '\0'));
             return testsupport::writeAll(indice, b);
         }},
        {"IndicePrimario.qk5",
         [](const QString& indice) { return testsupport::damageTreePage(indice, QStringLiteral("records$PRIMARY")); }},
        {"PuntatoreCella.qk5",
         [](const QString& indice) {
             // The selector picks the first entry of the list it is given.
             return testsupport::damageCellPointer(indice, QStringLiteral("records$PRIMARY"), 1,
                                                   [](const QList<int>& p) { return p[0]; });
         }},
        // Files the engine cannot open as a table at all.
        {"PrimaPagina.qk5",
         [](const QString& indice) {
             QByteArray b = testsupport::readAll(indice);
             b.replace(0, 4096, QByteArray(4096, '\0'));
             return testsupport::writeAll(indice, b);
         }},
        {"Intestazione.qk5", [](const QString& indice) { return QFile(indice).resize(100); }},
        {"Troncato.qk5", [](const QString& indice) { return QFile(indice).resize(QFileInfo(indice).size() / 2); }},
    };
    // Each case starts from a fresh copy of the good document, damages its INDICE.DAT and packs it
    // under the case's name.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QString cartella;
        ASSERT_TRUE(ApriDocumentoZip(dati(QStringLiteral("Buono.qk5")), false, cartella));
        ASSERT_TRUE(c.guasta(QDir(cartella).filePath(QStringLiteral("INDICE.DAT"))));
        const QString file = dati(QString::fromLatin1(c.nome));
        ASSERT_TRUE(zipio::packFolder(cartella, file));
        EliminaCartella(cartella);
        // The packed bytes before the open, to show that the failed open leaves the file
        // untouched.
        const QByteArray prima = testsupport::readAll(file);

        dialoghi->clear();
        dialoghi->setNextFileName(file);
        EXPECT_FALSE(ApriDocumento(*finestra, Mittente::Apri));
        EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cartelleLavoro().isEmpty());
        ASSERT_EQ(dialoghi->messages().size(), 1) << dialoghi->texts().join(QStringLiteral(" | ")).toStdString();
        // Every kind of damage, including files the engine cannot open at all, gets the same
        // message with the repair advice.
        EXPECT_EQ(dialoghi->lastText(),
                  QStringLiteral("Impossibile aprire il documento ") + file
                      + QStringLiteral("\r\nLa tabella INDICE.DAT del documento è danneggiata. Usare \"Compatta documento\" "
                                       "per verificarla e ripararla: il documento com'era resterà nella prima copia di "
                                       "sicurezza."));
        EXPECT_EQ(testsupport::readAll(file), prima);
        // No backup 1 exists afterwards, so the failed open neither saved nor moved any backup.
        EXPECT_FALSE(QFileInfo::exists(NomeBackup(file, 1)));
    }
}

// Opening a recent entry whose file is gone shows the message ending in a period and removes the
// entry from the list.
TEST_F(Pratica, UnaVoceRecenteSenzaFileLasciaLaLista)
{
    const QString manca = dati(QStringLiteral("Sparito.qk5"));
    finestra->lista.AggiungiMRU(manca);
    EXPECT_FALSE(ApriDocumento(*finestra, Mittente::Recenti, manca));
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Impossibile aprire il documento ") + manca + QStringLiteral("."));
    EXPECT_TRUE(finestra->lista.Voci().isEmpty());
    EXPECT_TRUE(cartelleLavoro().isEmpty());
}

TEST_F(Pratica, LaRigaDiComandoApreIlDocumento)
{
    ASSERT_TRUE(nuovo());
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    chiudiTutto();
    // The path given on the command line is used by the timer open and then cleared.
    finestra->ParametroApertura() = dati(QStringLiteral("Ponte.qk5"));
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::TimerOpen));
    EXPECT_TRUE(finestra->ParametroApertura().isEmpty());
    EXPECT_TRUE(finestra->AperturaRiuscita());
    // The window title is the file name without its extension.
    EXPECT_EQ(attiva()->windowTitle(), QStringLiteral("Ponte"));
}

// Cancelling the file dialog shows no message, and the filter offered matches the extension in
// every mix of letter case.
TEST_F(Pratica, IlDialogoDiAperturaAccettaQk5InOgniForma)
{
    ASSERT_TRUE(nuovo());
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    dialoghi->clear();
    EXPECT_FALSE(ApriDocumento(*finestra, Mittente::Apri)); // cancelled
    ASSERT_EQ(dialoghi->fileRequests().size(), 1);
    const QString filtro = dialoghi->fileRequests().first().filter;
    for (const char* maschera : {"*.qk5", "*.QK5", "*.Qk5", "*.qK5"})
        EXPECT_TRUE(filtro.contains(QLatin1String(maschera))) << maschera;
    EXPECT_TRUE(dialoghi->messages().isEmpty());
}

// The questionnaire hook runs once when a new document is made and not again when that document is
// saved and reopened.
TEST_F(Pratica, IlQuestionarioSiCopiaUnaVoltaSola)
{
    int potature = 0;
    // Swaps the hook for a counter and puts back nullptr at the end of the test.
    InterfacceDocumento::EseguiProgressDomande = [&](const QString&) { ++potature; };
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    EXPECT_EQ(potature, 1);
    EXPECT_TRUE(p->TableDOMANDE.isOpen());
    // The new document's DOMANDE holds one row.
    EXPECT_EQ(p->TableDOMANDE.recordCount(), 1);
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    chiudiTutto();
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Ponte.qk5"))));
    EXPECT_EQ(potature, 1);
    InterfacceDocumento::EseguiProgressDomande = nullptr;
}

namespace {

// The fields of INDICE as a document file holds them.
QStringList campiIndice(const QString& documento)
{
    // Unpacks the document into a throwaway folder and reads the INDICE definition from it.
    QTemporaryDir fuori;
    tables::TableDef def;
    zipio::unpackArchive(documento, fuori.path());
    tables::readTableDef(fuori.path(), QStringLiteral("INDICE"), &def);
    QStringList campi;
    for (const tables::FieldDef& f : def.fields)
        campi << f.name;
    return campi;
}

// Every file of a folder, hidden ones too: its name, a digest of its bytes
// and its time, one line each.
std::string fotografia(const QString& cartella)
{
    // Name, SHA-256 of the bytes and modification time in milliseconds, so even rewriting the same
    // bytes changes a line.
    QStringList file;
    for (const QFileInfo& f : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        file << QStringLiteral("%1 %2 %3").arg(
            f.fileName(),
            QString::fromLatin1(QCryptographicHash::hash(testsupport::readAll(f.filePath()), QCryptographicHash::Sha256).toHex()),
            QString::number(f.lastModified().toMSecsSinceEpoch()));
    return file.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A document written before the upgrades is upgraded where it is opened, in
// its working folder: its file and its backups stay as they were (a sync
// client has nothing to send) until the user saves, and that save writes
// the upgraded tables.
TEST_F(Pratica, UnDocumentoVecchioSiAggiornaSoloNellaCartellaDiLavoro)
{
    // Built with CreaTabelleDocumento and zipped directly, so the saved INDICE lacks MODIFICATO,
    // as the check below confirms.
    QTemporaryDir vecchio;
    ASSERT_TRUE(CreaTabelleDocumento(vecchio.path()));
    const QString file = dati(QStringLiteral("Vecchio.qk5"));
    ASSERT_TRUE(SalvaDocumentoZip(vecchio.path(), file));
    ASSERT_FALSE(campiIndice(file).contains(QStringLiteral("MODIFICATO")));
    // Nine backups and the unnumbered one of older releases: a save would
    // drop the ninth and the unnumbered one and move the others.
    for (int k = 0; k <= 9; ++k)
        ASSERT_TRUE(testsupport::writeAll(NomeBackup(file, k), "copia " + QByteArray::number(k)));
    // The document's bytes, which must later turn up in backup 1.
    const QByteArray documento = testsupport::readAll(file);
    // A snapshot of the whole data folder, document and backups included, that each open and close
    // must leave unchanged.
    const std::string prima = fotografia(Settaggi::DataPath);

    // Each of the three ways of opening must upgrade only the working copy.
    for (const Mittente mittente : {Mittente::Recenti, Mittente::TimerOpen, Mittente::Apri}) {
        SCOPED_TRACE(int(mittente));
        dialoghi->clear();
        dialoghi->setNextFileName(file);
        ASSERT_TRUE(ApriDocumento(*finestra, mittente, file));
        TPraticaForm* p = attiva();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->TableINDICE.findField(QStringLiteral("MODIFICATO")));
        // The upgrade in the working folder does not mark the document modified, so closing it
        // asks nothing.
        EXPECT_FALSE(p->Modificato());
        EXPECT_EQ(fotografia(Settaggi::DataPath), prima);
        // Closed as a user does: nothing to ask, nothing written.
        EXPECT_TRUE(finestra->area->currentSubWindow()->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialoghi->messages().isEmpty()) << dialoghi->lastText().toStdString();
        EXPECT_EQ(fotografia(Settaggi::DataPath), prima);
        EXPECT_TRUE(cartelleLavoro().isEmpty());
    }

    // An edit, then Salva: the upgraded tables reach the file, the file as it
    // was becomes backup 1.
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, file));
    TPraticaForm* p = attiva();
    ASSERT_TRUE(p);
    aggiungiArticolo(*p, 1, QStringLiteral("Articolo nuovo"));
    EXPECT_TRUE(p->Modificato());
    // Saving moves the backups along: the document's old bytes become backup 1 and "copia 8"
    // becomes backup 9, while the unnumbered backup 0 is gone.
    ASSERT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_FALSE(p->Modificato());
    EXPECT_TRUE(campiIndice(file).contains(QStringLiteral("MODIFICATO")));
    EXPECT_EQ(testsupport::readAll(NomeBackup(file, 1)), documento);
    EXPECT_EQ(testsupport::readAll(NomeBackup(file, 9)), "copia 8");
    EXPECT_FALSE(QFileInfo::exists(NomeBackup(file, 0)));
}

// An answer made of a |...| marker comes back empty and visible when the document is reopened.
TEST_F(Pratica, LeRisposteConMarcatoriTornanoVuoteEVisibili)
{
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Modificato());
    tables::Table& d = p->TableDOMANDE;
    d.first();
    d.edit();
    d.fieldByName(QStringLiteral("RISPOSTA")).setString(QStringLiteral("|DOMANDA.001|"));
    ASSERT_TRUE(d.post());
    EXPECT_TRUE(p->Modificato()); // the user's answers are changes of the document
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    chiudiTutto();
    ASSERT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Ponte.qk5"))));
    tables::Table& r = attiva()->TableDOMANDE;
    r.first();
    EXPECT_TRUE(r.fieldByName(QStringLiteral("RISPOSTA")).asString().isEmpty());
    EXPECT_TRUE(r.fieldByName(QStringLiteral("VISIBILEINPRATICA")).asBoolean());
}

// A cancelled wizard leaves no window, no working folder and no message.
TEST_F(Pratica, UnNuovoDocumentoAnnullatoNonLasciaNulla)
{
    InterfacceDocumento::EseguiWizardCSA = [](const QString&, int, int, bool, bool) { return false; };
    EXPECT_FALSE(NuovoDocumento(*finestra, Mittente::DaComputo));
    EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
    EXPECT_TRUE(cartelleLavoro().isEmpty());
    EXPECT_TRUE(dialoghi->messages().isEmpty());
    // A template description without a TAB counts as cancelled.
    finestra->DescrizioneDAMODELLO() = QStringLiteral("1");
    // The text "1" has no TAB, so the document is not created.
    EXPECT_FALSE(NuovoDocumento(*finestra, Mittente::DaModello));
    InterfacceDocumento::EseguiWizardCSA = nullptr;
}

// A template description is read as TAB-separated mode, template number and flag: "2\t7\tTRUE"
// reaches the wizard as mode 2 and template 7, with computo false and privati true.
// Autocomposizione passes the given mode with template 0 and both flags false.
TEST_F(Pratica, IlModelloSceltoPassaAllaComposizioneGuidata)
{
    QList<QVariantList> chiamate;
    InterfacceDocumento::EseguiWizardCSA = [&](const QString& c, int modo, int modello, bool computo, bool privati) {
        chiamate.append({modo, modello, computo, privati});
        // Creates real tables so the new document can open.
        return CreaTabelleDocumento(c);
    };
    finestra->DescrizioneDAMODELLO() = QStringLiteral("2\t7\tTRUE");
    EXPECT_TRUE(NuovoDocumento(*finestra, Mittente::DaModello));
    EXPECT_TRUE(NuovoDocumento(*finestra, Mittente::Autocomposizione, 5));
    ASSERT_EQ(chiamate.size(), 2);
    EXPECT_EQ(chiamate[0], (QVariantList{2, 7, false, true}));
    EXPECT_EQ(chiamate[1], (QVariantList{5, 0, false, false}));
    InterfacceDocumento::EseguiWizardCSA = nullptr;
}

TEST_F(Pratica, UnDocumentoCostruitoNonSiPerdeSenzaDomanda)
{
    // Built by the wizard, from a template or from a bill: it lives only in
    // its working folder until saved.
    InterfacceDocumento::EseguiWizardCSA = [](const QString& c, int, int, bool, bool) { return CreaTabelleDocumento(c); };
    finestra->DescrizioneDAMODELLO() = QStringLiteral("1\t7\tFALSE");
    for (const Mittente mittente : {Mittente::Autocomposizione, Mittente::DaModello, Mittente::DaComputo}) {
        dialoghi->clear();
        // Each built document starts modified, so closing it must go through the save question.
        ASSERT_TRUE(NuovoDocumento(*finestra, mittente, 1));
        TPraticaForm* p = attiva();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->Modificato());
        chiudiDopoLaDomanda();
    }
    EXPECT_TRUE(finestra->area->subWindowList().isEmpty());
    // An empty new document holds nothing to lose.
    dialoghi->clear();
    TPraticaForm* vuoto = nuovo();
    ASSERT_TRUE(vuoto);
    EXPECT_FALSE(vuoto->Modificato());
    InterfacceDocumento::EseguiWizardCSA = nullptr;
}

// A DATIMANCANTI.TXT written into the temp folder by the wizard makes the new document offer the
// report; the scripted answer No turns it down.
TEST_F(Pratica, IDatiMancantiDellaComposizioneSiOffronoDopoLApertura)
{
    InterfacceDocumento::EseguiWizardCSA = [](const QString& c, int, int, bool, bool) {
        testsupport::writeAll(QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT")), "manca il CIG");
        return CreaTabelleDocumento(c);
    };
    dialoghi->setNextAnswer(ui::Button::No);
    EXPECT_TRUE(NuovoDocumento(*finestra, Mittente::DaComputo));
    EXPECT_EQ(dialoghi->lastText(),
              QStringLiteral("Il capitolato creato risulta incompleto a causa della mancanza di alcuni dati. "
                             "Visualizzare in dettaglio l'esito della composizione?"));
    // Any other open first deletes the report of the previous import.
    chiudiTutto();
    dialoghi->clear();
    ASSERT_TRUE(nuovo());
    EXPECT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    EXPECT_TRUE(ApriDocumento(*finestra, Mittente::Recenti, dati(QStringLiteral("Ponte.qk5"))));
    // Opening the other document deleted the previous report.
    EXPECT_FALSE(QFileInfo::exists(QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT"))));
    InterfacceDocumento::EseguiWizardCSA = nullptr;
}

// A document opened from the remote space is saved back through the same hook. The open call gets
// an empty name and the save call the bare file name, and the downloaded copy is gone from the
// temp folder once the document is open.
TEST_F(Pratica, IlDocumentoDelloSpazioFtpTornaAlloSpazioFtp)
{
    ASSERT_TRUE(nuovo());
    ASSERT_TRUE(salvaCome(QStringLiteral("Remoto.qk5")));
    chiudiTutto();
    QStringList chiamate;
    InterfacceDocumento::EseguiApriDocumentoDaWeb = [&](QString& cartella, bool apri, const QString& nome,
                                                        QString& risultato, const auto&) {
        chiamate << QStringLiteral("%1 %2").arg(apri ? QStringLiteral("apri") : QStringLiteral("salva"), nome);
        cartella = QStringLiteral("/remota");
        if (apri) {
            QFile::copy(dati(QStringLiteral("Remoto.qk5")), QDir(Settaggi::TempPath).filePath(QStringLiteral("Remoto.qk5")));
            risultato = QStringLiteral("../../altrove/Remoto.qk5"); // only its bare name counts
        } else {
            // During the save call the hook itself saves the document with SalvaWeb before
            // reporting the name.
            SalvaDocumento(*finestra, AzioneSalvataggio::SalvaWeb);
            risultato = QStringLiteral("Remoto.qk5");
        }
    };
    ASSERT_TRUE(ApriDocumentoDaWeb(*finestra));
    TPraticaForm* p = attiva();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->DaWeb);
    EXPECT_FALSE(QFileInfo::exists(QDir(Settaggi::TempPath).filePath(QStringLiteral("Remoto.qk5"))));
    // Emptied, so the check below shows that a remote open and save add nothing to the recent
    // list.
    finestra->lista = TListaRecenti();
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    EXPECT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(chiamate, (QStringList{QStringLiteral("apri "), QStringLiteral("salva Remoto.qk5")}));
    EXPECT_TRUE(QFileInfo::exists(QDir(Settaggi::TempPath).filePath(QStringLiteral("Remoto.qk5"))));
    // The document's path is the bare returned name under the data folder.
    EXPECT_EQ(p->FileDocumento(), dati(QStringLiteral("Remoto.qk5")));
    EXPECT_TRUE(p->DaWeb);
    EXPECT_FALSE(p->Modificato());
    EXPECT_TRUE(finestra->lista.Voci().isEmpty());
    // Saved under a local name it becomes a local document.
    ASSERT_TRUE(salvaCome(QStringLiteral("Locale.qk5")));
    EXPECT_FALSE(p->DaWeb);
    // Once saved under a local name, a plain save no longer calls the hook.
    EXPECT_TRUE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(chiamate.size(), 2);
    InterfacceDocumento::EseguiApriDocumentoDaWeb = nullptr;
}

// A downloaded file that fails to open, whether it is not an archive or holds a broken table, is
// deleted from the temp folder and leaves no working folder.
TEST_F(Pratica, UnDocumentoScaricatoCheNonSiApreNonRestaNellaCartellaTemporanea)
{
    const QString scaricato = QDir(Settaggi::TempPath).filePath(QStringLiteral("Rotto.qk5"));
    const struct {
        const char* nome;
        std::function<bool()> scrivi;
    } casi[] = {
        {"non un archivio", [&] { return testsupport::writeAll(scaricato, "non sono un archivio"); }},
        {"tabella rovinata",
         [&] { return scriviZip(scaricato, {{QStringLiteral("INDICE.DAT"), "SQLite format 3 rovinato"}}); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The hook captures the current case by reference, is replaced on each pass and is cleared
        // after the loop.
        InterfacceDocumento::EseguiApriDocumentoDaWeb = [&](QString&, bool, const QString&, QString& risultato,
                                                            const auto&) {
            ASSERT_TRUE(c.scrivi());
            risultato = scaricato;
        };
        dialoghi->clear();
        EXPECT_FALSE(ApriDocumentoDaWeb(*finestra));
        EXPECT_TRUE(dialoghi->lastText().startsWith(QStringLiteral("Impossibile aprire il documento ")));
        EXPECT_FALSE(QFileInfo::exists(scaricato));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cartelleLavoro().isEmpty());
    }
    InterfacceDocumento::EseguiApriDocumentoDaWeb = nullptr;
}

// If the upload fails after the document is packed, no name comes back and the save fails; the
// document keeps its file name, its title and its modified state.
TEST_F(Pratica, UnInvioFtpNonRiuscitoLasciaIlDocumentoModificatoColSuoNome)
{
    ASSERT_TRUE(nuovo());
    ASSERT_TRUE(salvaCome(QStringLiteral("Remoto.qk5")));
    TPraticaForm* p = attiva();
    ASSERT_TRUE(p);
    p->DaWeb = true;
    const QString nomeTitolo = p->windowTitle();
    aggiungiArticolo(*p, 1, QStringLiteral("ARTICOLO"));
    // The dialog packs the document, then the upload fails: no name comes back.
    InterfacceDocumento::EseguiApriDocumentoDaWeb = [&](QString&, bool, const QString&, QString&,
                                                        const std::function<bool(const QString&)>& salva) {
        // Calls the packing callback as the dialog would, with a different target name.
        EXPECT_TRUE(salva(QDir(Settaggi::TempPath).filePath(QStringLiteral("Altro.qk5"))));
    };
    EXPECT_FALSE(SalvaDocumento(*finestra, AzioneSalvataggio::Salva));
    EXPECT_EQ(p->FileDocumento(), dati(QStringLiteral("Remoto.qk5")));
    EXPECT_EQ(p->windowTitle(), nomeTitolo);
    EXPECT_TRUE(p->Modificato());
    EXPECT_FALSE(finestra->SalvataggioRiuscito());
    InterfacceDocumento::EseguiApriDocumentoDaWeb = nullptr;
}

// With the system questionnaire file removed, the new document still opens with DOMANDE closed and
// is not left modified after saving.
TEST_F(Pratica, SenzaQuestionarioDiSistemaIlDocumentoSiApreComunque)
{
    ASSERT_TRUE(QFile::remove(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018/DOMANDE.DAT"))));
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->TableDOMANDE.isOpen());
    ASSERT_TRUE(salvaCome(QStringLiteral("Ponte.qk5")));
    EXPECT_FALSE(p->Modificato());
}
