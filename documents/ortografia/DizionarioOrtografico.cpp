#include "DizionarioOrtografico.h"
#include "Esito.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QString kDizionarioSistema = QStringLiteral("/usr/share/hunspell/it_IT");
constexpr qint64 kMassimoListaUtente = 4 * 1024 * 1024;

// A line of the user's list that can be a word: no blanks, no control characters.
bool ParolaValida(const QString& riga)
{
    if (riga.isEmpty() || riga.size() > 100)
        return false;
    for (QChar c : riga)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter
            || c.isNonCharacter() || c.isSurrogate())
            return false;
    return true;
}

} // namespace

QString FileDizionario(const QString& cartellaComune)
{
    return QDir(cartellaComune).filePath(QStringLiteral("CORVANE.DCT"));
}

TDizionarioOrtografico::TDizionarioOrtografico() = default;
TDizionarioOrtografico::~TDizionarioOrtografico() = default;

bool TDizionarioOrtografico::Apri(const QString& cartellaComune, QString* errore)
{
    m_hunspell.reset();
    QFile impostazione(FileDizionario(cartellaComune));
    if (cartellaComune.isEmpty() || !impostazione.open(QIODevice::ReadOnly))
        return Fallito(errore, QStringLiteral("manca il file ") + impostazione.fileName());
    QString base;
    while (base.isEmpty() && !impostazione.atEnd()) {
        const QString riga = QString::fromUtf8(impostazione.readLine(4096)).trimmed();
        if (!riga.startsWith(u'#'))
            base = riga;
    }
    if (base.isEmpty())
        base = kDizionarioSistema;
    else if (QDir::isRelativePath(base))
        base = QDir(cartellaComune).filePath(base);
    const QString aff = base + QStringLiteral(".aff");
    const QString dic = base + QStringLiteral(".dic");
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
        return Fallito(errore, QStringLiteral("manca il dizionario ") + base);
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    m_utf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    m_fileUtente = QDir(cartellaComune).filePath(QStringLiteral("USERDCT.TXT"));
    LeggiParoleUtente();
    return true;
}

void TDizionarioOrtografico::LeggiParoleUtente()
{
    m_utente.clear();
    QFile f(m_fileUtente);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A damaged list is read as far as it can be: lines that do not decode
    // or are no word are skipped.
    const QByteArray dati = f.read(kMassimoListaUtente);
    for (QByteArray riga : dati.split('\n')) {
        if (riga.endsWith('\r'))
            riga.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString parola = utf8.decode(riga);
        if (utf8.hasError() || !ParolaValida(parola))
            continue;
        m_utente.insert(parola);
        m_hunspell->add(codifica(parola));
    }
}

std::string TDizionarioOrtografico::codifica(const QString& parola) const
{
    return m_utf8 ? parola.toStdString() : parola.toLatin1().toStdString();
}

QString TDizionarioOrtografico::decodifica(const std::string& parola) const
{
    return m_utf8 ? QString::fromStdString(parola) : QString::fromLatin1(parola.data(), qsizetype(parola.size()));
}

bool TDizionarioOrtografico::Corretta(const QString& parola) const
{
    if (!m_hunspell || m_utente.contains(parola))
        return true;
    QString p = parola;
    p.replace(QChar(0x2019), u'\'');
    return m_hunspell->spell(codifica(p));
}

QStringList TDizionarioOrtografico::Suggerimenti(const QString& parola, int massimo) const
{
    QStringList elenco;
    if (!m_hunspell)
        return elenco;
    for (const std::string& s : m_hunspell->suggest(codifica(parola))) {
        if (elenco.size() >= massimo)
            break;
        elenco << decodifica(s);
    }
    return elenco;
}

bool TDizionarioOrtografico::Aggiungi(const QString& parola, QString* errore)
{
    if (!ParolaValida(parola))
        return Fallito(errore, QStringLiteral("\"%1\" non è una parola").arg(parola));
    if (m_hunspell)
        m_hunspell->add(codifica(parola));
    if (m_utente.contains(parola))
        return true;
    m_utente.insert(parola);
    // The list is written whole, replacing the old one only when complete.
    QByteArray dati;
    QFile vecchio(m_fileUtente);
    if (vecchio.open(QIODevice::ReadOnly))
        dati = vecchio.read(kMassimoListaUtente);
    vecchio.close();
    if (!dati.isEmpty() && !dati.endsWith('\n'))
        dati += '\n';
    dati += parola.toUtf8() + '\n';
    QSaveFile f(m_fileUtente);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        return Fallito(errore, f.errorString());
    return true;
}
