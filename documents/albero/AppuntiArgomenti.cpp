#include "AppuntiArgomenti.h"

namespace {
const QString kFineRiga = QStringLiteral("\r\n");
}

QString TestoAppuntiArgomenti(const QString& sorgente, const QStringList& ids)
{
    QString testo = kMarcaAppuntiArgomenti + kFineRiga + sorgente + kFineRiga;
    for (const QString& id : ids)
        testo += id + kFineRiga;
    return testo;
}

bool LeggiAppuntiArgomenti(const QString& testo, AppuntiArgomenti& appunti)
{
    appunti = {};
    if (!testo.startsWith(kMarcaAppuntiArgomenti))
        return false;
    const QStringList righe = testo.split(kFineRiga);
    appunti.sorgente = righe.value(1);
    for (int i = 2; i < righe.size(); ++i) {
        bool ok = false;
        const int id = righe[i].trimmed().toInt(&ok);
        if (ok)
            appunti.ids << id;
    }
    return true;
}

namespace {

// What a new article's and a new chapter's texts share: fonts, colours, the
// "[Normale]" style, tab step and margins.
constexpr char kInizioTestoNuovo[] =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl\n"
    "{\\f0\\fswiss\\fcharset0\\fprq2 Arial;}\n"
    "{\\f1\\froman\\fcharset2\\fprq2 Symbol;}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}\n"
    "{\\stylesheet{\\s0\\itap0\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340"
    "\\tx12474\\tx13608\\tx14742\\tx15876\\f0\\fs24 [Normale];}{\\*\\cs10\\additive Default Paragraph Font;}}\n"
    "{\\*\\generator TX_RTF32 11.0.401.502;}\n"
    "\\deftab1134\\margl907\\margt1134\\margr907";

} // namespace

// The heading lines, and the empty line after an article's, keep with the
// next line: a heading never ends a page apart from its text.
const QByteArray& TestoNuovoArgomento()
{
    static const QByteArray testo =
        QByteArray(kInizioTestoNuovo)
        + "\\pard\\itap0\\keepn\\qc\\plain\\f0\\fs20\\b\\cf3 Art. $ARGOMENTO.NUMERO$\\par $ARGOMENTO.TITOLO$\\par"
          "\\pard\\itap0\\keepn\\plain\\f0\\fs20\\cf3\\par\\pard\\itap0\\par }";
    return testo;
}

const QByteArray& TestoNuovoCapitolo()
{
    static const QByteArray testo =
        QByteArray(kInizioTestoNuovo)
        + "\\pard\\itap0\\keepn\\qc\\sa100\\plain\\f0\\fs24\\b\\cf3 CAPITOLO $ARGOMENTO.NUMERO$\\par $ARGOMENTO.TITOLO$"
          "\\par\\pard\\itap0\\plain\\f0\\fs20\\cf3\\par }";
    return testo;
}
