#include "StampaDatiMancanti.h"

#include "ApriFileAssociato.h"
#include "CursoreAttesa.h"
#include "DatiMancanti.h"
#include "Messaggi.h"
#include "RoutineFile.h"
#include "RoutineTesto.h"
#include "Settaggi.h"
#include "tables/Tables.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const QString kTEMP = QStringLiteral("TEMP");
const QString kSemplice = kMarcatoreDatiMancanti + u' ';
const QString kDescritto = kMarcatoreDatiMancanti + u'{';

tables::TableDef DefinizioneTEMP()
{
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("Titolo"), FieldType::String, 200)
               << tables::makeField(QStringLiteral("IdUnico"), FieldType::AutoInc)
               << tables::makeField(QStringLiteral("Dati"), FieldType::Memo)
               << tables::makeField(QStringLiteral("Tipo"), FieldType::Integer);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("TITOLO;IDUNICO"),
                                     tables::IndexPrimary | tables::IndexUnique);
    return def;
}

// The article's text as the reader sees it.
QString TestoSemplice(const QByteArray& testo)
{
    if (!IsRTF(testo))
        return QString::fromUtf8(testo);
    richtext::TextControlModel tx;
    if (!ScriviRTF(tx, testo, false))
        return {};
    return tx.text();
}

bool Raccogli(tables::Table& indice, tables::Table& temp, QString* errore)
{
    for (indice.first(); !indice.eof(); indice.next()) {
        const QString titolo = indice.fieldByName(QStringLiteral("TITOLO")).asString();
        bool semplici = false;
        const QStringList descrizioni =
            DescrizioniDatiMancanti(TestoSemplice(indice.fieldByName(QStringLiteral("TESTO")).asBytes()), &semplici);
        if (semplici) {
            temp.append();
            temp.fieldByName(QStringLiteral("Titolo")).setString(titolo);
            temp.fieldByName(QStringLiteral("Tipo")).setInteger(1);
            if (!temp.post(errore))
                return false;
        }
        if (descrizioni.isEmpty())
            continue;
        // Described markers go to the first entry of the same title.
        if (!temp.locate({QStringLiteral("Titolo")}, {titolo})) {
            temp.append();
            temp.fieldByName(QStringLiteral("Titolo")).setString(titolo);
            temp.fieldByName(QStringLiteral("Tipo")).setInteger(0);
            if (!temp.post(errore) || !temp.locate({QStringLiteral("Titolo")}, {titolo}))
                return false;
        }
        for (const QString& d : descrizioni) {
            QString dati = temp.fieldByName(QStringLiteral("Dati")).asString();
            if (!dati.isEmpty())
                dati += QStringLiteral("\r\n");
            temp.edit();
            temp.fieldByName(QStringLiteral("Dati")).setString(dati + QStringLiteral("- ") + d);
            if (!temp.post(errore))
                return false;
        }
    }
    return true;
}

} // namespace

QStringList DescrizioniDatiMancanti(QString testo, bool* semplici)
{
    *semplici = testo.contains(kSemplice);
    if (*semplici)
        testo.remove(kSemplice, Qt::CaseInsensitive);
    QStringList descrizioni;
    for (int p = testo.indexOf(kDescritto); p >= 0; p = testo.indexOf(kDescritto)) {
        const int fine = testo.indexOf(u'}', p);
        if (fine < 0)
            break; // a description never closed ends the article
        QString pezzo = testo.mid(p, fine - p + 1);
        testo.remove(pezzo, Qt::CaseInsensitive);
        pezzo.remove(kDescritto).remove(u'}');
        descrizioni << pezzo;
    }
    return descrizioni;
}

QList<VoceDatiMancanti> RaccogliDatiMancanti(const QString& cartella, QString* errore)
{
    QList<VoceDatiMancanti> voci;
    if (tables::tableExists(tables::kMemoryDatabase, kTEMP) && !tables::deleteTable(tables::kMemoryDatabase, kTEMP, errore))
        return voci;
    if (!tables::createTable(tables::kMemoryDatabase, kTEMP, DefinizioneTEMP(), errore))
        return voci;
    {
        tables::Table indice, temp;
        indice.setDatabaseName(cartella);
        indice.setTableName(QStringLiteral("INDICE"));
        temp.setDatabaseName(tables::kMemoryDatabase);
        temp.setTableName(kTEMP);
        if (indice.open(errore) && temp.open(errore) && Raccogli(indice, temp, errore)) {
            for (temp.first(); !temp.eof(); temp.next())
                voci << VoceDatiMancanti{temp.fieldByName(QStringLiteral("Titolo")).asString(),
                                         temp.fieldByName(QStringLiteral("Tipo")).asInteger(),
                                         temp.fieldByName(QStringLiteral("Dati")).asString()};
        }
    }
    tables::deleteTable(tables::kMemoryDatabase, kTEMP);
    return voci;
}

QString EseguiStampaDatiMancanti(const QString& cartella)
{
    QString file;
    QString errore;
    {
        CursoreAttesa attesa;
        const QList<VoceDatiMancanti> voci = RaccogliDatiMancanti(cartella, &errore);
        if (errore.isEmpty()) {
            file = NomeFileLibero(QDir(Settaggi::TempPath).filePath(QStringLiteral("Verifica argomenti")),
                                  QStringLiteral("PDF"));
            if (!ScriviReportDatiMancanti(voci, file, &errore))
                file.clear();
        }
    }
    if (file.isEmpty()) {
        MessaggioErrore(QStringLiteral("Impossibile creare il report di verifica degli argomenti: ") + errore);
        return {};
    }
    // The file is written before the call returns; the wait covers slow disks.
    const QDeadlineTimer scadenza(5000);
    while (!QFileInfo::exists(file) && !scadenza.hasExpired())
        QThread::msleep(50);
    ApriFileAssociato(file);
    return file;
}
