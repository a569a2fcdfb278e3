/*
 * Copies a template folder's table files into a document folder: the three fixed tables under
 * their own names, and one chosen tree file renamed to INDICE. Each copy is skipped when the
 * target already exists or the source is absent.
 */
#include "CopiaModello.h"

#include <QDir>
#include <QFile>

namespace {

void CopiaTabella(const QDir& da, const QDir& a, const QString& sorgente, const QString& destinazione)
{
    const QString origine = da.filePath(sorgente + QStringLiteral(".DAT"));
    const QString bersaglio = a.filePath(destinazione + QStringLiteral(".DAT"));
    if (QFile::exists(bersaglio) || !QFile::exists(origine))
        return;
    QFile::copy(origine, bersaglio);
}

} // namespace

void CopiaModello(const QString& cartellaModello, const QString& cartellaDocumento, const QString& tipo,
                  bool schemaContratto, bool operePrivate)
{
    const QDir da(cartellaModello);
    const QDir a(cartellaDocumento);
    for (const char* nome : {"DATI", "QUADRO", "VARIABILI"})
        CopiaTabella(da, a, QString::fromLatin1(nome), QString::fromLatin1(nome));
    // Private works win over the contract flag. With operePrivate false, schemaContratto true and
    // tipo "CORPO", the source is "CONTRATTOCORPO".
    const QString albero = operePrivate     ? QStringLiteral("INDICESUPERBONUS")
                           : schemaContratto ? QStringLiteral("CONTRATTO") + tipo
                                             : QStringLiteral("INDICE") + tipo;
    CopiaTabella(da, a, albero, QStringLiteral("INDICE"));
}

QString TipoModello(int modo)
{
    switch (modo) {
    case 1:
    case 4: return QStringLiteral("MISURA");
    case 2:
    case 5: return QStringLiteral("CORPO");
    // Any other mode, 0 or 7 included, also gives CORPOMISURA.
    default: return QStringLiteral("CORPOMISURA");
    }
}
