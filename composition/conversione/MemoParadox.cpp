#include "MemoParadox.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kPuntatore = 10;
constexpr qint64 kBlocco = 4096;

quint32 Long(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

bool Fallito(QString* errore, const QString& testo)
{
    if (errore)
        *errore = testo;
    return false;
}

} // namespace

MemoParadox::MemoParadox(const QString& fileDb)
{
    const QFileInfo info(fileDb);
    const QString base = info.completeBaseName();
    const QStringList trovati = info.dir().entryList({base + QStringLiteral(".MB")}, QDir::Files);
    if (trovati.isEmpty())
        return;
    m_file.setFileName(info.dir().filePath(trovati.first()));
    m_aperto = m_file.open(QIODevice::ReadOnly);
}

bool MemoParadox::LeggiDa(qint64 posizione, qint64 lunghezza, QByteArray& dati)
{
    if (!m_aperto || posizione < 0 || lunghezza < 0 || posizione + lunghezza > m_file.size() || !m_file.seek(posizione))
        return false;
    dati = m_file.read(lunghezza);
    return dati.size() == lunghezza;
}

bool MemoParadox::Leggi(const QByteArray& campo, QByteArray& memo, QString* errore)
{
    memo.clear();
    if (campo.size() < kPuntatore)
        return Fallito(errore, QStringLiteral("campo memo troppo corto"));
    const qsizetype guida = campo.size() - kPuntatore;
    const char* p = campo.constData() + guida;
    const quint32 indirizzo = Long(p);
    const qint64 dimensione = Long(p + 4);
    if (dimensione == 0)
        return true;
    if (dimensione <= guida && indirizzo == 0) {
        memo = campo.left(dimensione);
        return true;
    }
    const qint64 blocco = indirizzo & 0xFFFFFF00u;
    const int voce = int(indirizzo & 0xFFu);
    if (blocco == 0 || blocco % kBlocco != 0)
        return Fallito(errore, QStringLiteral("puntatore memo non valido"));
    QByteArray testa;
    if (voce == 0xFF) {
        if (!LeggiDa(blocco, 9, testa) || testa[0] != 2 || Long(testa.constData() + 3) != dimensione
            || !LeggiDa(blocco + 9, dimensione, memo))
            return Fallito(errore, QStringLiteral("memo fuori dal file o danneggiato"));
        return true;
    }
    QByteArray tipo;
    if (voce > 63 || !LeggiDa(blocco, 1, tipo) || tipo[0] != 3 || !LeggiDa(blocco + 12 + voce * 5, 5, testa))
        return Fallito(errore, QStringLiteral("memo fuori dal file o danneggiato"));
    const auto* u = reinterpret_cast<const unsigned char*>(testa.constData());
    const qint64 inizio = blocco + 16 * qint64(u[0]);
    // The entry gives the memo's length in 16-byte steps.
    const qint64 passi = u[1];
    if (u[0] == 0 || dimensione > 16 * passi || dimensione <= 16 * (passi - 1)
        || inizio + dimensione > blocco + kBlocco || !LeggiDa(inizio, dimensione, memo))
        return Fallito(errore, QStringLiteral("memo fuori dal file o danneggiato"));
    return true;
}
