#include "NuvolaProva.h"

#include "secrets/PrivateFile.h"
#include "secrets/SecretBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>

#include <dlfcn.h>

namespace apptest {

namespace {

QString percorsoLibreria()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libNubelio.so"));
}

bool libreriaGiaCaricata()
{
    void* handle = dlopen(QFile::encodeName(percorsoLibreria()).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

NuvolaProva& NuvolaProva::istanza()
{
    // Kept to the end of the process: the library keeps the settings naming these servers.
    static NuvolaProva nuvola;
    return nuvola;
}

NuvolaProva::NuvolaProva()
{
    if (libreriaGiaCaricata()) {
        errore = QStringLiteral("libNubelio.so was loaded before the imitations' settings were written");
        return;
    }
    std::string motivo;
    if (!google.start(&motivo) || !onedrive.start(&motivo) || !dropbox.start(&motivo)) {
        errore = QString::fromStdString(motivo);
        return;
    }
    const QString ca = QString::fromStdString(google.server().caFile());
    const QString gd = QString::fromStdString(google.baseUrl());
    const QString od = QString::fromStdString(onedrive.server.baseUrl());
    const QString db = QString::fromStdString(dropbox.server.baseUrl());
    QString impostazioni = QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\n").arg(ca);
    for (const auto& [servizio, imitazione] : {std::pair{"https://www.googleapis.com", gd},
                                               {"https://accounts.google.com", gd},
                                               {"https://oauth2.googleapis.com", gd},
                                               {"https://api.onedrive.com", od},
                                               {"https://login.live.com/oauth20_token.srf", od + "/oauth20_token.srf"},
                                               {"https://api.dropboxapi.com", db},
                                               {"https://content.dropboxapi.com", db}})
        impostazioni += QLatin1String(servizio) + u'=' + imitazione + u'\n';
    for (const char* sezione : {"GoogleDrive", "OneDrive", "Dropbox"})
        impostazioni += QStringLiteral("[%1]\nClientId4=id-programma\nClientSecret4=segreto-programma\n").arg(QLatin1String(sezione));
    const QString file = m_home.filePath(QStringLiteral("nubelio-test.ini"));
    if (!testsupport::writeAll(file, impostazioni.toUtf8())) {
        errore = QStringLiteral("cannot write ") + file;
        return;
    }
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(file));
    QDir().mkpath(m_home.filePath(QStringLiteral("Documents")));
}

QByteArray NuvolaProva::registri() const
{
    QByteArray tutti;
    const QDir documenti(m_home.filePath(QStringLiteral("Documents")));
    for (const QString& nome : documenti.entryList(QDir::Files))
        tutti += testsupport::readAll(documenti.filePath(nome));
    return tutti;
}

bool NuvolaProva::accedi(int servizio, QString* motivo)
{
    const char* file = servizio == 1 ? "GDTOKENS.INI" : servizio == 2 ? "ODTOKENS.INI" : "DBTOKENS.INI";
    const QString token = servizio == 1 ? QString::fromStdString(google.issueAccessToken())
        : servizio == 2                 ? onedrive.accessToken
                                        : dropbox.accessToken;
    const QString config = configurazione();
    const secrets::SecretBox box(config + QStringLiteral("/tavrin/secrets.key"));
    QString sigillato;
    if (!box.seal(token, &sigillato, motivo))
        return false;
    const QString cartella = config + QStringLiteral("/tavrin/cloud");
    if (!QDir().mkpath(cartella)) {
        *motivo = QStringLiteral("cannot make ") + cartella;
        return false;
    }
    return secrets::writePrivateFile(cartella + u'/' + QLatin1String(file),
                                     QStringLiteral("[TOKENS]\r\nACCESS_TOKEN=%1\r\n").arg(sigillato).toUtf8(),
                                     secrets::Replace::Always, motivo);
}

UtenteNuvola::UtenteNuvola(const NuvolaProva& nuvola)
    : m_home("HOME", QFile::encodeName(nuvola.home()))
    , m_config("XDG_CONFIG_HOME", QFile::encodeName(nuvola.configurazione()))
{
}

RisposteLibreria::RisposteLibreria()
{
    connect(&m_timer, &QTimer::timeout, this, [this] { guarda(); });
    m_timer.start(10);
}

void RisposteLibreria::guarda()
{
    QWidget* finestra = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != m_ultima && (qobject_cast<QMessageBox*>(w) || w->objectName() == u"CloudForm"))
            finestra = w;
    if (!finestra)
        return;
    m_ultima = finestra;
    if (auto* box = qobject_cast<QMessageBox*>(finestra)) {
        messaggi.append(box->text());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        (ok ? ok : box->button(QMessageBox::Yes))->click();
        return;
    }
    auto* d = static_cast<QDialog*>(finestra);
    ++dialoghi;
    if (dialogo)
        dialogo(*d);
    if (d->isVisible())
        d->reject(); // a failed check must not leave the call waiting
}

} // namespace apptest
