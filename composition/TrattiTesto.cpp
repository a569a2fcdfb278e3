/*
 * Splits an article text into runs of visible text, so that substitutions never touch RTF control
 * words. For RTF, leggiRtf walks the source once, decoding escapes and Windows-1252 bytes into
 * each run's text and recording the source span it came from; hidden groups add nothing. Callers
 * edit Tratto::testo and set cambiato. testo() then rebuilds the source, copying everything
 * outside changed runs unchanged and writing each changed run escaped. Plain text is a single run
 * of the whole text.
 */
#include "TrattiTesto.h"

#include "richtext/Cp1252.h"

#include <QSet>

namespace {

// Groups whose text is not part of the article as read: tables of fonts,
// colours and styles, document information, pictures and objects, list
// numbers that the reader generates, field instructions.
bool Destinazione(QStringView parola)
{
    // The set is looked up only for the first control word of a group. A match hides that group
    // and every group nested in it.
    static const QSet<QString> nomi{
        QStringLiteral("fonttbl"),     QStringLiteral("colortbl"),   QStringLiteral("stylesheet"),
        QStringLiteral("info"),        QStringLiteral("pict"),       QStringLiteral("object"),
        QStringLiteral("objdata"),     QStringLiteral("listtable"),  QStringLiteral("listoverridetable"),
        QStringLiteral("revtbl"),      QStringLiteral("rsidtbl"),    QStringLiteral("generator"),
        QStringLiteral("themedata"),   QStringLiteral("datastore"),  QStringLiteral("latentstyles"),
        QStringLiteral("xmlnstbl"),    QStringLiteral("filetbl"),    QStringLiteral("userprops"),
        QStringLiteral("docvar"),      QStringLiteral("pntext"),     QStringLiteral("pntxta"),
        QStringLiteral("pntxtb"),      QStringLiteral("listtext"),   QStringLiteral("fldinst"),
        QStringLiteral("bkmkstart"),   QStringLiteral("bkmkend"),    QStringLiteral("colorschememapping"),
    };
    return nomi.contains(parola.toString());
}

bool LetteraAscii(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool CifraAscii(QChar c) { return c >= u'0' && c <= u'9'; }

int ValoreEsadecimale(QChar c)
{
    if (CifraAscii(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The byte of a "\'hh" escape at i, or -1.
int Esadecimale(const QString& s, qsizetype i)
{
    // All four characters must be present and both digits valid: "\'e8" gives 14 * 16 + 8 = 232.
    if (i + 3 >= s.size() || s[i] != u'\\' || s[i + 1] != u'\'')
        return -1;
    const int alto = ValoreEsadecimale(s[i + 2]);
    const int basso = ValoreEsadecimale(s[i + 3]);
    return alto < 0 || basso < 0 ? -1 : alto * 16 + basso;
}

} // namespace

TrattiTesto::TrattiTesto(const TestoComposto& testo) : m_sorgente(testo.testo), m_rtf(testo.rtf)
{
    if (m_rtf) {
        leggiRtf();
    } else if (!m_sorgente.isEmpty()) {
        Tratto t;
        t.testo = m_sorgente;
        t.fine = m_sorgente.size();
        m_tratti.append(t);
    }
}

void TrattiTesto::leggiRtf()
{
    const QString& s = m_sorgente;
    const qsizetype n = s.size();
    struct Gruppo {
        int uc = 1; // characters of the fallback after a \uN
        bool nascosto = false;
    };
    QList<Gruppo> pila{Gruppo{}};
    Tratto corrente;
    bool inTratto = false;
    bool inizioGruppo = false; // the next control word may name a destination
    qsizetype fineParola = -1; // right after a control word that kept no blank
    auto chiudi = [&](qsizetype fine) {
        if (!inTratto)
            return;
        corrente.fine = fine;
        m_tratti.append(corrente);
        inTratto = false;
    };
    auto aggiungi = [&](qsizetype inizio, QChar c) {
        if (pila.back().nascosto)
            return;
        if (!inTratto) {
            corrente = Tratto{};
            corrente.inizio = inizio;
            // A run that starts right where a control word ended without a blank is marked, and
            // testo() puts a blank back. In "\b\'e8" the run starts at the escape; without the
            // blank, a new text beginning with "old" would read as "\bold".
            corrente.dopoParola = inizio == fineParola;
            inTratto = true;
        }
        corrente.testo += c;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'{' || c == u'}') {
            chiudi(i);
            if (c == u'{')
                pila.append(pila.back());
            else if (pila.size() > 1)
                pila.removeLast();
            inizioGruppo = c == u'{';
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') { // line ends of the source are no text
            ++i;
            continue;
        }
        if (c != u'\\') {
            aggiungi(i, richtext::cp1252ToUnicode(static_cast<unsigned char>(c.unicode())));
            inizioGruppo = false;
            ++i;
            continue;
        }
        const QChar d = i + 1 < n ? s[i + 1] : QChar();
        if (d == u'\\' || d == u'{' || d == u'}') {
            aggiungi(i, d);
            inizioGruppo = false;
            i += 2;
            continue;
        }
        if (d == u'\'') {
            const int byte = Esadecimale(s, i);
            // A malformed \' escape ends the run and skips only the backslash and quote.
            if (byte >= 0)
                aggiungi(i, richtext::cp1252ToUnicode(static_cast<unsigned char>(byte)));
            else
                chiudi(i);
            inizioGruppo = false;
            i += byte >= 0 ? 4 : 2;
            continue;
        }
        chiudi(i);
        if (!LetteraAscii(d)) { // a control symbol: \* marks an optional destination
            if (d == u'*' && inizioGruppo)
                pila.back().nascosto = true;
            inizioGruppo = false;
            fineParola = -1;
            // A backslash at the very end of the text advances by one character only.
            i += d.isNull() ? 1 : 2;
            continue;
        }
        qsizetype k = i + 1;
        while (k < n && LetteraAscii(s[k]))
            ++k;
        const QStringView parola = QStringView(s).mid(i + 1, k - i - 1);
        const qsizetype inizioNumero = k;
        if (k < n && s[k] == u'-')
            ++k;
        while (k < n && CifraAscii(s[k]))
            ++k;
        bool conNumero = false;
        const int numero = QStringView(s).mid(inizioNumero, k - inizioNumero).toInt(&conNumero);
        // A single blank ends the control word and belongs to it, not to the text.
        const bool spazio = k < n && s[k] == u' ';
        if (spazio)
            ++k;
        fineParola = spazio ? -1 : k;
        if (inizioGruppo && Destinazione(parola))
            pila.back().nascosto = true;
        inizioGruppo = false;
        if (parola == u"uc" && conNumero) {
            pila.back().uc = std::max(0, numero);
        } else if (parola == u"bin" && conNumero) {
            // The \bin data is skipped whole, with its length clamped to the rest of the text.
            k += std::clamp<qsizetype>(numero, 0, n - k);
            fineParola = -1;
        } else if (parola == u"u" && conNumero) {
            // The character stands outside the runs, its fallback with it.
            for (int f = 0; f < pila.back().uc && k < n; ++f) {
                if (Esadecimale(s, k) >= 0)
                    k += 4;
                else if (s[k] == u'\\' || s[k] == u'{' || s[k] == u'}')
                    break;
                else
                    ++k;
            }
            fineParola = -1;
        }
        i = k;
    }
    chiudi(n);
}

QString TrattiTesto::testo() const
{
    // Plain text has at most one run, so the first changed one is the whole result.
    if (!m_rtf) {
        for (const Tratto& t : m_tratti)
            if (t.cambiato)
                return t.testo;
        return m_sorgente;
    }
    QString risultato;
    qsizetype da = 0;
    for (const Tratto& t : m_tratti) {
        if (!t.cambiato)
            continue;
        if (risultato.isEmpty())
            risultato.reserve(m_sorgente.size() + 64);
        risultato += QStringView(m_sorgente).mid(da, t.inizio - da);
        if (t.dopoParola)
            risultato += u' ';
        // The whole run is escaped again, not just the replaced values, because its text is held
        // decoded.
        risultato += ValoreNelTesto(t.testo, true);
        da = t.fine;
    }
    // When no run changed, the source comes back untouched.
    if (da == 0)
        return m_sorgente;
    risultato += QStringView(m_sorgente).mid(da);
    return risultato;
}
