#pragma once
// The memo file (".MB") of an older Paradox table, read without pxlib: the
// pxlib shipped here cannot open one without corrupting its own stack.
//
// A memo field ends with a 10-byte pointer: the block's offset in the file
// with the entry's index in its lowest byte, the memo's size and a
// modification number. Index 0xFF names a single block (type 2: the memo
// follows a 9-byte header); any other index names an entry of a
// sub-allocated block (type 3: a table of 5-byte entries after a 12-byte
// header, each giving the memo's place in 16-byte steps).

#include <QByteArray>
#include <QFile>
#include <QString>

class MemoParadox {
public:
    // The ".MB" beside the table, found without regard to case; a table
    // without one reads only memos held whole in their records.
    explicit MemoParadox(const QString& fileDb);

    // The memo of a field's bytes (leader + pointer). False, with the
    // reason, for a pointer that leads outside the file or to a block that
    // does not hold a memo of that size.
    bool Leggi(const QByteArray& campo, QByteArray& memo, QString* errore);

private:
    bool LeggiDa(qint64 posizione, qint64 lunghezza, QByteArray& dati);

    QFile m_file;
    bool m_aperto = false;
};
