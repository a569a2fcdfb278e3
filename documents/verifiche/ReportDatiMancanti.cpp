// Layout of the report "Verifica argomenti" on A4 pages, in millimetres.
#include "StampaDatiMancanti.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

constexpr int kRisoluzione = 600;
constexpr double kLarghezzaPagina = 210.0;
constexpr double kAltezzaPagina = 297.0;
constexpr double kMargineSuperiore = 15.0;
constexpr double kMargineInferiore = 20.0;
constexpr double kInizioCorpo = 27.0;
// The tab column of heading and titles: 15 mm from the left, 180 mm wide,
// its text 1.25 mm inside on each side.
constexpr double kColonna = 15.0;
constexpr double kLarghezzaColonna = 180.0;
constexpr double kRientro = 1.25;
// The justified text of an entry.
constexpr double kMemoSinistra = 16.0;
constexpr double kMemoDestra = 195.0;
// The frame's pen: 4 dots of a 300 dpi printer.
constexpr double kSpessoreCornice = 4 * 25.4 / 300;

QFont Arial(int punti, bool grassetto = false, bool corsivo = false, bool sottolineato = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(punti);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    f.setUnderline(sottolineato);
    return f;
}

class Pagine {
public:
    explicit Pagine(QPdfWriter& writer) : m_writer(writer), m_p(&writer) { Decora(); }

    bool attivo() const { return m_p.isActive(); }
    void fine() { m_p.end(); }

    double mm(double v) const { return v * kRisoluzione / 25.4; }
    double altezzaRiga(const QFont& f) const { return QFontMetricsF(f, &m_writer).lineSpacing() * 25.4 / kRisoluzione; }
    int righeRimaste(const QFont& f) const
    {
        return int((kAltezzaPagina - kMargineInferiore - m_y) / altezzaRiga(f));
    }
    void aCapo(const QFont& f, int righe = 1) { m_y += righe * altezzaRiga(f); }

    void NuovaPagina()
    {
        m_writer.newPage();
        Decora();
    }

    // One line in the tab column; a line too wide is cut and ends in "...".
    void Riga(const QString& testo, const QFont& f, const QColor& colore = Qt::black)
    {
        m_p.setFont(f);
        m_p.setPen(colore);
        const QFontMetricsF fm(f, &m_writer);
        const double larghezza = mm(kLarghezzaColonna - 2 * kRientro);
        m_p.drawText(QPointF(mm(kColonna + kRientro), mm(m_y) + fm.ascent()), Tagliato(testo, fm, larghezza));
    }

    // A justified line of words between the memo's edges.
    void RigaGiustificata(const QStringList& parole, const QFont& f, bool giustifica)
    {
        m_p.setFont(f);
        m_p.setPen(Qt::black);
        const QFontMetricsF fm(f, &m_writer);
        double occupato = 0;
        for (const QString& w : parole)
            occupato += fm.horizontalAdvance(w);
        const double larghezza = mm(kMemoDestra - kMemoSinistra);
        const double spazio = giustifica && parole.size() > 1 ? (larghezza - occupato) / (parole.size() - 1)
                                                              : fm.horizontalAdvance(u' ');
        double x = mm(kMemoSinistra);
        for (const QString& w : parole) {
            m_p.drawText(QPointF(x, mm(m_y) + fm.ascent()), w);
            x += fm.horizontalAdvance(w) + spazio;
        }
    }

    static QString Tagliato(const QString& testo, const QFontMetricsF& fm, double larghezza)
    {
        if (fm.horizontalAdvance(testo) <= larghezza)
            return testo;
        const QString coda = testo.contains(QLatin1String(" (segue)")) ? QStringLiteral("... (segue)")
                                                                       : QStringLiteral("...");
        QString t = testo;
        while (!t.isEmpty() && fm.horizontalAdvance(t + coda) > larghezza)
            t.chop(1);
        return t + coda;
    }

private:
    void Decora()
    {
        const double w = kLarghezzaPagina, h = kAltezzaPagina;
        m_p.setBrush(Qt::NoBrush);
        m_p.setPen(QPen(QColor(128, 128, 128), mm(kSpessoreCornice)));
        m_p.drawRect(QRectF(QPointF(mm(11), mm(11)), QPointF(mm(w - 11), mm(h - 15))));
        const QPen chiaro(QColor(192, 192, 192), mm(kSpessoreCornice));
        m_p.setPen(chiaro);
        m_p.drawRect(QRectF(QPointF(mm(11.5), mm(11.5)), QPointF(mm(w - 11.5), mm(h - 15.5))));
        m_p.setBrush(QColor(192, 192, 192));
        m_p.drawRect(QRectF(QPointF(mm(11.5), mm(26)), QPointF(mm(w - 11.5), mm(26.5))));
        m_p.setBrush(Qt::NoBrush);
        StampaIntestazione();
    }

    void StampaIntestazione()
    {
        m_y = kMargineSuperiore;
        aCapo(Arial(2));
        Riga(QStringLiteral("Verifica argomenti del Capitolato"), Arial(14, true, true), QColor(0, 0, 128));
        aCapo(Arial(14));
        aCapo(Arial(8));
        // The body begins under the heading's bar.
        m_y = std::max(m_y, kInizioCorpo);
    }

    QPdfWriter& m_writer;
    QPainter m_p;
    double m_y = kMargineSuperiore;
};

// The paragraphs of a text broken into lines of words that fit the memo;
// the flag tells the lines to justify (all but the last of a paragraph).
QList<std::pair<QStringList, bool>> Righe(const QString& testo, const QFontMetricsF& fm, double larghezza)
{
    QList<std::pair<QStringList, bool>> righe;
    const double spazio = fm.horizontalAdvance(u' ');
    for (const QString& paragrafo : testo.split(QStringLiteral("\r\n"))) {
        QStringList riga;
        double occupato = 0;
        for (QString parola : paragrafo.split(u' ', Qt::SkipEmptyParts)) {
            // A word wider than the line is broken where it must.
            while (fm.horizontalAdvance(parola) > larghezza && parola.size() > 1) {
                int n = parola.size() - 1;
                while (n > 1 && fm.horizontalAdvance(parola.left(n)) > larghezza)
                    --n;
                if (!riga.isEmpty())
                    righe.append({riga, false});
                righe.append({{parola.left(n)}, false});
                riga.clear();
                occupato = 0;
                parola = parola.mid(n);
            }
            const double w = fm.horizontalAdvance(parola);
            if (!riga.isEmpty() && occupato + spazio + w > larghezza) {
                righe.append({riga, true});
                riga.clear();
                occupato = 0;
            }
            occupato += (riga.isEmpty() ? 0 : spazio) + w;
            riga << parola;
        }
        righe.append({riga, false});
    }
    return righe;
}

void StampaVoci(Pagine& pagine, QPdfWriter& writer, const QList<VoceDatiMancanti>& voci)
{
    const QFont normale = Arial(10);
    const QFont titolo = Arial(10, true, false, true);
    for (const VoceDatiMancanti& v : voci) {
        if (pagine.righeRimaste(normale) < 4)
            pagine.NuovaPagina();
        pagine.Riga(v.titolo, titolo);
        pagine.aCapo(normale, 2);
        QString testo = v.tipo == 1 ? QStringLiteral("Sono presenti #DATI-MANCANTI#") : QString();
        if (!testo.isEmpty() && !v.dati.isEmpty())
            testo += QStringLiteral("\r\n");
        testo += v.dati;
        if (!testo.isEmpty()) {
            if (pagine.righeRimaste(normale) < 5)
                pagine.NuovaPagina();
            const auto righe = Righe(testo, QFontMetricsF(normale, &writer), pagine.mm(kMemoDestra - kMemoSinistra));
            for (const auto& [parole, giustifica] : righe) {
                if (pagine.righeRimaste(normale) <= 1)
                    pagine.NuovaPagina();
                pagine.RigaGiustificata(parole, normale, giustifica);
                pagine.aCapo(normale);
            }
        }
        pagine.aCapo(normale);
    }
}

} // namespace

bool ScriviReportDatiMancanti(const QList<VoceDatiMancanti>& voci, const QString& file, QString* errore)
{
    QSaveFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly)) {
        if (errore)
            *errore = uscita.errorString();
        return false;
    }
    {
        QPdfWriter writer(&uscita);
        writer.setResolution(kRisoluzione);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Verifica argomenti"));
        Pagine pagine(writer);
        if (!pagine.attivo()) {
            if (errore)
                *errore = QStringLiteral("impossibile scrivere il PDF");
            uscita.cancelWriting();
            return false;
        }
        StampaVoci(pagine, writer, voci);
        pagine.fine();
    }
    if (!uscita.commit()) {
        if (errore)
            *errore = uscita.errorString();
        return false;
    }
    return true;
}
