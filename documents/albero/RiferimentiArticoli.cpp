/*
 * Collects the "$Articolo(" references from article plain texts and checks them against the titles
 * in a document's INDICE table. VerificaRiferimenti reads every row once, gathering each text's
 * references and each upper-cased title, and closes the table before it writes anything. It then
 * writes the report header followed by every reference that matches neither a title nor an archive
 * chapter.
 */
#include "RiferimentiArticoli.h"

#include "RoutineTesto.h"
#include "Settaggi.h"
#include "richtext/Rtf.h"
#include "tables/Table.h"

#include <QDir>
#include <QFile>
#include <QSet>

QStringList RiferimentiArticolo(const QString& testo)
{
    static const QString inizio = QStringLiteral("$Articolo(");
    QStringList riferimenti;
    // The next search resumes just after the marker, not after the ")". So
    // "$Articolo($Articolo(X)" yields "$Articolo(X" first and then "X".
    for (int da = testo.indexOf(inizio); da >= 0; da = testo.indexOf(inizio, da + inizio.size())) {
        const int primo = da + inizio.size();
        const int fine = testo.indexOf(QLatin1Char(')'), primo);
        riferimenti << (fine < 0 ? QString() : testo.mid(primo, fine - primo));
    }
    return riferimenti;
}

QString FileCapitoliEliminati() { return QDir(Settaggi::TempPath).filePath(QStringLiteral("CAPITOLIELIMINATI.TXT")); }

bool VerificaRiferimenti(const QString& cartella, QString* errore)
{
    tables::Table indice;
    indice.setDatabaseName(cartella);
    indice.setTableName(QStringLiteral("INDICE"));
    indice.setIndexName(QStringLiteral("CodIndex"));
    // If opening on CodIndex fails, the table is opened without an index; errore then holds the
    // message from the second attempt.
    if (!indice.open(errore)) {
        indice.setIndexName(QString());
        if (!indice.open(errore))
            return false;
    }
    QStringList riferimenti;
    QSet<QString> titoli;
    for (indice.first(); !indice.eof(); indice.next()) {
        riferimenti << RiferimentiArticolo(TestoSemplice(indice.fieldByName(QStringLiteral("TESTO")).asBytes()));
        titoli.insert(indice.fieldByName(QStringLiteral("TITOLO")).asString().toUpper());
    }
    indice.close();

    QFile file(FileCapitoliEliminati());
    // The report is truncated on every call. Its header is written even when no reference goes
    // missing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (errore)
            *errore = file.errorString();
        return false;
    }
    const QByteArray righe = QStringLiteral(" IL DOCUMENTO COMPRENDE RIFERIMENTI A CAPITOLI NON ESISTENTI\r\n"
                                            "\r\n"
                                            " ------------------------------\r\n"
                                            "       CAPITOLI ELIMINATI\r\n"
                                            " ------------------------------\r\n")
                                 .toUtf8();
    file.write(righe);
    static const QStringList archivi = {QStringLiteral("QUALITA' DEI MATERIALI"),
                                        QStringLiteral("MODALITA' DI ESECUZIONE DI OGNI CATEGORIA DI LAVORO"),
                                        QStringLiteral("NORME PER LA MISURAZIONE E VALUTAZIONE DEI LAVORI")};
    bool trovati = false;
    for (const QString& r : riferimenti) {
        // Archive chapters are compared with exact case, while titles are compared
        // case-insensitively through toUpper. A missing reference that repeats is written once for
        // each occurrence.
        if (archivi.contains(r) || titoli.contains(r.toUpper()))
            continue;
        file.write((r + QStringLiteral("\r\n")).toUtf8());
        trovati = true;
    }
    file.close();
    return trovati;
}
