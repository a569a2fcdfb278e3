#include "CloudDocumento.h"

#include "ComandiDocumento.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "PraticaForm.h"
#include "Settaggi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace CloudDocumento {

namespace {

using OpenFromCloudFunc = const char* (*)(int, int, const char*, const char*, const char**);
using SaveToCloudFunc = const char* (*)(int, const char*, int, const char*, const char*, const char**, int, int);

constexpr int kProdotto = 4;
constexpr int kTipoDocumento = 6;

QString& percorsoImpostato()
{
    static QString percorso;
    return percorso;
}

void* HandleCloudApri = nullptr;
void* HandleCloudSalva = nullptr;

// The export of the library, loading it into the handle while it is null.
void* funzione(void*& handle, const char* nome)
{
    if (!handle) {
        // Absolute path only; the library stays mapped because Qt keeps pointers into it.
        handle = dlopen(QFile::encodeName(PercorsoLibreria()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    if (!handle) {
        MessaggioErrore(QStringLiteral("La DLL Nubelio non è stata caricata"));
        return nullptr;
    }
    void* f = dlsym(handle, nome);
    if (!f)
        MessaggioErrore(QStringLiteral("Funzione \"") + QLatin1String(nome) + QStringLiteral("\" non trovata"));
    return f;
}

} // namespace

QString PercorsoLibreria()
{
    if (!percorsoImpostato().isEmpty())
        return percorsoImpostato();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libNubelio.so"));
}

void ImpostaPercorsoLibreria(const QString& percorso)
{
    percorsoImpostato() = percorso;
}

QString ApriDaCloud(int prodotto, int servizio, const QString& cartellaSistema, const QString& cartellaTemp,
                    QString& cartellaCloud)
{
    auto apri = reinterpret_cast<OpenFromCloudFunc>(funzione(HandleCloudApri, "OpenFromCloud"));
    if (!apri)
        return {};
    const QByteArray sistema = cartellaSistema.toUtf8();
    const QByteArray temp = cartellaTemp.toUtf8();
    const QByteArray cartella = cartellaCloud.toUtf8();
    const char* uscita = cartella.constData();
    const char* risultato = apri(prodotto, servizio, sistema.constData(), temp.constData(), &uscita);
    // The library's texts last until its next call: copied at once.
    cartellaCloud = QString::fromUtf8(uscita ? uscita : "");
    return QString::fromUtf8(risultato ? risultato : "");
}

QString SalvaSuCloud(int prodotto, const QString& fileDocumento, int servizio, const QString& cartellaSistema,
                     const QString& cartellaTemp, QString& cartellaCloud, bool salvaConNome, int tipoDocumento)
{
    auto salva = reinterpret_cast<SaveToCloudFunc>(funzione(HandleCloudSalva, "SaveToCloud"));
    if (!salva)
        return {};
    const QByteArray file = fileDocumento.toUtf8();
    const QByteArray sistema = cartellaSistema.toUtf8();
    const QByteArray temp = cartellaTemp.toUtf8();
    const QByteArray cartella = cartellaCloud.toUtf8();
    const char* uscita = cartella.constData();
    const char* risultato = salva(prodotto, file.constData(), servizio, sistema.constData(), temp.constData(), &uscita,
                                  salvaConNome ? 1 : 0, tipoDocumento);
    cartellaCloud = QString::fromUtf8(uscita ? uscita : "");
    return QString::fromUtf8(risultato ? risultato : "");
}

void RilasciaCloud()
{
    for (void** handle : {&HandleCloudApri, &HandleCloudSalva}) {
        if (*handle)
            dlclose(*handle);
        *handle = nullptr;
    }
}

bool ActionAPRICLOUDExecute(FinestraDocumenti& principale, int servizio)
{
    CursoreAttesa attesa;
    principale.CartellaCloudAperta() = QStringLiteral("NONE");
    const QString percorso =
        ApriDaCloud(kProdotto, servizio, Settaggi::SystemPath, Settaggi::TempPath, principale.CartellaCloudAperta());
    principale.ServizioCloudAperto() = QString::number(servizio);
    // The copy is opened, then deleted: only a file of the temporary folder itself.
    if (percorso.isEmpty() || !QFileInfo(percorso).isFile()
        || QFileInfo(percorso).absolutePath() != QDir(Settaggi::TempPath).absolutePath())
        return false;
    principale.FileDialogoApertura = percorso;
    return ApriDocumento(principale, Mittente::ApriCloud);
}

bool ActionSALVACLOUDExecute(FinestraDocumenti& principale, TPraticaForm* pratica, int servizio, bool salvaConNome)
{
    if (!pratica)
        pratica = PraticaAttiva(principale);
    if (!pratica)
        return false;
    int scelto = servizio != 0 ? servizio : pratica->ServizioCloud;
    if (servizio == 0 && scelto == 0) {
        // The last upload failed: the user chooses again where the document goes.
        scelto = pratica->ServizioCloudNonSalvato;
        salvaConNome = true;
        if (scelto < 1 || scelto > 3)
            return SalvaDocumento(principale, AzioneSalvataggio::SalvaConNome, pratica);
    }
    if (scelto < 1 || scelto > 3)
        return false;
    CursoreAttesa attesa;
    const QString filePrecedente = pratica->FileDocumento();
    if (!SalvaDocumento(principale, AzioneSalvataggio::SalvaCloud, pratica))
        return false;
    QString cartella = pratica->CartellaCloud;
    pratica->ServizioCloud = scelto;
    const QString risultato = SalvaSuCloud(kProdotto, pratica->FileDocumento(), scelto, Settaggi::SystemPath,
                                           Settaggi::TempPath, cartella, salvaConNome, kTipoDocumento);
    if (risultato.isEmpty() || !QFileInfo(risultato).isFile()) {
        // Nothing reached the drive: the document keeps its name and its changes.
        pratica->ServizioCloud = 0;
        pratica->ServizioCloudNonSalvato = scelto;
        pratica->ImpostaFileDocumento(filePrecedente);
        pratica->ImpostaModificato(true);
        principale.SalvataggioRiuscito() = false;
        return false;
    }
    pratica->CartellaCloud = cartella;
    pratica->ServizioCloudNonSalvato = 0;
    pratica->ImpostaFileDocumento(risultato);
    ImpostaTitoloPratica(principale, *pratica, TitoloDocumento(risultato));
    pratica->DaWeb = false;
    pratica->DaCloud = true;
    principale.SalvataggioRiuscito() = true;
    return true;
}

} // namespace CloudDocumento
