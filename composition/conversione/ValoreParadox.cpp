#include "ValoreParadox.h"

#include "tables/Field.h"

#include <cmath>
#include <cstdio>
#include <limits>

using tables::FieldType;

namespace {

// The code points of 0x80-0x9F in CP1252 (0 where the code page has none).
constexpr char16_t kAlti[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Rounds half away from zero on the first digit dropped.
qint64 Arrotonda(qint64 centesimi, bool negativo, int primaCifraTolta)
{
    if (primaCifraTolta >= 5)
        ++centesimi;
    return negativo ? -centesimi : centesimi;
}

QString TestoDi(const ValoreParadox& v)
{
    switch (v.tipo) {
    case ValoreParadox::Tipo::Testo: return v.testo;
    case ValoreParadox::Tipo::Intero: return QString::number(v.intero);
    case ValoreParadox::Tipo::Centesimi: {
        const qint64 a = v.intero < 0 ? -v.intero : v.intero;
        return QStringLiteral("%1%2.%3")
            .arg(v.intero < 0 ? QStringLiteral("-") : QString())
            .arg(a / 100)
            .arg(a % 100, 2, 10, QLatin1Char('0'));
    }
    case ValoreParadox::Tipo::Data: return v.data.toString(QStringLiteral("dd/MM/yyyy"));
    case ValoreParadox::Tipo::Ora: return v.ora.toString(QStringLiteral("HH:mm:ss"));
    case ValoreParadox::Tipo::DataOra:
        return QDateTime(v.data, v.ora).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case ValoreParadox::Tipo::Logico: return v.intero ? QStringLiteral("True") : QStringLiteral("False");
    case ValoreParadox::Tipo::Byte: return TestoCp1252(v.byte);
    case ValoreParadox::Tipo::Nullo: break;
    }
    return {};
}

// An integer from the value (amounts rounded half away from zero).
bool InteroDi(const ValoreParadox& v, qint64& n)
{
    switch (v.tipo) {
    case ValoreParadox::Tipo::Intero:
    case ValoreParadox::Tipo::Logico: n = v.intero; return true;
    case ValoreParadox::Tipo::Centesimi: n = (v.intero + (v.intero < 0 ? -50 : 50)) / 100; return true;
    case ValoreParadox::Tipo::Testo: {
        bool ok = false;
        n = v.testo.trimmed().toLongLong(&ok);
        return ok;
    }
    default: return false;
    }
}

bool CentesimiDi(const ValoreParadox& v, qint64& c)
{
    switch (v.tipo) {
    case ValoreParadox::Tipo::Centesimi: c = v.intero; return true;
    case ValoreParadox::Tipo::Intero: c = v.intero * 100; return true;
    case ValoreParadox::Tipo::Testo: return CentesimiDaTesto(v.testo.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toLatin1(), c);
    default: return false;
    }
}

} // namespace

QString TestoCp1252(const QByteArray& byte)
{
    QString s;
    s.reserve(byte.size());
    for (char c : byte) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 && u < 0xA0 && kAlti[u - 0x80])
            s += QChar(kAlti[u - 0x80]);
        else
            s += QChar(u);
    }
    return s;
}

bool CentesimiDaTesto(const QByteArray& testo, qint64& centesimi)
{
    int i = 0;
    bool negativo = false;
    if (i < testo.size() && (testo[i] == '-' || testo[i] == '+'))
        negativo = testo[i++] == '-';
    qint64 intera = 0;
    int cifre = 0;
    for (; i < testo.size() && testo[i] >= '0' && testo[i] <= '9'; ++i, ++cifre) {
        if (intera > (std::numeric_limits<qint64>::max() / 100 - 9) / 10)
            return false;
        intera = intera * 10 + (testo[i] - '0');
    }
    int decimali[3] = {0, 0, 0};
    int n = 0;
    if (i < testo.size() && testo[i] == '.') {
        for (++i; i < testo.size() && testo[i] >= '0' && testo[i] <= '9'; ++i, ++n) {
            if (n < 3)
                decimali[n] = testo[i] - '0';
        }
    }
    if (i != testo.size() || (cifre == 0 && n == 0))
        return false;
    centesimi = Arrotonda(intera * 100 + decimali[0] * 10 + decimali[1], negativo, decimali[2]);
    return true;
}

bool CentesimiDaReale(double valore, qint64& centesimi)
{
    if (!std::isfinite(valore) || std::fabs(valore) > 9.0e16)
        return false;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", valore);
    QByteArray testo(buffer);
    if (!testo.contains('e'))
        return CentesimiDaTesto(testo, centesimi);
    centesimi = std::llround(valore * 100.0);
    return true;
}

bool ImpostaCampo(tables::Field& campo, const ValoreParadox& v)
{
    if (v.tipo == ValoreParadox::Tipo::Nullo)
        return campo.clear();
    switch (campo.type()) {
    case FieldType::String: {
        QString s = TestoDi(v);
        if (campo.size() > 0 && s.size() > campo.size())
            s.truncate(campo.size());
        return campo.setString(s);
    }
    case FieldType::Memo:
    case FieldType::FmtMemo: return campo.setString(TestoDi(v));
    case FieldType::Blob:
    case FieldType::Graphic:
        return campo.setBytes(v.tipo == ValoreParadox::Tipo::Byte ? v.byte : TestoDi(v).toUtf8());
    case FieldType::Boolean: {
        qint64 n = 0;
        return InteroDi(v, n) && campo.setBoolean(n != 0);
    }
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        qint64 n = 0;
        return InteroDi(v, n) && campo.setInteger(n);
    }
    case FieldType::BCD: {
        qint64 c = 0;
        return CentesimiDi(v, c) && campo.setAmount(c);
    }
    case FieldType::Float: {
        qint64 c = 0;
        if (v.tipo == ValoreParadox::Tipo::Centesimi)
            return campo.setFloat(double(v.intero) / 100.0);
        return InteroDi(v, c) && campo.setFloat(double(c));
    }
    case FieldType::Date:
        if (v.tipo == ValoreParadox::Tipo::Data || v.tipo == ValoreParadox::Tipo::DataOra)
            return campo.setDate(v.data);
        return false;
    case FieldType::Time:
        if (v.tipo == ValoreParadox::Tipo::Ora || v.tipo == ValoreParadox::Tipo::DataOra)
            return campo.setTime(v.ora);
        return false;
    case FieldType::DateTime:
        if (v.tipo == ValoreParadox::Tipo::Data || v.tipo == ValoreParadox::Tipo::DataOra)
            return campo.setDateTime(QDateTime(v.data, v.ora));
        return false;
    case FieldType::Unknown: break;
    }
    return false;
}
