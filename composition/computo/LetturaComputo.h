#pragma once
// The content of a bill of quantities read into memory: the record of its
// general data and its items, checked for the fields the import reads.

#include <QtGlobal>

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace computo {

struct Voce {
    int id = 0;
    int padre = 0;
    int tipo = 0; // TIPOVOCE: 1 group by measure, 3 item, 4 lump-sum body, 5 economy
    QString descrizione;
    qint64 totale = 0; // hundredths
    qint64 forniture = 0;
    qint64 manodopera = 0;
    int categoria = 0;       // CATDPR34
    QString categoriaFiscale; // CATDETFIS
    QString codice;          // CODICETARIFFA
};

// The bill's items in the table's primary order.
using Voci = QVector<Voce>;

// Checks that the VOCI table of the folder has every field the import reads
// and reads its rows. False with the reason otherwise.
bool LeggiVoci(const QString& cartella, Voci& voci, QString* errore);

// The numbers of the general data that the import posts, as hundredths.
struct DatiComputo {
    QVariant inizioLavori;     // DATAINIZIOLAV as read
    QVariant ultimazione;      // DATAULTIMAZIONE as read
    qint64 penale = 0;
    qint64 misura = 0, corpo = 0, economia = 0;
    qint64 oneriDiretti = 0, oneriSicurezza = 0, manodopera = 0;
    qint64 ribasso = 0, ribassoEconomia = 0, somme = 0;
    QString impresa, progettista;
};

// Checks that the DATI table of the folder has its record and the fields the
// import reads, and reads them. False with the reason otherwise.
bool LeggiDatiComputo(const QString& cartella, DatiComputo& dati, QString* errore);

// Whole days from the start to the completion date, fraction cut off;
// none when there is no completion date (null, invalid or the zero date).
std::optional<int> GiorniUltimazione(const QVariant& inizio, const QVariant& ultimazione);

} // namespace computo
