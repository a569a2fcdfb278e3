#include "CompletaData.h"

#include "Controlli.h"

EsitoCompletaData CompletaData(const QString& testo, QDate& data, const QDate& oggi)
{
    if (testo.isEmpty() || DataValida(testo))
        return EsitoCompletaData::NonGestito;
    const QString anno = QString::number((oggi.isValid() ? oggi : QDate::currentDate()).year()).rightJustified(4, u'0');
    if (LeggiData(testo + QLatin1Char('/') + anno, &data))
        return EsitoCompletaData::Completata;
    if (LeggiData(testo + anno, &data))
        return EsitoCompletaData::Completata;
    return EsitoCompletaData::Errore;
}
