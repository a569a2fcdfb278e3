#include "RoutineLibreria.h"

#include "Impostazioni.h"
#include "MessaggiLibreria.h"

#include <QLocale>

#include <cmath>

int VariantInIntero(const QVariant& valore)
{
    if (valore.isNull() || !valore.isValid())
        return 0;
    const QLocale locale;
    const QString testo = valore.toString();
    QString numero;
    for (QChar c : testo) {
        if (c.isDigit() || c == locale.decimalPoint().front() || (c == u'-' && numero.isEmpty()))
            numero.append(c);
    }
    bool ok = false;
    const double letto = locale.toDouble(numero, &ok);
    return ok ? int(std::trunc(letto)) : 0;
}

bool NomeFileValido(const QString& nome)
{
    static const QString vietati = QStringLiteral("\"*/:<>?\\|");
    if (nome.isEmpty())
        return false;
    for (QChar c : nome)
        if (vietati.contains(c))
            return false;
    return true;
}

bool VerificaNomeGriglia(const QList<RigaGriglia>& righe, const QString& nome, int modo)
{
    const bool file = modo == NomeFile;
    if (!NomeFileValido(nome)) {
        MessaggioAvviso(nome + QStringLiteral("\r\n")
                        + (file ? QStringLiteral("Nome file non valido") : QStringLiteral("Nome cartella non valido")));
        return false;
    }
    const QString cercato = nome.toUpper();
    for (const RigaGriglia& riga : righe) {
        const bool stessoTipo = file ? (riga.tipo >= 1 && riga.tipo <= 7) : riga.tipo == 0;
        if (!stessoTipo || riga.nome.toUpper() != cercato)
            continue;
        if (file)
            return AvvisoSiNo(u'"' + nome + QStringLiteral("\" è già esistente.\r\nSostituire il file?"),
                              QStringLiteral("NO"));
        MessaggioAvviso(QStringLiteral("La cartella \"") + nome + QStringLiteral("\" è già esistente"));
        return false;
    }
    return true;
}

bool EstensioneAmmessa(const QString& nome)
{
    const qsizetype inizioNome = qMax(qMax(nome.lastIndexOf(u'\\'), nome.lastIndexOf(u':')), nome.lastIndexOf(u'/'));
    const qsizetype punto = nome.lastIndexOf(u'.');
    if (punto <= inizioNome)
        return false;
    const QString estensione = nome.mid(punto);
    for (const QString& ammessa : cEstensioniFile.split(u';', Qt::SkipEmptyParts))
        if (estensione.compare(u'.' + ammessa, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool DataValida(const QString& testo)
{
    return QLocale().toDate(testo, QLocale::ShortFormat).isValid();
}

namespace {

// The user's long time format without time zone.
QString formatoOra()
{
    QString formato = QLocale().timeFormat(QLocale::LongFormat);
    formato.remove(u't');
    return formato.trimmed();
}

} // namespace

void DataOraTesto(bool compatto, QString& testo, const QDate& data, const QTime& ora)
{
    if (!data.isValid() || !DataValida(QLocale().toString(data, QLocale::ShortFormat))) {
        testo = QStringLiteral("NULL");
        return;
    }
    QString orario = ora.toString(formatoOra());
    // The user's time separator becomes ":".
    for (QChar& c : orario)
        if (!c.isDigit() && !c.isLetter() && !c.isSpace())
            c = u':';
    testo = QStringLiteral("%1-%2-%3 ").arg(data.year()).arg(data.month()).arg(data.day()) + orario;
    if (compatto) {
        testo.remove(u'-');
        testo.remove(u':');
        testo.replace(u' ', u'_');
    }
}
