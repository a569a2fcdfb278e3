#include "ImportaDaComputo.h"

#include "common/Esito.h"
#include "common/Settaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QSet>

using namespace computo;

namespace {

struct Collegamento {
    QString codice;
    int fase = 0;
    QString descrizione;
};

bool LeggiCollegamenti(const QString& percorso, QVector<Collegamento>& righe, QString* errore)
{
    const QFileInfo file(percorso);
    tables::Table t;
    t.setDatabaseName(file.absolutePath());
    t.setTableName(file.completeBaseName());
    QString motivo;
    if (!file.isFile() || !t.open(&motivo))
        return Fallito(errore, QStringLiteral("Impossibile leggere la tabella dei collegamenti %1: %2")
                                   .arg(percorso, motivo.isEmpty() ? QStringLiteral("file inesistente") : motivo));
    for (t.first(); !t.eof(); t.next())
        righe.push_back({t.fieldByName(QStringLiteral("CODICEVOCE")).asString(),
                         t.fieldByName(QStringLiteral("CODICEFASE")).asInteger(),
                         t.fieldByName(QStringLiteral("DESCRIZIONELAVORAZIONE")).asString()});
    return true;
}

// The ids of the execution modes of the archive.
bool LeggiModalita(QSet<int>& ids, QString* errore)
{
    tables::Table t;
    t.setDatabaseName(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")));
    t.setTableName(QStringLiteral("MODALITAESECUZIONE"));
    QString motivo;
    if (!t.open(&motivo))
        return Fallito(errore, QStringLiteral("Impossibile leggere le modalità di esecuzione: %1").arg(motivo));
    for (t.first(); !t.eof(); t.next())
        ids.insert(t.fieldByName(QStringLiteral("IDUNICO")).asInteger());
    return true;
}

// The integer of a mode's text, ignoring every character other than digits,
// sign and decimal separator, fraction cut off.
int NumeroModalita(const QString& testo)
{
    QString pulito;
    for (const QChar c : testo)
        if (c.isDigit() || c == u'-' || c == u'+' || c == u',' || c == u'.')
            pulito += c;
    const int virgola = pulito.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    bool ok = false;
    const int n = pulito.left(virgola < 0 ? pulito.size() : virgola).toInt(&ok);
    return ok ? n : 0;
}

bool ScriviReport(const QStringList& nonCollegate, const QString& nomeListino, const QStringList& inesistenti,
                  QString* errore)
{
    QStringList righe = {QStringLiteral(" IL CAPITOLATO GENERATO RISULTA ESSERE INCOMPLETO A CAUSA DELLA MANCANZA"),
                         QStringLiteral(" DI ALCUNI DATI. E' POSSIBILE INTEGRARE LE INFORMAZIONI NECESSARIE"),
                         QStringLiteral(" AGENDO DAL MENU FILE | COLLEGAMENTI CON I LISTINI PREZZI"), QString()};
    if (!nonCollegate.isEmpty()) {
        const QString trattini = u' ' + QString(30, u'-');
        righe << trattini << QStringLiteral(" VOCI DI LISTINO NON COLLEGATE:") << trattini;
        for (const QString& codice : nonCollegate)
            righe << QStringLiteral(" %1 (%2)").arg(codice, nomeListino);
        righe << QString();
    }
    if (!inesistenti.isEmpty()) {
        const QString trattini = u' ' + QString(43, u'-');
        righe << trattini << QStringLiteral(" LAVORAZIONI RIFERITE RISULTATE INESISTENTI:") << trattini;
        for (const QString& descrizione : inesistenti)
            righe << u' ' + descrizione;
    }
    QSaveFile file(QDir(Settaggi::TempPath).filePath(QStringLiteral("DATIMANCANTI.TXT")));
    if (!file.open(QIODevice::WriteOnly))
        return Fallito(errore, QStringLiteral("Impossibile scrivere DATIMANCANTI.TXT: %1").arg(file.errorString()));
    for (const QString& riga : righe)
        file.write(riga.toUtf8() + "\r\n");
    if (!file.commit())
        return Fallito(errore, QStringLiteral("Impossibile scrivere DATIMANCANTI.TXT: %1").arg(file.errorString()));
    return true;
}

} // namespace

bool VerificaCollegamentiComputo(const Voci& voci, const QString& tabellaCollegamenti, QString* errore)
{
    // The bill's price-list codes, once each, without regard to case.
    QStringList codici;
    QSet<QString> visti;
    for (const Voce& v : voci)
        if (v.tipo == 3 && !v.codice.isEmpty() && !visti.contains(v.codice.toUpper())) {
            visti.insert(v.codice.toUpper());
            codici << v.codice;
        }

    QVector<Collegamento> collegamenti;
    if (!LeggiCollegamenti(tabellaCollegamenti, collegamenti, errore))
        return false;
    QStringList lavorazioni; // repeats kept
    QSet<QString> collegati;
    for (const Collegamento& c : collegamenti)
        if (c.fase > 0 && visti.contains(c.codice.toUpper())) {
            lavorazioni << QString::number(c.fase);
            collegati.insert(c.codice.toUpper());
        }
    QStringList nonCollegate;
    for (const QString& codice : codici)
        if (!collegati.contains(codice.toUpper()))
            nonCollegate << codice;

    QStringList inesistenti;
    if (!lavorazioni.isEmpty()) {
        QSet<int> archivio;
        if (!LeggiModalita(archivio, errore))
            return false;
        QList<int> mancanti;
        for (const QString& l : lavorazioni) {
            const int n = NumeroModalita(l);
            if (n > 0 && !archivio.contains(n) && !mancanti.contains(n))
                mancanti << n;
        }
        for (int n : mancanti)
            for (const Collegamento& c : collegamenti)
                if (c.fase == n) {
                    inesistenti << c.descrizione;
                    break;
                }
    }

    bool ok = true;
    if (!nonCollegate.isEmpty() || !inesistenti.isEmpty()) {
        QString nome = QFileInfo(tabellaCollegamenti).fileName().toUpper();
        const int punto = nome.indexOf(QStringLiteral(".DAT"));
        if (punto >= 0)
            nome.truncate(punto);
        ok = ScriviReport(nonCollegate, nome, inesistenti, errore);
    }
    return SalvaLavorazioniComputo(lavorazioni, ok ? errore : nullptr) && ok;
}

bool SalvaLavorazioniComputo(const QStringList& lavorazioni, QString* errore)
{
    tables::Table t;
    t.setDatabaseName(QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")));
    t.setTableName(QStringLiteral("DEFAULTMODELLI"));
    t.setIndexName(QStringLiteral("CodIndex"));
    QString motivo;
    if (!t.open(&motivo))
        return Fallito(errore, QStringLiteral("Impossibile leggere i modelli di default: %1").arg(motivo));
    if (!t.findKey({9}))
        return true;
    QStringList voci;
    for (const QString& l : lavorazioni)
        if (!l.isEmpty())
            voci << l;
    t.edit();
    t.fieldByName(QStringLiteral("MODALITAESECUZIONE")).setString(voci.join(QStringLiteral("; ")));
    if (!t.post(&motivo)) {
        t.cancel();
        return Fallito(errore, motivo);
    }
    return true;
}
