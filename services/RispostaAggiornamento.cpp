#include "RispostaAggiornamento.h"

#include "Controlli.h"
#include "Esito.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

constexpr int kPrefissoAnno = 5;
constexpr int kPrefissoVersione = 9;

bool VersioneValida(const QString& versione)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return forma.match(versione).hasMatch();
}

} // namespace

bool LeggiRispostaAggiornamento(const QByteArray& risposta, RispostaAggiornamento* esito, QString* errore)
{
    const QStringList righe = QString::fromUtf8(risposta).split(QStringLiteral("<br>"));
    if (righe.size() < 3)
        return Fallito(errore, QStringLiteral("Risposta del servizio di aggiornamento incompleta"));
    RispostaAggiornamento r;
    r.Anno = righe[0].mid(kPrefissoAnno).trimmed();
    r.Versione = righe[1].mid(kPrefissoVersione).trimmed();
    if (!r.Versione.isEmpty() && !NumeroValido(r.Versione.left(1)))
        r.Versione.remove(0, 1);
    r.UrlDownload = righe[2].trimmed();
    // The version becomes part of a file name: digits and dots only.
    if (!VersioneValida(r.Versione))
        return Fallito(errore, QStringLiteral("Versione non valida nella risposta del servizio di aggiornamento"));
    const QUrl indirizzo(r.UrlDownload, QUrl::StrictMode);
    if (!indirizzo.isValid() || indirizzo.scheme() != QLatin1String("https") || indirizzo.host().isEmpty())
        return Fallito(errore, QStringLiteral("Indirizzo del file di aggiornamento non valido"));
    if (esito)
        *esito = r;
    return true;
}

int ConfrontaVersioni(const QString& a, const QString& b)
{
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        // Missing parts count as 0; leading zeros do not matter.
        QString x = i < pa.size() ? pa[i] : QString();
        QString y = i < pb.size() ? pb[i] : QString();
        while (x.startsWith(u'0'))
            x.remove(0, 1);
        while (y.startsWith(u'0'))
            y.remove(0, 1);
        // Digits only, so a longer number is larger and equal lengths compare as text.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

QString NomeFileSetup(const QString& versione)
{
    return QStringLiteral("setup") + QString(versione).remove(u'.');
}
