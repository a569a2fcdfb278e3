// finticloud: the Dropbox and OneDrive imitations of the tests on 127.0.0.1,
// each with a product folder to browse, for trying the program's cloud
// commands by hand.
//
//   build/bin/finticloud [--documento file.qk5] [--accedi] [--nega] [--porta N] [--prova-apertura 2|3]
//                        [--scaduto] [--rifiuta-caricamento] [--copie cartella]
//
// It writes a test settings file for the cloud library and prints the
// variable to export before starting the program (./run.sh). Each service's
// login page (plain http on 127.0.0.1) offers "Allow" and "Cancel"; --nega
// makes it refuse at once. --accedi stores working tokens for the user (no
// login); with --scaduto the stored Dropbox access token has expired, and
// only its refresh token brings a new one. --rifiuta-caricamento answers
// the first upload to each service with 500. --copie writes every second
// what each imitation stores under cartella/dropbox and cartella/onedrive.
// --porta sets the Dropbox callback port (default 8888).
// --prova-apertura calls the library's OpenFromCloud itself for service 2
// (OneDrive) or 3 (Dropbox) and prints the result.

#include "CloudCustomSkyDrive.h"
#include "CloudDropBox.h"
#include "DropBoxFake.h"
#include "OneDriveFake.h"
#include "../ImitazioniCloud.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    fakes::DropBoxFake dropbox;
    fakes::OneDriveFake onedrive;
    const bool nega = args.contains(QStringLiteral("--nega"));
    dropbox.consent = nega ? fakes::DropBoxFake::Consent::Deny : fakes::DropBoxFake::Consent::Page;
    onedrive.consent = nega ? fakes::OneDriveFake::Consent::Deny : fakes::OneDriveFake::Consent::Page;
    std::string error;
    if (!dropbox.start(&error) || !onedrive.start(&error)) {
        std::fprintf(stderr, "finticloud: %s\n", error.c_str());
        return 1;
    }
    const QString prodotto = QStringLiteral("/Documenti Orvilo Tarvesi");
    dropbox.addFolder(prodotto + QStringLiteral("/Lavori"));
    dropbox.addFolder(prodotto + QStringLiteral("/Archivio"));
    const DocumentoDiProva documento = LeggiDocumentoDiProva(args);
    dropbox.addFile(prodotto + QStringLiteral("/Lavori/") + documento.nome, documento.contenuto);
    dropbox.addFile(prodotto + QStringLiteral("/Relazione.QK5"), QByteArray(123456, 'r'));
    dropbox.addFile(prodotto + QStringLiteral("/Foto.jpg"), "non elencata");
    const QString cartellaOd = onedrive.addFolder(QStringLiteral("root"), prodotto.mid(1));
    onedrive.addFile(onedrive.addFolder(cartellaOd, QStringLiteral("Lavori")), documento.nome, documento.contenuto);
    onedrive.addFile(cartellaOd, QStringLiteral("Relazione.QK5"), QByteArray(123456, 'r'));

    const QString db = QString::fromStdString(dropbox.server.baseUrl());
    const QString od = QString::fromStdString(onedrive.server.baseUrl());
    const QString settings = ScriviImpostazioni(
        "finticloud",
        QStringLiteral("[Test]\nCaFile=%1\nAllowLoopbackHttp=true\n[Addresses]\n"
                       "https://api.dropboxapi.com=%2\nhttps://content.dropboxapi.com=%2\nhttps://www.dropbox.com=%3\n"
                       "https://api.onedrive.com=%4\nhttps://login.live.com/oauth20_token.srf=%4/oauth20_token.srf\n"
                       "https://login.live.com/oauth20_authorize.srf=%5/oauth20_authorize.srf\n"
                       "https://login.live.com/oauth20_desktop.srf=%5/oauth20_desktop.srf\n"
                       "https://login.live.com/oauth20_logout.srf=%5/oauth20_logout.srf\n"
                       "[Dropbox]\nCallbackPort=%6\nClientId4=finticloud4dbx\nClientSecret4=finticloud\n"
                       "[OneDrive]\nClientId4=00000000F1C7C10D\nClientSecret4=finticloud\n")
            .arg(QString::fromStdString(dropbox.server.caFile()), db, dropbox.webBase(), od, onedrive.loginBase(),
                 Argomento(args, QStringLiteral("--porta"), QStringLiteral("8888"))));
    if (settings.isEmpty())
        return 1;

    if (args.contains(QStringLiteral("--accedi"))) {
        TAdvDropBox clientDb;
        SalvaToken(clientDb, QStringLiteral("DBTOKENS.INI"), dropbox.accessToken, dropbox.refreshToken);
        TAdvOneDrive clientOd;
        SalvaToken(clientOd, QStringLiteral("ODTOKENS.INI"), onedrive.accessToken, onedrive.refreshToken);
    }
    if (args.contains(QStringLiteral("--scaduto")))
        dropbox.expireAccessToken();
    if (args.contains(QStringLiteral("--rifiuta-caricamento"))) {
        dropbox.failNextUpload = 500;
        onedrive.failNextUpload = 500;
        onedrive.failNextFragment = 500;
    }
    // Said once the program has had the Dropbox tokens revoked ("Disconnetti").
    auto* revoca = new QTimer(&app);
    QObject::connect(revoca, &QTimer::timeout, &app, [&dropbox, revoca] {
        if (dropbox.revoked()) {
            std::printf("Dropbox: the tokens were revoked\n");
            std::fflush(stdout);
            revoca->stop();
        }
    });
    revoca->start(1000);
    const QString copie = Argomento(args, QStringLiteral("--copie"));
    CopieOgniSecondo(&app, copie.isEmpty() ? QString() : copie + QStringLiteral("/dropbox"), [&dropbox] {
        QList<QPair<QString, QByteArray>> documenti;
        for (const QString& percorso : dropbox.paths())
            if (!dropbox.content(percorso).isEmpty())
                documenti.append({percorso.mid(1), dropbox.content(percorso)});
        return documenti;
    });
    CopieOgniSecondo(&app, copie.isEmpty() ? QString() : copie + QStringLiteral("/onedrive"), [&onedrive] {
        QList<QPair<QString, QByteArray>> documenti;
        const std::function<void(const QString&, const QString&)> cartella = [&](const QString& id, const QString& percorso) {
            for (const QString& nome : onedrive.childNames(id)) {
                const QString figlio = onedrive.idOf(id, nome);
                const QByteArray contenuto = onedrive.content(figlio);
                if (!contenuto.isEmpty())
                    documenti.append({percorso + nome, contenuto});
                cartella(figlio, percorso + nome + u'/');
            }
        };
        cartella(QStringLiteral("root"), QString());
        return documenti;
    });
    std::printf("Dropbox imitation on %s (login pages %s)\nOneDrive imitation on %s (login pages %s)\n"
                "export NUBELIO_TEST_SETTINGS=%s\n",
                qPrintable(db), qPrintable(dropbox.webBase()), qPrintable(od), qPrintable(onedrive.loginBase()),
                qPrintable(settings));
    std::fflush(stdout);

    const int servizio = Argomento(args, QStringLiteral("--prova-apertura"), QStringLiteral("0")).toInt();
    if (servizio != 0)
        return ProvaApertura("finticloud", servizio);
    return app.exec();
}
