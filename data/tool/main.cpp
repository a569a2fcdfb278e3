// Builds a folder of shipped tables (the system data, the user templates)
// from its readable sources.
//
// tavrin-dati SORGENTI DESTINAZIONE

#include "CostruisciDati.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Article texts are written as RTF through a text document, which wants
    // a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    if (argomenti.size() != 3) {
        std::fprintf(stderr, "uso: tavrin-dati SORGENTI DESTINAZIONE\n");
        return 2;
    }
    QStringList fatte;
    QString errore;
    if (!CostruisciDatiSistema(argomenti.at(1), argomenti.at(2), &fatte, &errore)) {
        std::fprintf(stderr, "tavrin-dati: %s\n", qPrintable(errore));
        return 1;
    }
    std::printf("tavrin-dati: %lld tabelle in %s\n", static_cast<long long>(fatte.size()), qPrintable(argomenti.at(2)));
    return 0;
}
