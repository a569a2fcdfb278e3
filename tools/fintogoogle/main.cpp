// fintogoogle: the Google Drive imitation of the tests on 127.0.0.1, with a
// product folder to browse, for trying the program's cloud commands by hand.
//
//   build/bin/fintogoogle [--documento file.qk5] [--accedi] [--nega] [--prova-apertura]
//                         [--rifiuta-caricamento] [--copie cartella]
//
// It writes a test settings file for the cloud library and prints the
// variable to export before starting the program (./run.sh). --accedi stores
// a working token for the user (no login); otherwise the login page of the
// imitation consents (or, with --nega, refuses) when a browser opens it.
// --rifiuta-caricamento answers the first upload of a document's content
// with 500. --copie writes every second the documents the imitation stores
// (not those in the trash) under cartella, by their folders' titles.
// --prova-apertura calls the library's OpenFromCloud itself and prints the result.

#include "CloudGDrive.h"
#include "GoogleDriveFake.h"
#include "../ImitazioniCloud.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    fakes::GoogleDriveFake fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fintogoogle: %s\n", error.c_str());
        return 1;
    }
    fake.setConsent(!args.contains(QStringLiteral("--nega")));
    const std::string product = fake.addFolder("Documenti Orvilo Tarvesi");
    const std::string lavori = fake.addFolder("Lavori", product);
    fake.addFolder("Archivio", product);
    const DocumentoDiProva documento = LeggiDocumentoDiProva(args);
    fake.addFile(documento.nome.toStdString(), lavori, documento.contenuto.toStdString());
    fake.addFile("Relazione.QK5", product, std::string(123456, 'r'));
    fake.addFile("Foto.jpg", product, "non elencata");

    const QString base = QString::fromStdString(fake.baseUrl());
    const QString settings = ScriviImpostazioni(
        "fintogoogle",
        QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\nhttps://www.googleapis.com=%2\nhttps://accounts.google.com=%2\n"
                       "https://oauth2.googleapis.com=%2\n"
                       "[GoogleDrive]\nClientId4=fintogoogle-4\nClientSecret4=fintogoogle\n")
            .arg(QString::fromStdString(fake.server().caFile()), base));
    if (settings.isEmpty())
        return 1;

    if (args.contains(QStringLiteral("--accedi"))) {
        TAdvGDrive client;
        const QString access = QString::fromStdString(fake.issueAccessToken());
        SalvaToken(client, QStringLiteral("GDTOKENS.INI"), access, QString::fromStdString(fake.lastRefreshToken()));
    }
    if (args.contains(QStringLiteral("--rifiuta-caricamento")))
        fake.failNext("PUT", "/upload/drive/v2/files/", 500);
    CopieOgniSecondo(&app, Argomento(args, QStringLiteral("--copie")), [&fake] {
        const std::vector<fakes::GoogleDriveFake::File> files = fake.files();
        const auto titolo = [&files](const std::string& id) {
            for (const auto& f : files)
                if (f.id == id)
                    return QString::fromStdString(f.title);
            return QString();
        };
        QList<QPair<QString, QByteArray>> documenti;
        for (const auto& f : files) {
            if (f.trashed || f.mimeType == fakes::GoogleDriveFake::kFolderType)
                continue;
            QString percorso = QString::fromStdString(f.title);
            for (std::string padre = f.parents.empty() ? std::string() : f.parents.front();
                 !padre.empty() && padre != fakes::GoogleDriveFake::kRootId;) {
                percorso.prepend(titolo(padre) + u'/');
                const auto it = std::find_if(files.begin(), files.end(), [&padre](const auto& g) { return g.id == padre; });
                padre = it == files.end() || it->parents.empty() ? std::string() : it->parents.front();
            }
            documenti.append({percorso, QByteArray::fromStdString(f.content)});
        }
        return documenti;
    });
    std::printf("Google Drive imitation on %s\nexport NUBELIO_TEST_SETTINGS=%s\n", fake.baseUrl().c_str(),
                qPrintable(settings));
    std::fflush(stdout);

    if (args.contains(QStringLiteral("--prova-apertura")))
        return ProvaApertura("fintogoogle", 1);
    return app.exec();
}
