#pragma once
// The document the cloud imitations serve in their "Lavori" folder: the file
// named after --documento when it can be read, else a few bytes standing in
// for one (listed and downloaded, but not a document the program can open).

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

struct DocumentoDiProva {
    QString nome = QStringLiteral("Capitolato di prova.QK5");
    QByteArray contenuto = "documento di prova";
};

inline DocumentoDiProva LeggiDocumentoDiProva(const QStringList& args)
{
    DocumentoDiProva documento;
    const qsizetype i = args.indexOf(QStringLiteral("--documento"));
    if (i < 0 || i + 1 >= args.size())
        return documento;
    QFile f(args.at(i + 1));
    if (f.open(QIODevice::ReadOnly)) {
        documento.contenuto = f.readAll();
        documento.nome = QFileInfo(f).fileName();
    }
    return documento;
}
