#include "TabellaParadox.h"

#include "MemoParadox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdlib>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <memory>
#include <vector>

namespace {

constexpr long kGiornoZero = 1721425; // serial day number of 31/12/0000

bool Fallito(QString* errore, const QString& testo)
{
    if (errore)
        *errore = testo;
    return false;
}

// pxlib's errors are kept for the message instead of being printed.
void RegistraErrore(pxdoc_t*, int, const char* messaggio, void* dati)
{
    auto* errore = static_cast<QString*>(dati);
    if (errore->isEmpty())
        *errore = QString::fromLocal8Bit(messaggio);
}

void* Alloca(pxdoc_t*, size_t dimensione, const char*) { return std::malloc(dimensione); }
void* Rialloca(pxdoc_t*, void* p, size_t dimensione, const char*) { return std::realloc(p, dimensione); }
void Libera(pxdoc_t*, void* p) { std::free(p); }

struct Documento {
    QString errore;
    pxdoc_t* doc = nullptr;
    bool aperto = false;
    Documento() { doc = PX_new3(RegistraErrore, Alloca, Rialloca, Libera, &errore); }
    ~Documento()
    {
        if (doc) {
            if (aperto)
                PX_close(doc);
            PX_delete(doc);
        }
    }
};

QDate DataDaGiorni(long giorni)
{
    int a = 0, m = 0, g = 0;
    PX_SdnToGregorian(giorni + kGiornoZero, &a, &m, &g);
    return QDate(a, m, g);
}

bool LeggiValore(pxdoc_t* doc, const CampoParadox& campo, char* dati, MemoParadox& memo, ValoreParadox& v,
                 QString* errore)
{
    using T = ValoreParadox::Tipo;
    const int len = campo.lunghezza;
    switch (campo.tipo) {
    case pxfAlpha: {
        const QByteArray grezzo(dati, len);
        const qsizetype fine = grezzo.indexOf('\0');
        const QByteArray testo = fine < 0 ? grezzo : grezzo.left(fine);
        if (!testo.isEmpty()) {
            v.tipo = T::Testo;
            v.testo = TestoCp1252(testo);
        }
        return true;
    }
    case pxfShort: {
        short n = 0;
        if (PX_get_data_short(doc, dati, len, &n) > 0)
            v.tipo = T::Intero, v.intero = n;
        return true;
    }
    case pxfLong:
    case pxfAutoInc: {
        long n = 0;
        if (PX_get_data_long(doc, dati, len, &n) > 0)
            v.tipo = T::Intero, v.intero = n;
        return true;
    }
    case pxfDate: {
        long n = 0;
        if (PX_get_data_long(doc, dati, len, &n) > 0)
            v.tipo = T::Data, v.data = DataDaGiorni(n);
        return true;
    }
    case pxfTime: {
        long n = 0;
        if (PX_get_data_long(doc, dati, len, &n) > 0)
            v.tipo = T::Ora, v.ora = QTime::fromMSecsSinceStartOfDay(int(n % 86400000));
        return true;
    }
    case pxfTimestamp: {
        double n = 0;
        if (PX_get_data_double(doc, dati, len, &n) > 0) {
            const qint64 ms = qint64(n);
            v.tipo = T::DataOra;
            v.data = DataDaGiorni(long(ms / 86400000));
            v.ora = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
        }
        return true;
    }
    case pxfLogical: {
        char b = 0;
        if (PX_get_data_byte(doc, dati, len, &b) > 0)
            v.tipo = T::Logico, v.intero = b ? 1 : 0;
        return true;
    }
    case pxfNumber:
    case pxfCurrency: {
        double n = 0;
        if (PX_get_data_double(doc, dati, len, &n) > 0) {
            if (!CentesimiDaReale(n, v.intero))
                return Fallito(errore, QStringLiteral("numero fuori dai limiti nel campo %1").arg(campo.nome));
            v.tipo = T::Centesimi;
        }
        return true;
    }
    case pxfBCD: {
        char* testo = nullptr;
        const int esito = PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(dati), campo.lunghezza, &testo);
        const std::unique_ptr<char, void (*)(void*)> libera(testo, std::free);
        if (esito > 0 && testo) {
            if (!CentesimiDaTesto(QByteArray(testo), v.intero))
                return Fallito(errore, QStringLiteral("numero non valido nel campo %1").arg(campo.nome));
            v.tipo = T::Centesimi;
        }
        return true;
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfGraphic:
    case pxfOLE: {
        QString perche;
        if (!memo.Leggi(QByteArray(dati, len), v.byte, &perche))
            return Fallito(errore, QStringLiteral("%1 nel campo %2").arg(perche, campo.nome));
        if (!v.byte.isEmpty())
            v.tipo = T::Byte;
        return true;
    }
    case pxfBytes:
        v.tipo = T::Byte;
        v.byte = QByteArray(dati, len);
        return true;
    default: return true; // kinds the documents never used are left empty
    }
}

quint16 Parola(const QByteArray& b, qsizetype i)
{
    return quint16(quint8(b[i]) | quint8(b[i + 1]) << 8);
}

// pxlib trusts the header and the chain of data blocks: a damaged file can
// make it loop for ever. The header's sizes and the chain are checked here
// first, against the file's real length.
bool IntestazioneSana(const QString& fileDb, QString* errore)
{
    QFile f(fileDb);
    if (!f.open(QIODevice::ReadOnly))
        return Fallito(errore, QStringLiteral("impossibile aprire %1").arg(fileDb));
    const qint64 lunghezza = f.size();
    const QByteArray testa = f.read(0x60);
    const auto danneggiata = [&] { return Fallito(errore, QStringLiteral("tabella %1 danneggiata").arg(fileDb)); };
    if (testa.size() < 0x60)
        return danneggiata();
    const int record = Parola(testa, 0x00);
    const int intestazione = Parola(testa, 0x02);
    const int kb = quint8(testa[0x05]);
    const int blocchi = Parola(testa, 0x0C);
    const int primo = Parola(testa, 0x0E);
    const qint64 blocco = qint64(kb) * 1024;
    // Password-protected tables are not read: their blocks would be
    // decrypted with whatever the damaged field says.
    const quint32 cifratura = quint32(Parola(testa, 0x25)) | quint32(Parola(testa, 0x27)) << 16;
    const bool versione4 = quint8(testa[0x39]) >= 5; // Paradox 4 and later keep a second word
    const quint32 cifratura2 = quint32(Parola(testa, 0x5C)) | quint32(Parola(testa, 0x5E)) << 16;
    if ((cifratura != 0 && cifratura != 0xFF00FF00u) || (versione4 && cifratura2 != 0))
        return Fallito(errore, QStringLiteral("tabella %1 protetta o danneggiata").arg(fileDb));
    if (record <= 0 || intestazione < 0x58 || kb < 1 || kb > 32 || record > blocco - 6
        || intestazione + qint64(blocchi) * blocco > lunghezza)
        return danneggiata();
    // The chain from the first block: every link inside the file, none twice.
    QSet<int> visti;
    for (int n = primo; n != 0;) {
        if (n > blocchi || visti.contains(n) || !f.seek(intestazione + qint64(n - 1) * blocco))
            return danneggiata();
        visti.insert(n);
        const QByteArray b = f.read(6);
        if (b.size() != 6)
            return danneggiata();
        const auto extra = qint16(Parola(b, 4));
        if (extra >= blocco - 6)
            return danneggiata();
        n = Parola(b, 0);
    }
    return true;
}

} // namespace

QString FileTabellaParadox(const QString& cartella, const QString& nome)
{
    const QDir dir(cartella);
    const QStringList trovati = dir.entryList({nome + QStringLiteral(".DB")}, QDir::Files);
    return trovati.isEmpty() ? QString() : dir.filePath(trovati.first());
}

bool LeggiTabellaParadox(const QString& fileDb, TabellaParadox& tabella, QString* errore)
{
    tabella = {};
    if (!IntestazioneSana(fileDb, errore))
        return false;
    Documento d;
    if (!d.doc)
        return Fallito(errore, QStringLiteral("memoria insufficiente"));
    if (PX_open_file(d.doc, QFile::encodeName(fileDb).constData()) < 0)
        return Fallito(errore, QStringLiteral("impossibile aprire %1: %2").arg(fileDb, d.errore));
    d.aperto = true;
    const int numeroCampi = PX_get_num_fields(d.doc);
    const int dimensione = PX_get_recordsize(d.doc);
    const pxfield_t* campi = PX_get_fields(d.doc);
    if (numeroCampi <= 0 || dimensione <= 0 || !campi)
        return Fallito(errore, QStringLiteral("tabella %1 non leggibile").arg(fileDb));
    int somma = 0;
    for (int i = 0; i < numeroCampi; ++i) {
        tabella.campi << CampoParadox{QString::fromLatin1(campi[i].px_fname), campi[i].px_ftype, campi[i].px_flen};
        somma += campi[i].px_flen;
    }
    if (somma > dimensione)
        return Fallito(errore, QStringLiteral("tabella %1 non leggibile").arg(fileDb));
    const qint64 righe = PX_get_num_records(d.doc);
    // The header names the blocks the file holds: a shorter file was cut.
    const pxhead_t* testa = d.doc->px_head;
    const qint64 attesa = testa ? qint64(testa->px_headersize)
                                      + qint64(testa->px_fileblocks) * qint64(testa->px_maxtablesize) * 1024
                                : 0;
    if (!testa || righe < 0 || QFileInfo(fileDb).size() < attesa
        || righe > QFileInfo(fileDb).size() / dimensione + 1)
        return Fallito(errore, QStringLiteral("tabella %1 danneggiata").arg(fileDb));
    MemoParadox memo(fileDb);
    std::vector<char> record(static_cast<size_t>(dimensione));
    for (int r = 0; r < righe; ++r) {
        d.errore.clear();
        if (!PX_get_record(d.doc, r, record.data()))
            return Fallito(errore, QStringLiteral("riga %1 di %2 non leggibile %3").arg(r + 1).arg(fileDb, d.errore));
        QList<ValoreParadox> riga;
        int posizione = 0;
        for (const CampoParadox& c : tabella.campi) {
            ValoreParadox v;
            if (!LeggiValore(d.doc, c, record.data() + posizione, memo, v, errore))
                return false;
            posizione += c.lunghezza;
            riga << v;
        }
        tabella.righe << riga;
    }
    return true;
}
