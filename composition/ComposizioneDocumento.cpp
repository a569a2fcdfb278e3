#include "ComposizioneDocumento.h"

#include "CategorieLavori.h"
#include "CodaDelTesto.h"
#include "EspandiDomande.h"
#include "Messaggi.h"
#include "NumerazioneArticoli.h"
#include "RoutineFile.h"
#include "RoutineTabelle.h"
#include "RoutineTesto.h"
#include "SalvaTesto.h"
#include "Settaggi.h"
#include "TabelleEconomiche.h"
#include "TestoRtf.h"
#include "richtext/TableSpacing.h"
#include "tables/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlockFormat>
#include <QTextDocument>

#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString NumeroFogli = QStringLiteral("$NUMERO-FOGLI$");

// The table keywords of an article, in the order their routines run.
struct ParolaTabella {
    const char* parola;
    void (*routine)(ComposizioneDocumento&);
};
const ParolaTabella ParoleTabella[] = {
    {"$PROSPETTO-IMPORTI$", InserisciProspettoImporti},
    {"$DATI-ECONOMICI$", InserisciDatiEconomici},
    {"$QUADROECONOMICO$", InserisciQuadroEconomico},
    {"$CATEGORIA-PREVALENTE$", InserisciCategoriaPrevalente},
    {"$CATEGORIE-DPR207-SCORPORABILI$", InserisciCategorieScorporabili},
    {"$CATEGORIA-PREVALENTE-IMPORTO$", InserisciImportoCategoriaPrevalente},
    {"$CATEGORIE-DEI-LAVORI$", InserisciCategorieLavori},
};

} // namespace

ComposizioneDocumento::ComposizioneDocumento(const QString& cartellaDocumento, const QString& fileDocumento,
                                             bool debug, bool stampa)
    : m_cartella(cartellaDocumento), m_fileDocumento(fileDocumento), m_debug(debug), m_stampa(stampa)
{
}

bool ComposizioneDocumento::conPagine() const { return Settaggi::TipoWP == 0 || m_stampa; }

bool ComposizioneDocumento::apri(tables::Table& t, const QString& nome, const QString& indice)
{
    t.close();
    t.setDatabaseName(m_cartella);
    t.setTableName(nome);
    t.setIndexName(indice);
    QString errore;
    if (t.open(&errore))
        return true;
    MessaggioErrore(QStringLiteral("Impossibile aprire la tabella %1 del documento:\r\n%2").arg(nome, errore));
    return false;
}

bool ComposizioneDocumento::Prepara()
{
    if (!apri(m_dati, QStringLiteral("DATI")) || !apri(m_variabili, QStringLiteral("VARIABILI"))
        || !apri(m_quadro, QStringLiteral("QUADRO")))
        return false;
    m_dati.first();
    m_conDomande = tables::tableExists(m_cartella, QStringLiteral("DOMANDE"));
    if (m_conDomande && !apri(m_domande, QStringLiteral("DOMANDE")))
        return false;
    m_tx.setPageHeight(16837);
    m_tx.setPageWidth(11906);
    m_tx.setPageMarginL(907);
    m_tx.setPageMarginR(907);
    m_tx.setPageMarginT(1134);
    m_tx.setPageMarginB(1020);
    m_tx.viewMode = 1;
    m_tx.setFormatSelection(true);
    // Nothing of the composition is ever undone.
    m_tx.document().body()->setUndoRedoEnabled(false);
    return true;
}

QString ComposizioneDocumento::NomeDocumento() const
{
    QString nome = QFileInfo(QString(m_fileDocumento).replace(u'\\', u'/')).fileName();
    const qsizetype punto = nome.lastIndexOf(u'.');
    if (punto > 0)
        nome.truncate(punto);
    return nome;
}

QString ComposizioneDocumento::NomeUscita() const
{
    const QString base = QDir(Settaggi::TempPath).filePath(NomeDocumento());
    if (m_stampa)
        return NomeFileLibero(base, QStringLiteral("PDF"));
    static const char* const Estensioni[] = {"VRAMT", "DOC", "HTML", "RTF"};
    if (Settaggi::TipoWP >= 0 && Settaggi::TipoWP <= 3)
        return NomeFileLibero(base, QLatin1String(Estensioni[Settaggi::TipoWP]));
    return base;
}

void ComposizioneDocumento::Passo()
{
    ++m_passi;
    if (progresso)
        progresso(std::min(100, int(std::lround(100.0 * m_passi / m_totale))));
}

bool ComposizioneDocumento::trovaNodo(const QString& id)
{
    bool ok = false;
    const int n = id.toInt(&ok);
    return ok && m_indice.findKey({n});
}

QString ComposizioneDocumento::Componi()
{
    const QString uscita = NomeUscita();
    if (!apri(m_indice, QStringLiteral("INDICE"), QStringLiteral("CodIndex")))
        return QString();
    // One transaction from the list of nodes to the contents: the numbers
    // and pages are written at its end, and the reads of every article's row
    // between them take no lock of their own.
    const bool transazione = m_indice.startTransaction();
    m_indice.first();
    if (progresso)
        progresso(0);
    InizializzaParoleChiave(m_parole);
    m_saltoPagina = false;
    m_titoli.clear();
    m_numeri.clear();
    m_nodi.clear();
    m_inizi.clear();
    m_senzaParola.clear();
    // The root is found by its PADRE, wherever it stands among the keys (a
    // converted document may list a chapter before it).
    if (!m_indice.eof())
        ElencaDiscendenti(m_indice, RadiceAlbero(m_indice), m_nodi, true);
    m_indice.setIndexName(QStringLiteral("CodIndex"));
    m_passi = 0;
    m_totale = std::max(1, 3 * int(m_nodi.size()) - 1);

    QString errore;
    if (!NumeraArticoli(m_indice, m_nodi, m_titoli, m_numeri, [this] { Passo(); }, &errore)) {
        if (transazione)
            m_indice.rollback();
        MessaggioErrore(QStringLiteral("Errore durante la numerazione degli articoli:\r\n") + errore);
        return QString();
    }
    if (Settaggi::FooterActivated == 1)
        ImpostaPiePagina();
    m_tx.setSelStart(0);
    m_posizione = 0;
    // The articles are laid out once, when their pages are asked for, not
    // after every insertion.
    m_tx.document().body()->setDocumentLayout(nullptr);
    for (const QString& id : std::as_const(m_nodi)) {
        Passo();
        if (trovaNodo(id))
            ComponiArgomento();
    }
    // Pages are measured as the output draws them: the blank line after each
    // table keeps its height.
    richtext::keepEmptyLinesAfterTables(m_tx.document().body());
    scriviPagine();
    if (m_nodi.size() >= 2)
        ScriviIndice();
    if (transazione)
        m_indice.commit();
    m_titoli.clear();
    m_numeri.clear();
    TogliParagrafiVuotiInCoda(m_tx.document().body(), true);
    richtext::keepEmptyLinesAfterTables(m_tx.document().body());
    numeroFogli();
    return salva(uscita);
}

void ComposizioneDocumento::ComponiArgomento()
{
    m_posizione = m_tx.selStart();
    // The page break goes on the first paragraph of the next text inserted:
    // a paragraph of its own would be pushed behind the inserted text.
    if (m_indice.fieldByName(QStringLiteral("SALTOPAGINA")).asBoolean())
        m_saltoPagina = true;
    TestoComposto testo = TestoComposto::daByte(m_indice.fieldByName(QStringLiteral("TESTO")).asBytes());
    if (TestoVuoto(testo.testo))
        testo.testo.clear();
    if (m_conDomande && m_dati.fieldByName(QStringLiteral("CHECKDOMANDE")).asBoolean())
        testo.testo = EspandiDomande(m_domande, testo, m_debug, false);
    SorgentiParoleChiave sorgenti{m_indice, m_dati, m_variabili, m_titoli, m_numeri, m_debug};
    testo.testo = SostituisciParoleChiave(m_parole, sorgenti, testo);
    if (!testo.testo.isEmpty()) {
        if (m_saltoPagina) {
            segnaTolti(TogliParagrafiVuotiInCoda(m_tx.document().body(), false));
            m_posizione = m_tx.textLength();
            m_tx.setSelStart(m_posizione);
        }
        const int inizio = m_posizione;
        const QString titolo = m_indice.fieldByName(QStringLiteral("TITOLO")).asString();
        const QString id = m_indice.fieldByName(QStringLiteral("IDUNICO")).asString();
        const QString chiuso = ChiudiTestoRtf(testo.testo, testo.rtf);
        if (testo.rtf) {
            // As InserisciTestoFormattato, but a text that cannot be read is
            // reported by the article's title.
            const int dimensione = m_tx.fontSize();
            const int grassetto = m_tx.fontBold();
            const int allineamento = m_tx.alignment();
            const QString font = m_tx.fontName();
            QString errore;
            if (m_tx.loadRtf(chiuso.toLatin1(), true, &errore)) {
                m_posizione = m_tx.selStart();
                m_tx.setFontSize(dimensione);
                m_tx.setFontBold(grassetto);
                m_tx.setAlignment(allineamento);
                if (!font.isEmpty())
                    m_tx.setFontName(font);
            } else {
                MessaggioErrore(QStringLiteral("Errore nella lettura del testo dell'argomento \"") + titolo
                                + QStringLiteral("\": ") + errore);
                m_tx.setSelStart(m_posizione);
            }
        } else {
            m_posizione = InserisciTesto(m_tx, chiuso, m_posizione);
        }
        if (m_posizione != inizio) {
            m_posizione = InserisciTesto(m_tx, CrLf + CrLf, m_posizione);
            TieniVuotiConIlSeguito(m_tx.document().body(), inizio, m_posizione);
            if (m_saltoPagina) {
                QTextCursor segno(m_tx.document().body());
                segno.setPosition(inizio);
                QTextBlockFormat salto;
                salto.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                segno.mergeBlockFormat(salto);
                m_saltoPagina = false;
            }
            m_inizi.append({id, inizio});
            segnaSenzaParole(inizio, testo.testo.contains(u'$') || testo.testo.contains(QLatin1String("\\'24"))
                                         || testo.testo.contains(QLatin1String("\\u36")));
            for (const ParolaTabella& p : ParoleTabella)
                if (testo.testo.contains(QLatin1String(p.parola)))
                    eseguiTabella(p.parola, p.routine, inizio);
        }
    }
    m_tx.setSelStart(m_tx.textLength());
    m_posizione = m_tx.selStart();
}

int ComposizioneDocumento::TogliParola(const QString& parola)
{
    return TogliParolaChiave(m_tx, parola, m_ricercaDa);
}

void ComposizioneDocumento::segnaTolti(int da)
{
    for (qsizetype i = m_inizi.size() - 1; da >= 0 && i >= 0 && m_inizi[i].second > da; --i)
        m_inizi[i].second = da;
}

void ComposizioneDocumento::segnaSenzaParole(int da, bool forse)
{
    // Every table keyword starts with "$": a text whose RTF holds none,
    // written or escaped, holds no keyword.
    QString testo;
    if (forse) {
        QTextCursor c(m_tx.document().body());
        c.setPosition(std::min(da, m_tx.textLength()));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        testo = c.selectedText();
    }
    const int fine = m_tx.textLength();
    for (const ParolaTabella& p : ParoleTabella) {
        int& libero = m_senzaParola[p.parola];
        if (libero >= da)
            libero = testo.contains(QLatin1String(p.parola)) ? da : fine;
    }
}

void ComposizioneDocumento::eseguiTabella(const char* parola, void (*routine)(ComposizioneDocumento&), int inizio)
{
    // The search starts where the text is known to hold no such keyword: in
    // a composition without leftovers, at the article being composed.
    const int prima = m_tx.find(QLatin1String(parola), m_senzaParola.value(parola, 0),
                                richtext::FindMatchCase | richtext::FindNoMessageBox);
    if (prima < 0) {
        m_senzaParola.insert(parola, m_tx.textLength());
        return;
    }
    // What the routine changes lies after the keyword it removes.
    for (int& da : m_senzaParola)
        da = std::min(da, prima);
    m_senzaParola.insert(parola, prima);
    m_ricercaDa = prima;
    const int lunghezza = m_tx.textLength();
    routine(*this);
    m_ricercaDa = 0;
    // A keyword left behind in an earlier article is the one the routine
    // takes: the articles after it move by what the routine wrote there.
    if (prima < inizio) {
        const int spostamento = m_tx.textLength() - lunghezza;
        for (auto& voce : m_inizi)
            if (voce.second > prima)
                voce.second += spostamento;
    }
    segnaSenzaParole(prima, true);
}

void ComposizioneDocumento::scriviPagine()
{
    for (const auto& [id, inizio] : std::as_const(m_inizi)) {
        if (!trovaNodo(id))
            continue;
        const int pagina = m_tx.pageOfPosition(inizio);
        if (m_indice.fieldByName(QStringLiteral("PAGINA")).isNull()
            || m_indice.fieldByName(QStringLiteral("PAGINA")).asInteger() != pagina) {
            m_indice.edit();
            m_indice.fieldByName(QStringLiteral("PAGINA")).setInteger(pagina);
            m_indice.post();
        }
    }
    m_inizi.clear();
}

void ComposizioneDocumento::numeroFogli()
{
    const QString valore = conPagine() ? QString::number(m_tx.currentPages()) : QStringLiteral("...");
    int da = 0;
    for (int p; (p = m_tx.find(NumeroFogli, da, richtext::FindMatchCase)) >= 0;) {
        m_tx.setSelStart(p);
        m_tx.setSelLength(int(NumeroFogli.size()));
        m_tx.setSelText(valore);
        da = p + int(valore.size());
    }
}

QString ComposizioneDocumento::salva(const QString& file)
{
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        MessaggioErrore(QStringLiteral("Errore durante la creazione del file: ") + file);
        return QString();
    }
    // The composed file is titled with the document's name (HTML, PDF).
    m_tx.document().body()->setMetaInformation(QTextDocument::DocumentTitle, NomeDocumento());
    if (!SalvaTestoSuFile(file, 0, nullptr, m_tx, false))
        return QString();
    return file;
}
