#pragma once
// One view of the three drives' imitations for the program's tests: put a
// document into a folder of the product folder, read what a folder holds,
// refuse the next upload of a document.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace apptest {

class NuvolaProva;

enum Servizio { GoogleDrive = 1, OneDrive = 2, Dropbox = 3 };

// The service's name on the backstage items and in the library's texts.
QString NomeServizio(Servizio servizio);

struct Imitazione {
    // Folders are named under "Documenti Orvilo Tarvesi", made when missing.
    std::function<void(const QString& cartella, const QString& nome, const QByteArray& contenuto)> aggiungi;
    std::function<QByteArray(const QString& cartella, const QString& nome)> contenuto;
    // The names of the folder's documents, sorted.
    std::function<QStringList(const QString& cartella)> nomi;
    // The next upload of that document is answered 500.
    std::function<void(const QString& cartella, const QString& nome)> rifiutaCaricamento;
    // Every token and code the imitation handed out.
    std::function<QStringList()> segreti;
};

Imitazione ImitazioneDi(NuvolaProva& nuvola, Servizio servizio);

} // namespace apptest
