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
    // Never freed: the library keeps the settings naming these servers.
    static NuvolaProva* nuvola = new NuvolaProva;
    return *nuvola;
}

NuvolaProva::NuvolaProva()
{
    if (libreriaGiaCaricata()) {
        errore = QStringLiteral("libNubelio.so was loaded before the imitations' settings were written");
        return;
    }
    std::string motivo;
    if (!google.start(&motivo)) {
        errore = QString::fromStdString(motivo);
        return;
    }
    const QString base = QString::fromStdString(google.baseUrl());
    const QString impostazioni =
        QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\nhttps://www.googleapis.com=%2\nhttps://accounts.google.com=%2\n"
                       "[GoogleDrive]\nClientId4=id-programma\nClientSecret4=segreto-programma\n")
            .arg(QString::fromStdString(google.server().caFile()), base);
    const QString file = m_home.filePath(QStringLiteral("nubelio-test.ini"));
    if (!testsupport::writeAll(file, impostazioni.toUtf8())) {
        errore = QStringLiteral("cannot write ") + file;
        return;
    }
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(file));
}

bool NuvolaProva::accediGoogle(QString* motivo)
{
    const QString config = configurazione();
    const secrets::SecretBox box(config + QStringLiteral("/tavrin/secrets.key"));
    QString sigillato;
    if (!box.seal(QString::fromStdString(google.issueAccessToken()), &sigillato, motivo))
        return false;
    const QString cartella = config + QStringLiteral("/tavrin/cloud");
    if (!QDir().mkpath(cartella)) {
        *motivo = QStringLiteral("cannot make ") + cartella;
        return false;
    }
    return secrets::writePrivateFile(cartella + QStringLiteral("/GDTOKENS.INI"),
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
