#pragma once
// What the two cloud imitation tools share: the document they serve in the
// "Lavori" folder, their arguments, the test settings file that sends the
// cloud library to the imitations, the tokens stored for --accedi and the
// library's OpenFromCloud called for --prova-apertura.

#include "CloudBase.h"
#include "CloudSettings.h"
#include "exports/Nubelio.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <dlfcn.h>
#include <functional>

// The document served in "Lavori": the file named after --documento when it
// can be read, else a few bytes standing in for one (listed and downloaded,
// but not a document the program can open).
struct DocumentoDiProva {
    QString nome = QStringLiteral("Capitolato di prova.QK5");
    QByteArray contenuto = "documento di prova";
};

// The value after `nome` on the command line, else `predefinito`.
inline QString Argomento(const QStringList& args, const QString& nome, const QString& predefinito = {})
{
    const qsizetype i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : predefinito;
}

inline DocumentoDiProva LeggiDocumentoDiProva(const QStringList& args)
{
    DocumentoDiProva documento;
    QFile f(Argomento(args, QStringLiteral("--documento")));
    if (!f.fileName().isEmpty() && f.open(QIODevice::ReadOnly)) {
        documento.contenuto = f.readAll();
        documento.nome = QFileInfo(f).fileName();
    }
    return documento;
}

// The tool's own folder under the temporary folder.
inline QString CartellaStrumento(const char* strumento)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + u'/' + QString::fromLatin1(strumento);
    QDir().mkpath(folder);
    return folder;
}

// Writes the library's test settings into the tool's folder and names them
// for this process; the path, or empty (with a message) when it cannot be written.
inline QString ScriviImpostazioni(const char* strumento, const QString& testo)
{
    const QString settings = CartellaStrumento(strumento) + QStringLiteral("/nubelio-test.ini");
    QFile out(settings);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(testo.toUtf8()) < 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", strumento, qPrintable(settings));
        return {};
    }
    out.close();
    qputenv("NUBELIO_TEST_SETTINGS", QFile::encodeName(settings));
    CloudSettings::reload();
    return settings;
}

// Every second, the imitation's stored documents (relative path, bytes) as
// files under `cartella`, so that what a save stored can be read back; the
// copies of documents no longer stored are taken away.
inline void CopieOgniSecondo(QObject* padre, const QString& cartella,
                             std::function<QList<QPair<QString, QByteArray>>()> documenti)
{
    if (cartella.isEmpty())
        return;
    auto* timer = new QTimer(padre);
    QObject::connect(timer, &QTimer::timeout, padre, [cartella, documenti] {
        QDir(cartella).removeRecursively();
        for (const auto& [percorso, contenuto] : documenti()) {
            const QString file = cartella + u'/' + percorso;
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(contenuto);
        }
    });
    timer->start(1000);
}

// Stores working tokens in the token file the library's dialog reads.
inline void SalvaToken(TCloudBase& client, const QString& file, const QString& access, const QString& refresh = {})
{
    client.SetPersistTokens(TokenUtente(file));
    client.FToken_Access = access;
    client.FToken_Refresh = refresh;
    client.SaveTokens();
}

// Calls the library's OpenFromCloud for the service, as the program does,
// and prints what it gave back; the process's exit code.
inline int ProvaApertura(const char* strumento, int servizio)
{
    const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libNubelio.so");
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    auto apri = handle ? reinterpret_cast<OpenFromCloudFunc>(dlsym(handle, "OpenFromCloud")) : nullptr;
    if (!apri) {
        std::fprintf(stderr, "%s: %s\n", strumento, dlerror());
        return 1;
    }
    const QByteArray temp = QFile::encodeName(CartellaStrumento(strumento));
    const char* cartella = "NONE";
    const char* risultato = apri(4, servizio, temp.constData(), temp.constData(), &cartella);
    std::printf("result: %s\nfolder: %s\n", risultato, cartella);
    return 0;
}
