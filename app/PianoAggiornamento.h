#pragma once
// The periodic update check at start-up, on the schedule kept in the settings
// table AUTOUPDATE (LASTUPDATE, FREQUENZA in days).

#include <QDate>
#include <QString>
#include <functional>

struct DecisioneAggiornamento {
    bool primaData = false;   // LASTUPDATE was empty: write today and FREQUENZA 30
    bool controlla = false;   // run the update check now
    QDate ultimo;             // LASTUPDATE after the first-date step
    int frequenza = 0;
};

DecisioneAggiornamento DecidiAggiornamento(const QDate& ultimoAggiornamento, int frequenza, const QDate& oggi);

// Where the schedule is kept. Each call opens and closes the table itself.
class ArchivioPianoAggiornamento {
public:
    virtual ~ArchivioPianoAggiornamento() = default;
    // False when the table cannot be read; ultimo is null when LASTUPDATE is empty.
    virtual bool Leggi(QDate& ultimo, int& frequenza, QString* errore) = 0;
    virtual bool Scrivi(const QDate& ultimo, int frequenza, QString* errore) = 0;
};

// Runs the schedule: reads it, writes the first date, runs the check when due
// and records a check that gave a result. Returns the check's result (empty
// when none ran, the table was unreadable or the check failed).
// controllo(mostraSuggerimento) is the automatic update check.
QString EseguiPianoAggiornamento(ArchivioPianoAggiornamento& archivio, const QDate& oggi,
                                 const std::function<QString(bool)>& controllo);

// The schedule in the settings table AUTOUPDATE of a folder (its first row).
class ArchivioAutoUpdate : public ArchivioPianoAggiornamento {
public:
    explicit ArchivioAutoUpdate(const QString& cartella)
        : m_cartella(cartella)
    {
    }
    bool Leggi(QDate& ultimo, int& frequenza, QString* errore) override;
    bool Scrivi(const QDate& ultimo, int frequenza, QString* errore) override;

private:
    QString m_cartella;
};
