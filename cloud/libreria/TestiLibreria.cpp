#include "TestiLibreria.h"

#include <QMap>

namespace {

struct Costante {
    const char* nome;
    TestoLibreria id;
    const char* predefinito;
};

const Costante kCostanti[] = {
    {"AuthSuccessText", TestoLibreria::AuthSuccessText,
     "Application succesfully authorized. You can close this browser window"},
    {"AuthFailedText", TestoLibreria::AuthFailedText, "Authorization failed"},
};

QMap<TestoLibreria, QString>& modificati()
{
    static QMap<TestoLibreria, QString> testi;
    return testi;
}

} // namespace

QString Testo(TestoLibreria costante)
{
    if (modificati().contains(costante))
        return modificati().value(costante);
    for (const Costante& c : kCostanti)
        if (c.id == costante)
            return QString::fromLatin1(c.predefinito);
    return {};
}

bool ModificaResourceString(const QString& costante, const QString& testo)
{
    for (const Costante& c : kCostanti) {
        if (costante == QLatin1String(c.nome)) {
            modificati().insert(c.id, testo); // our own copy
            return true;
        }
    }
    return false;
}
