/*
 * Turns a MODALITAESECUZIONE-style list of ids joined by "; " into numbers and titles, and lets
 * the user change such a list stored in a row.
 */
#include "ElencoVoci.h"

#include "tables/Table.h"

#include <QLocale>
#include <QStringList>

QList<int> IdElenco(const QString& elenco)
{
    const QChar separatore = QLocale().decimalPoint().at(0);
    QList<int> ids;
    // Each piece keeps only digits, signs and the locale's decimal separator, and is cut at that
    // separator. With a comma locale, "12; 7,0" gives 12 and 7. Pieces that are not numbers, and
    // ids of zero or less, are dropped.
    for (const QString& pezzo : elenco.split(QStringLiteral("; "))) {
        QString numero;
        for (const QChar c : pezzo)
            if (c.isDigit() || c == u'-' || c == u'+' || c == separatore)
                numero += c;
        numero = numero.section(separatore, 0, 0);
        bool ok = false;
        const int id = numero.toInt(&ok);
        if (ok && id > 0)
            ids << id;
    }
    return ids;
}

QString TitoliElenco(tables::Table& archivio, const QString& elenco)
{
    if (!archivio.isOpen())
        return QString();
    // Ids not found in the archive are skipped. Every title found becomes "- TITLE" followed by CR
    // LF, and the cursor then goes back to where it was.
    const tables::Bookmark segno = archivio.bookmark();
    QString titoli;
    for (int id : IdElenco(elenco))
        if (archivio.locate({QStringLiteral("IDUNICO")}, {id}))
            titoli += QStringLiteral("- ") + archivio.fieldByName(QStringLiteral("TITOLO")).asString()
                      + QStringLiteral("\r\n");
    archivio.gotoBookmark(segno);
    return titoli;
}

bool ScegliElenco(tables::Table& riga, const QString& campo, const QString& archivio)
{
    if (!riga.isOpen() || riga.isEmpty())
        return false;
    const QString prima = riga.fieldByName(campo).asString();
    QString elenco = prima;
    SelezionaComponenti(archivio, elenco);
    // An unchanged list writes nothing and returns false. A post that fails is cancelled and also
    // returns false.
    if (elenco == prima)
        return false;
    riga.edit();
    riga.fieldByName(campo).setString(elenco);
    if (riga.post())
        return true;
    riga.cancel();
    return false;
}
