#include "TrasferimentiCloud.h"

#include "CloudBase.h"
#include "CloudSettings.h"
#include "exports/Nubelio.h"
#include "RecordingHttpsServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <limits>

namespace benchcloud {

double secondi(const std::function<void()>& lavoro, int volte)
{
    double migliore = std::numeric_limits<double>::max();
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer timer;
        timer.start();
        lavoro();
        migliore = std::min(migliore, timer.nsecsElapsed() / 1e9);
    }
    return migliore;
}

bool uguale(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

QStringList argomentiCurl(const fakes::RecordingHttpsServer& server, const QString& token)
{
    return {QStringLiteral("--cacert"), QString::fromStdString(server.caFile()), QStringLiteral("-H"),
            QStringLiteral("Authorization: Bearer ") + token};
}

QByteArray generati(qsizetype dimensione)
{
    QByteArray bytes(dimensione, Qt::Uninitialized);
    for (qsizetype i = 0; i < dimensione; ++i)
        bytes[i] = fakes::ScriptedAnswer::generatedByte(std::size_t(i));
    return bytes;
}

Ambiente::Ambiente()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
}

bool Ambiente::impostazioni(const fakes::RecordingHttpsServer& server, const QStringList& indirizzi,
                            const QString& altro)
{
    QString testo = QStringLiteral("[Test]\nCaFile=%1\n[Addresses]\n").arg(QString::fromStdString(server.caFile()));
    for (const QString& indirizzo : indirizzi)
        testo += indirizzo + u'=' + QString::fromStdString(server.baseUrl()) + u'\n';
    testo += altro;
    const QString file = m_home.filePath(QStringLiteral("test.ini"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(testo.toUtf8()) < 0)
        return false;
    out.close();
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(file));
    CloudSettings::reload();
    return true;
}

bool AttraversaLibreria(int servizio, const QString& temp, const QString& documento, const QString& daSalvare,
                        int volte, AttraversoLibreria* esito)
{
    const QString percorso = QCoreApplication::applicationDirPath() + QStringLiteral("/libNubelio.so");
    void* handle = dlopen(QFile::encodeName(percorso).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    auto apri = handle ? reinterpret_cast<OpenFromCloudFunc>(dlsym(handle, "OpenFromCloud")) : nullptr;
    auto salva = handle ? reinterpret_cast<SaveToCloudFunc>(dlsym(handle, "SaveToCloud")) : nullptr;
    if (!apri || !salva || !QDir().mkpath(temp))
        return false;
    const QByteArray tempPath = QFile::encodeName(temp);
    {
        SceltaDocumento scelta(documento);
        esito->apertura = secondi([&] {
            QFile::remove(QDir(temp).filePath(documento));
            const char* cartella = "NONE";
            esito->aperto = QString::fromUtf8(apri(4, servizio, tempPath.constData(), tempPath.constData(), &cartella));
        }, volte);
    }
    const QString file = daSalvare.isEmpty() ? esito->aperto : daSalvare;
    const QByteArray fileName = QFile::encodeName(file);
    esito->salvato = !file.isEmpty();
    esito->salvataggio = secondi([&] {
        const char* cartella = "\\Documenti Orvilo Tarvesi";
        esito->salvato = QString::fromUtf8(salva(4, fileName.constData(), servizio, "", "", &cartella, 0, 6)) == file
            && esito->salvato;
    }, volte);
    return true;
}

bool SalvaToken(TCloudBase& client, const QString& fileName, const QString& token)
{
    client.SetPersistTokens(TokenUtente(fileName));
    client.FToken_Access = token;
    return client.SaveTokens();
}

SceltaDocumento::SceltaDocumento(const QString& nome)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this, nome] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Once per dialog: the transfer keeps the window alive, and this
            // timer with it.
            if (w->objectName() != u"CloudForm" || !w->isVisible() || w == m_scelto)
                continue;
            m_scelto = w;
            auto* griglia = w->findChild<QTableWidget*>(QStringLiteral("cxGridSTRUTTURA"));
            for (int r = 0; r < griglia->rowCount(); ++r)
                if (griglia->item(r, 1)->text() == nome)
                    griglia->setCurrentCell(r, 1);
            w->findChild<QPushButton*>(QStringLiteral("cxButtonAPRI"))->click();
        }
    });
    m_timer.start(5);
}

void confronta(const char* cosa, double nostro, bool nostroOk, const bench::Curl& loro, bool loroOk, double obiettivo)
{
    QString nome = QString::fromUtf8(cosa);
    if (nome.endsWith(u':'))
        nome.chop(1); // the printed line puts its own after it
    obiettivi().verifica(nome + QStringLiteral(" (ours)"), nostroOk);
    obiettivi().verifica(nome + QStringLiteral(" (curl)"), loroOk);
    obiettivi().rapporto(nome, nostro * 1000, QStringLiteral("curl's transfer by its own clock"), loro.trasferimento(),
                         obiettivo);
    std::printf("  curl as a whole process (start-up and exit included): %.0f ms, ratio %.2f\n", loro.processo(),
                loro.processo() > 0 ? nostro * 1000 / loro.processo() : 0.0);
}

bench::Obiettivi& obiettivi()
{
    static bench::Obiettivi o;
    return o;
}

} // namespace benchcloud
