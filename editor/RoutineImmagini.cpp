/*
 * Inserts pictures chosen in a file dialog and converts distances between twips and the text of
 * dialog fields in the unit given by UnitaMisura.
 */
#include "RoutineImmagini.h"

#include "ErroreSemplice.h"

#include "ui/Dialogs.h"

#include <QLocale>

#include <cmath>

namespace {

double TwipsPerUnita()
{
    // Twips per unit: 1440 per inch, 567 per centimetre; 0 for any other UnitaMisura, which the
    // converters report as an internal error.
    switch (UnitaMisura) {
    case 1: return 1440.0;
    case 2: return 567.0;
    default: return 0.0;
    }
}

} // namespace

bool InserisciImmagine(bool comeCarattere, richtext::TextControlModel& tx, int x, int y)
{
    ui::FileRequest r;
    r.caption = QStringLiteral("Insert Image");
    r.filter = tx.imageFilters();
    const QString file = ui::dialogs().openFileName(r);
    // An empty name returns false without any message.
    if (file.isEmpty())
        return false;
    if (!tx.insertImage(file, comeCarattere, x, y)) {
        MessaggioErroreSemplice(QStringLiteral("Impossibile inserire immagine: ") + file + QLatin1Char('.'));
        return false;
    }
    return true;
}

QString Twips2DlgString(double twips)
{
    const double unita = TwipsPerUnita();
    if (unita == 0) {
        MessaggioErroreSemplice(QStringLiteral("Errore Interno in Twips2DlgString()"));
        return {};
    }
    return QLocale().toString((twips + 0.0005) / unita, 'f', 2);
}

int DlgString2Twips(const QString& testo)
{
    const double unita = TwipsPerUnita();
    if (unita == 0) {
        MessaggioErroreSemplice(QStringLiteral("Errore interno in DlgString2Twips()"));
        return 0;
    }
    // In centimetres "1,5" gives 850.5 twips, rounded to the even 850 in the default rounding
    // mode.
    return int(std::nearbyint(StringaInNumero(testo) * unita));
}

double StringaInNumero(const QString& testo, bool* ok)
{
    QString t = testo.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool valido = false;
    // The C locale with commas replaced accepts either separator but no grouping: "1.234,5"
    // becomes "1.234.5", which reads as 0.
    const double v = QLocale::c().toDouble(t, &valido);
    if (ok)
        *ok = valido;
    return valido ? v : 0.0;
}
