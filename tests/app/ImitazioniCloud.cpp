/*
 * Adapts the three drive fakes held by NuvolaProva to the single Imitazione interface, so a test
 * can seed, read and break any service the same way. Each factory returns lambdas that capture the
 * fake by reference, so an Imitazione must not outlive the NuvolaProva it came from. Every
 * operation first resolves the named folder inside the product folder and adds the product folder
 * and the subfolder when either is missing, so even reading names or content creates the folder.
 * ImitazioneDi picks the factory by Servizio.
 */
#include "ImitazioniCloud.h"

#include "NuvolaProva.h"

#include <QUrl>

#include <algorithm>

namespace apptest {

namespace {

// Title of the top folder that holds every test folder on each service.
const QString kProdotto = QStringLiteral("Documenti Orvilo Tarvesi");

Imitazione google(fakes::GoogleDriveFake& gd)
{
    using File = fakes::GoogleDriveFake::File;
    // A file counts as inside a folder only when that folder id is among its parents and the file
    // is not trashed.
    const auto dentro = [](const File& f, const std::string& cartella) {
        return !f.trashed && std::find(f.parents.begin(), f.parents.end(), cartella) != f.parents.end();
    };
    // Finds the product folder by title, then a non-trashed folder child with the given title.
    // Each one that is missing is added, and the id of the added folder is returned.
    const auto cartellaId = [&gd, dentro](const QString& cartella) {
        std::string prodotto = gd.findId(kProdotto.toStdString());
        if (prodotto.empty())
            prodotto = gd.addFolder(kProdotto.toStdString());
        for (const File& f : gd.files())
            if (f.title == cartella.toStdString() && f.mimeType == fakes::GoogleDriveFake::kFolderType && dentro(f, prodotto))
                return f.id;
        return gd.addFolder(cartella.toStdString(), prodotto);
    };
    // Returns an empty id when the folder holds no document of that name; the folder itself is
    // still created.
    const auto fileId = [&gd, dentro, cartellaId](const QString& cartella, const QString& nome) {
        const std::string id = cartellaId(cartella);
        for (const File& f : gd.files())
            if (f.title == nome.toStdString() && dentro(f, id))
                return f.id;
        return std::string();
    };
    Imitazione i;
    i.aggiungi = [&gd, cartellaId](const QString& cartella, const QString& nome, const QByteArray& contenuto) {
        gd.addFile(nome.toStdString(), cartellaId(cartella), contenuto.toStdString());
    };
    i.contenuto = [&gd, fileId](const QString& cartella, const QString& nome) {
        const std::string id = fileId(cartella, nome);
        // A missing document reads as an empty QByteArray.
        return id.empty() ? QByteArray() : QByteArray::fromStdString(gd.file(id).content);
    };
    i.nomi = [&gd, dentro, cartellaId](const QString& cartella) {
        const std::string id = cartellaId(cartella);
        QStringList nomi;
        for (const File& f : gd.files())
            if (dentro(f, id))
                nomi << QString::fromStdString(f.title);
        // Sorting makes the result independent of the order in which the fake stores its files.
        nomi.sort();
        return nomi;
    };
    i.rifiutaCaricamento = [&gd, fileId](const QString& cartella, const QString& nome) {
        // Scripts a 500 for the next PUT to the upload path of that document's id. When the
        // document does not exist, fileId is empty and the path ends at the files collection.
        gd.failNext("PUT", "/upload/drive/v2/files/" + fileId(cartella, nome), 500);
    };
    i.segreti = [&gd] {
        QStringList segreti;
        for (const std::string& s : gd.issuedSecrets())
            segreti << QString::fromStdString(s);
        return segreti;
    };
    return i;
}

Imitazione onedrive(fakes::OneDriveFake& od)
{
    // Same resolution as the Google variant, but by parent id and child name, starting from the
    // "root" item.
    const auto cartellaId = [&od](const QString& cartella) {
        QString prodotto = od.idOf(QStringLiteral("root"), kProdotto);
        if (prodotto.isEmpty())
            prodotto = od.addFolder(QStringLiteral("root"), kProdotto);
        const QString id = od.idOf(prodotto, cartella);
        return id.isEmpty() ? od.addFolder(prodotto, cartella) : id;
    };
    Imitazione i;
    i.aggiungi = [&od, cartellaId](const QString& cartella, const QString& nome, const QByteArray& contenuto) {
        od.addFile(cartellaId(cartella), nome, contenuto);
    };
    i.contenuto = [&od, cartellaId](const QString& cartella, const QString& nome) {
        // The document is found by name in the resolved folder; what content returns for an empty
        // id is up to the fake.
        return od.content(od.idOf(cartellaId(cartella), nome));
    };
    i.nomi = [&od, cartellaId](const QString& cartella) { return od.childNames(cartellaId(cartella)); };
    i.rifiutaCaricamento = [&od, cartellaId](const QString& cartella, const QString& nome) {
        // The failure is queued on the fake server for the PUT path that uploads by name into the
        // folder. The name is percent-encoded so that it matches the request path.
        od.server.enqueue("PUT",
                          "/v1.0/drive/items/" + cartellaId(cartella).toStdString() + "/children/"
                              + QUrl::toPercentEncoding(nome).toStdString() + "/content",
                          fakes::ScriptedAnswer::text(500, R"({"error":{"code":"generalException","message":"no"}})"));
    };
    // The tokens the fake holds plus the code it accepts.
    i.segreti = [&od] { return QStringList{od.accessToken, od.refreshToken, od.validCode}; };
    return i;
}

Imitazione dropbox(fakes::DropBoxFake& db)
{
    // Dropbox is addressed by path. The product folder sits at the root as "/" plus the product
    // name, with the test folder below it, and both are added when missing before the path is
    // returned.
    const auto percorso = [&db](const QString& cartella) {
        const QString prodotto = u'/' + kProdotto;
        if (!db.exists(prodotto))
            db.addFolder(prodotto);
        if (!db.exists(prodotto + u'/' + cartella))
            db.addFolder(prodotto + u'/' + cartella);
        return prodotto + u'/' + cartella;
    };
    Imitazione i;
    i.aggiungi = [&db, percorso](const QString& cartella, const QString& nome, const QByteArray& contenuto) {
        db.addFile(percorso(cartella) + u'/' + nome, contenuto);
    };
    i.contenuto = [&db, percorso](const QString& cartella, const QString& nome) {
        return db.content(percorso(cartella) + u'/' + nome);
    };
    i.nomi = [&db, percorso](const QString& cartella) {
        const QString dentro = percorso(cartella) + u'/';
        QStringList nomi;
        // Keeps only direct children: the path must start with the folder prefix and the rest must
        // hold no further slash. With prefix "/P/A/", "/P/A/x" gives "x" and "/P/A/B/y" is
        // dropped.
        for (const QString& p : db.paths())
            if (p.startsWith(dentro) && !p.mid(dentro.size()).contains(u'/'))
                nomi << p.mid(dentro.size());
        nomi.sort();
        return nomi;
    };
    // The Dropbox fake has a single flag for the next upload, so folder and name are ignored and
    // whichever upload comes next gets the 500.
    i.rifiutaCaricamento = [&db](const QString&, const QString&) { db.failNextUpload = 500; };
    i.segreti = [&db] { return QStringList{db.accessToken, db.validCode}; };
    return i;
}

} // namespace

// A value outside the enum falls through the switch and returns an empty string.
QString NomeServizio(Servizio servizio)
{
    switch (servizio) {
    case GoogleDrive: return QStringLiteral("Google Drive");
    case OneDrive: return QStringLiteral("Microsoft One Drive");
    case Dropbox: return QStringLiteral("Dropbox");
    }
    return {};
}

// A value outside the enum yields an Imitazione whose functions are all empty, and calling any of
// them throws std::bad_function_call.
Imitazione ImitazioneDi(NuvolaProva& nuvola, Servizio servizio)
{
    switch (servizio) {
    case GoogleDrive: return google(nuvola.google);
    case OneDrive: return onedrive(nuvola.onedrive);
    case Dropbox: return dropbox(nuvola.dropbox);
    }
    return {};
}

} // namespace apptest
