#pragma once
// The text runs of an article: the characters a reader of the article sees,
// split wherever a control word, a group brace or a destination stands.
// Keywords and variables are replaced in the runs, so that a name such as
// "par" or "FS" never touches a control word, and the article is rebuilt
// with every run left alone copied byte for byte.

#include "TestoRtf.h"

#include <QList>
#include <QString>

class TrattiTesto {
public:
    // One run: its decoded characters (escapes resolved, raw line ends of
    // the source dropped) and where it stands in the source.
    struct Tratto {
        QString testo;
        qsizetype inizio = 0;
        qsizetype fine = 0;
        // The run follows a control word with no blank after it: rebuilt,
        // it must be parted from that word so as not to change its parameter.
        bool dopoParola = false;
        bool cambiato = false;
    };

    explicit TrattiTesto(const TestoComposto& testo);

    QList<Tratto>& tratti() { return m_tratti; }
    // The article again: runs that changed escaped for RTF, the rest as it stood.
    QString testo() const;

private:
    void leggiRtf();

    QString m_sorgente;
    bool m_rtf;
    QList<Tratto> m_tratti;
};
