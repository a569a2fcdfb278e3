// Prepares a user's registry on first use: the program's settings pointing at
// the given folders, which are created when missing.
//
// prepararegistro --bin DIR --system DIR --data DIR --temp DIR --modelli DIR --common DIR
//
// Installs the system data that the build wrote into the system folder,
// keeping every table changed there (run at every start of run.sh):
//
// prepararegistro --installa-sistema BUILT --system DIR
//
// A registry whose SystemPath still names BUILT (as earlier releases set it)
// is pointed at DIR.
//
// Installs the shipped user templates that the build wrote into the folder the
// registry names as ModelliPath, keeping every template changed there:
//
// prepararegistro --installa-modelli BUILT

#include "InstallazioneSistema.h"
#include "registry/Registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool scrivi(registry::Registry& reg, const QString& chiave, const QList<std::pair<QString, QString>>& valori)
{
    if (!reg.OpenKey(chiave, true)) {
        std::fprintf(stderr, "prepararegistro: impossibile creare la chiave %s\n", qPrintable(chiave));
        return false;
    }
    for (const auto& [nome, valore] : valori) {
        QString errore;
        if (!reg.WriteString(nome, valore, &errore)) {
            std::fprintf(stderr, "prepararegistro: %s\\%s: %s\n", qPrintable(chiave), qPrintable(nome),
                         qPrintable(errore));
            return false;
        }
    }
    return true;
}

const QString kProgramma = QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi");

int installaSistema(const QString& costruiti, const QString& sistema)
{
    if (QDir::isRelativePath(costruiti) || QDir::isRelativePath(sistema)) {
        std::fprintf(stderr, "prepararegistro: --installa-sistema e --system vogliono percorsi assoluti\n");
        return 2;
    }
    EsitoInstallazione esito;
    QString errore;
    const bool ok = InstallaDatiSistema(QDir::cleanPath(costruiti), QDir::cleanPath(sistema), &esito, &errore);
    if (!esito.installati.isEmpty() || !esito.aggiornati.isEmpty())
        std::printf("Dati di sistema in %s: %lld installati, %lld aggiornati, %lld modificati dall'utente e conservati\n",
                    qPrintable(sistema), static_cast<long long>(esito.installati.size()),
                    static_cast<long long>(esito.aggiornati.size()), static_cast<long long>(esito.conservati.size()));
    if (!ok) {
        std::fprintf(stderr, "prepararegistro: %s\n", qPrintable(errore));
        return 1;
    }
    registry::Registry reg(registry::Hive::LocalMachine, true);
    if (reg.OpenKey(kProgramma, false)
        && QDir::cleanPath(reg.ReadString(QStringLiteral("SystemPath"))) == QDir::cleanPath(costruiti)) {
        QString erroreRegistro;
        if (!reg.WriteString(QStringLiteral("SystemPath"), QDir::cleanPath(sistema), &erroreRegistro)) {
            std::fprintf(stderr, "prepararegistro: SystemPath: %s\n", qPrintable(erroreRegistro));
            return 1;
        }
        std::printf("SystemPath ora punta a %s\n", qPrintable(sistema));
    }
    return 0;
}

int installaModelli(const QString& costruiti)
{
    if (QDir::isRelativePath(costruiti)) {
        std::fprintf(stderr, "prepararegistro: --installa-modelli vuole un percorso assoluto\n");
        return 2;
    }
    registry::Registry reg(registry::Hive::LocalMachine, false);
    const QString modelli =
        reg.OpenKey(kProgramma, false) ? QDir::cleanPath(reg.ReadString(QStringLiteral("ModelliPath"))) : QString();
    if (modelli.isEmpty() || QDir::isRelativePath(modelli)) {
        std::fprintf(stderr, "prepararegistro: il registro non indica la cartella dei modelli (ModelliPath)\n");
        return 1;
    }
    EsitoInstallazione esito;
    QString errore;
    const bool ok = InstallaDatiSistema(QDir::cleanPath(costruiti), modelli, &esito, &errore);
    if (!esito.installati.isEmpty() || !esito.aggiornati.isEmpty())
        std::printf("Modelli in %s: %lld installati, %lld aggiornati, %lld modificati dall'utente e conservati\n",
                    qPrintable(modelli), static_cast<long long>(esito.installati.size()),
                    static_cast<long long>(esito.aggiornati.size()), static_cast<long long>(esito.conservati.size()));
    if (!ok) {
        std::fprintf(stderr, "prepararegistro: %s\n", qPrintable(errore));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepara il registro di Orvilo Tarvesi per l'utente."));
    parser.addHelpOption();
    const QStringList nomi = {QStringLiteral("bin"),     QStringLiteral("system"),  QStringLiteral("data"),
                              QStringLiteral("temp"),    QStringLiteral("modelli"), QStringLiteral("common")};
    for (const QString& n : nomi)
        parser.addOption(QCommandLineOption(n, n, QStringLiteral("cartella")));
    const QCommandLineOption installa(QStringLiteral("installa-sistema"),
                                      QStringLiteral("installa i dati di sistema costruiti in --system"),
                                      QStringLiteral("cartella"));
    parser.addOption(installa);
    const QCommandLineOption installaModelliOpzione(QStringLiteral("installa-modelli"),
                                                    QStringLiteral("installa i modelli costruiti in ModelliPath"),
                                                    QStringLiteral("cartella"));
    parser.addOption(installaModelliOpzione);
    parser.process(app);
    if (parser.isSet(installa))
        return installaSistema(parser.value(installa), parser.value(QStringLiteral("system")));
    if (parser.isSet(installaModelliOpzione))
        return installaModelli(parser.value(installaModelliOpzione));

    QMap<QString, QString> cartelle;
    for (const QString& n : nomi) {
        const QString v = parser.value(n);
        if (v.isEmpty() || QDir::isRelativePath(v)) {
            std::fprintf(stderr, "prepararegistro: --%s vuole un percorso assoluto\n", qPrintable(n));
            return 2;
        }
        cartelle[n] = QDir::cleanPath(v);
    }
    // The system data folder comes with the build; the others belong to the user.
    for (const QString& n : {QStringLiteral("data"), QStringLiteral("temp"), QStringLiteral("modelli"),
                             QStringLiteral("common")})
        QDir().mkpath(cartelle[n]);
    QDir().mkpath(registry::folder());
    // The spelling dictionary's setting: the Italian Hunspell dictionary of the system.
    QFile dizionario(QDir(cartelle[QStringLiteral("common")]).filePath(QStringLiteral("CORVANE.DCT")));
    if (!dizionario.exists() && dizionario.open(QIODevice::WriteOnly))
        dizionario.write("/usr/share/hunspell/it_IT\n");

    registry::Registry reg(registry::Hive::LocalMachine, true);
    const bool ok =
        scrivi(reg, kProgramma,
               {{QStringLiteral("BinPath"), cartelle[QStringLiteral("bin")]},
                {QStringLiteral("DataPath"), cartelle[QStringLiteral("data")]},
                {QStringLiteral("SystemPath"), cartelle[QStringLiteral("system")]},
                {QStringLiteral("TempPath"), cartelle[QStringLiteral("temp")]},
                {QStringLiteral("ModelliPath"), cartelle[QStringLiteral("modelli")]},
                {QStringLiteral("TipoWP"), QStringLiteral("1")},
                {QStringLiteral("FooterActivated"), QStringLiteral("0")},
                {QStringLiteral("FooterText"), QString()}}) &&
        scrivi(reg, QStringLiteral("\\SOFTWARE\\Tessivar\\OrviloTarvesi\\MRU"), {{QStringLiteral("MAIN"), QString()}}) &&
        scrivi(reg, QStringLiteral("\\SOFTWARE\\Tessivar"),
               {{QStringLiteral("CommonPath"), cartelle[QStringLiteral("common")]}});
    if (!ok)
        return 1;
    std::printf("Registro preparato in %s\n", qPrintable(registry::hiveFile(registry::Hive::LocalMachine)));
    return 0;
}
