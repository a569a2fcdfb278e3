/*
 * Turns parsed table sources into table files. CreaTabellaDaSorgente creates one table in a folder
 * and appends its rows. CostruisciDatiSistema first reads every JSON source below a folder and
 * builds them all in a scratch folder inside the destination. It then renames each file over the
 * old one, and a scope guard removes the scratch folder on every return.
 */
#include "CostruisciDati.h"
#include "Esito.h"

#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

bool ScriviValore(tables::Field& campo, const QVariant& valore)
{
    // A null value clears the field. BCD values arrive from ConvertiValore as whole hundredths, so
    // "1234.56" arrives here as 123456.
    if (valore.isNull())
        return campo.clear();
    if (campo.type() == tables::FieldType::BCD)
        return campo.setAmount(valore.toLongLong());
    return campo.setValue(valore);
}

} // namespace

bool CreaTabellaDaSorgente(const SorgenteTabella& sorgente, const QString& cartella, QString* messaggio)
{
    QString perche;
    if (!tables::createTable(cartella, sorgente.nome, sorgente.definizione, &perche))
        return Fallito(messaggio, QStringLiteral("%1: %2").arg(sorgente.nome, perche));
    if (sorgente.righe.isEmpty())
        return true;
    tables::Table tabella;
    tabella.setDatabaseName(cartella);
    tabella.setTableName(sorgente.nome);
    if (!tabella.open(&perche))
        return Fallito(messaggio, QStringLiteral("%1: %2").arg(sorgente.nome, perche));
    tabella.setExplicitAutoInc(true);
    for (int n = 0; n < sorgente.righe.size(); ++n) {
        // Once a field fails, the remaining fields are skipped and no post is tried. perche is
        // then still empty, so the table's last error is reported instead.
        bool ok = tabella.append();
        for (const auto& [indice, valore] : sorgente.righe.at(n))
            ok = ok && ScriviValore(tabella.field(indice), valore);
        if (!ok || !tabella.post(&perche)) {
            if (perche.isEmpty())
                perche = tabella.lastError();
            tabella.cancel();
            return Fallito(messaggio, QStringLiteral("%1, riga %2: %3").arg(sorgente.nome).arg(n + 1).arg(perche));
        }
    }
    tabella.close();
    return true;
}

bool CostruisciDatiSistema(const QString& sorgenti, const QString& destinazione, QStringList* fatte, QString* messaggio)
{
    const QDir radice(sorgenti);
    if (!radice.exists())
        return Fallito(messaggio, QStringLiteral("La cartella delle sorgenti \"%1\" non esiste.").arg(sorgenti));
    QStringList json;
    QDirIterator it(sorgenti, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        json << radice.relativeFilePath(it.next());
    // Sorted so that the build order does not depend on the order of the directory listing.
    json.sort();

    // Every source is read first, so that a fault stops the build before
    // anything is replaced.
    QList<std::pair<QString, SorgenteTabella>> tabelle;
    for (const QString& relativo : json) {
        SorgenteTabella sorgente;
        if (!LeggiSorgenteTabella(radice.filePath(relativo), sorgente, messaggio))
            return false;
        tabelle.append({QFileInfo(relativo).path(), sorgente});
    }

    if (!QDir().mkpath(destinazione))
        return Fallito(messaggio, QStringLiteral("Impossibile creare la cartella \"%1\".").arg(destinazione));
    // The scratch folder sits inside the destination, so each rename stays on one file system. The
    // process id keeps concurrent builds apart, and a leftover folder with the same name is
    // cleared first.
    const QString appoggio = QDir(destinazione).filePath(QStringLiteral(".costruzione-%1").arg(::getpid()));
    QDir(appoggio).removeRecursively();
    struct Pulizia {
        QString cartella;
        ~Pulizia() { QDir(cartella).removeRecursively(); }
    } pulizia{appoggio};

    for (const auto& [sottocartella, sorgente] : tabelle) {
        // A source at the top level has the path ".", which cleanPath folds into the scratch
        // folder itself.
        const QString fatta = QDir::cleanPath(appoggio + u'/' + sottocartella);
        if (!QDir().mkpath(fatta))
            return Fallito(messaggio, QStringLiteral("Impossibile creare la cartella \"%1\".").arg(fatta));
        if (!CreaTabellaDaSorgente(sorgente, fatta, messaggio))
            return false;
    }
    // Each table file takes the place of the old one in one step.
    QDirIterator file(appoggio, QDir::Files, QDirIterator::Subdirectories);
    while (file.hasNext()) {
        const QString da = file.next();
        const QString relativo = QDir(appoggio).relativeFilePath(da);
        const QString a = QDir(destinazione).filePath(relativo);
        QDir().mkpath(QFileInfo(a).path());
        // rename replaces an existing file of the same name in one step.
        if (::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0)
            return Fallito(messaggio, QStringLiteral("Impossibile scrivere \"%1\".").arg(a));
        if (fatte)
            *fatte << relativo;
    }
    if (fatte)
        fatte->sort();
    return true;
}
