#pragma once
// One value read from an older Paradox table, and how it enters a field of
// the current tables.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tables {
class Field;
}

struct ValoreParadox {
    enum class Tipo { Nullo, Testo, Intero, Centesimi, Data, Ora, DataOra, Logico, Byte };
    Tipo tipo = Tipo::Nullo;
    QString testo;
    qint64 intero = 0; // Intero, Centesimi (hundredths), Logico (0/1)
    QDate data;
    QTime ora;
    QByteArray byte; // memo, formatted memo and binary fields as stored (CP1252 for texts)
};

// CP1252 bytes as text.
QString TestoCp1252(const QByteArray& byte);

// A decimal text ("-12.345", "7") in hundredths, half away from zero; false
// when it is not a plain decimal number or does not fit.
bool CentesimiDaTesto(const QByteArray& testo, qint64& centesimi);
// A binary floating-point amount in hundredths through its shortest decimal
// form, so 1.005 gives 101.
bool CentesimiDaReale(double valore, qint64& centesimi);

// Writes the value into the field, converted to its type; texts are cut to
// the field's width. False when the value has no meaning for the type.
bool ImpostaCampo(tables::Field& campo, const ValoreParadox& valore);
