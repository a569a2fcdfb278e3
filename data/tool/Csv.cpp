/*
 * Splits CSV in one pass over the characters. inVirgolette marks text inside quotes, and citata
 * marks a closed quoted cell, after which only a comma or a line end may come. linea counts every
 * line break, including those inside quotes, for the messages.
 */
#include "Csv.h"

bool LeggiCsv(const QString& testo, QList<QStringList>& righe, QString* errore)
{
    righe.clear();
    QStringList riga;
    QString cella;
    bool inVirgolette = false;
    bool citata = false; // the cell was quoted and its closing quote seen
    int linea = 1;
    int lineaCella = 1;

    auto chiudiCella = [&] {
        riga << cella;
        cella.clear();
        citata = false;
    };
    auto chiudiRiga = [&] {
        chiudiCella();
        // A row of one empty cell is a blank line and is dropped.
        if (!(riga.size() == 1 && riga.first().isEmpty()))
            righe << riga;
        riga.clear();
    };

    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (inVirgolette) {
            if (c == u'"') {
                if (i + 1 < testo.size() && testo.at(i + 1) == u'"') {
                    cella += u'"';
                    ++i;
                } else {
                    inVirgolette = false;
                    citata = true;
                }
            } else {
                if (c == u'\n')
                    ++linea;
                cella += c;
            }
            continue;
        }
        // Carriage returns outside quotes are ignored, so CRLF text reads like LF. Inside quotes
        // they are kept.
        if (c == u'\r')
            continue;
        if (c == u',' ) {
            chiudiCella();
        } else if (c == u'\n') {
            chiudiRiga();
            ++linea;
        } else if (c == u'"' && cella.isEmpty() && !citata) {
            inVirgolette = true;
            lineaCella = linea;
        } else if (citata) {
            if (errore)
                *errore = QStringLiteral("riga %1: testo dopo le virgolette di chiusura").arg(linea);
            return false;
        } else {
            cella += c;
        }
    }
    if (inVirgolette) {
        if (errore)
            *errore = QStringLiteral("riga %1: virgolette non chiuse").arg(lineaCella);
        return false;
    }
    chiudiRiga();
    return true;
}
