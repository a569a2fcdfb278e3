/*
 * Implements the table-definition helpers: one shared table converts field types to and from their
 * "ft" names, each type is sorted into a storage class, field and index definitions are built from
 * short arguments, and a TableDef is searched and checked. Every lookup by name ignores case, so
 * validate counts two fields that differ only in case as duplicates. quoted and validName prepare
 * identifiers that are put into SQL text.
 */
#include "FieldDefs.h"

#include <array>

namespace tables {

namespace {

struct TypeName {
    FieldType type;
    const char* name;
};

// Unknown has no entry here, so fieldTypeName gives "ftUnknown" for it, and fieldTypeFromName
// returns Unknown only by falling through the loop.
constexpr std::array<TypeName, 14> kTypeNames{{
    {FieldType::String, "ftString"},
    {FieldType::Boolean, "ftBoolean"},
    {FieldType::Smallint, "ftSmallint"},
    {FieldType::Integer, "ftInteger"},
    {FieldType::Float, "ftFloat"},
    {FieldType::BCD, "ftBCD"},
    {FieldType::AutoInc, "ftAutoInc"},
    {FieldType::Date, "ftDate"},
    {FieldType::Time, "ftTime"},
    {FieldType::DateTime, "ftDateTime"},
    {FieldType::Blob, "ftBlob"},
    {FieldType::Memo, "ftMemo"},
    {FieldType::FmtMemo, "ftFmtMemo"},
    {FieldType::Graphic, "ftGraphic"},
}};

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const auto& t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return QStringLiteral("ftUnknown");
}

FieldType fieldTypeFromName(const QString& name)
{
    // The match ignores case, so "FTSTRING" gives String; "ftUnknown" is not in the table and
    // reaches the Unknown fallback.
    for (const auto& t : kTypeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    return FieldType::Unknown;
}

Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Storage::Text;
    case FieldType::Float:
        return Storage::Real;
    case FieldType::Blob:
    case FieldType::Graphic:
        return Storage::Blob;
    // Boolean, Smallint, Integer, BCD, AutoInc and Unknown all land here as integers, while dates
    // and times are kept as text.
    default:
        return Storage::Integer;
    }
}

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::FmtMemo;
}

bool isIntegerType(FieldType type)
{
    return type == FieldType::Smallint || type == FieldType::Integer || type == FieldType::AutoInc;
}

FieldDef makeField(const QString& name, FieldType type, int size)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    // For a BCD the size argument means decimals: makeField("IMPORTO", BCD) gives decimals 2 and
    // size 2, and size 4 gives 4 and 4; other types keep decimals 0.
    if (type == FieldType::BCD) {
        f.decimals = size > 0 ? size : 2;
        f.size = f.decimals;
    }
    return f;
}

IndexDef makeIndex(const QString& name, const QString& fields, int options)
{
    IndexDef i;
    i.name = name;
    // "PADRE; ORDINE;;" gives ["PADRE", "ORDINE"]: empty parts are dropped and spaces trimmed; the
    // names are not checked here but by validate.
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        i.fields << f.trimmed();
    i.options = options;
    return i;
}

int TableDef::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef* TableDef::field(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::index(const QString& name) const
{
    // An empty name selects the primary index, which is null when the table has none.
    if (name.isEmpty())
        return primaryIndex();
    for (const IndexDef& i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

const IndexDef* TableDef::primaryIndex() const
{
    for (const IndexDef& i : indexes)
        if (i.isPrimary())
            return &i;
    return nullptr;
}

bool TableDef::hasAutoInc() const
{
    for (const FieldDef& f : fields)
        if (f.type == FieldType::AutoInc)
            return true;
    return false;
}

bool TableDef::validate(QString* error) const
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (fields.isEmpty())
        return fail(QStringLiteral("La tabella non ha campi"));
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (!validName(f.name))
            return fail(QStringLiteral("Nome di campo non valido: %1").arg(f.name));
        if (f.type == FieldType::Unknown)
            return fail(QStringLiteral("Tipo non valido per il campo %1").arg(f.name));
        if (f.type == FieldType::String && f.size <= 0)
            return fail(QStringLiteral("Dimensione non valida per il campo %1").arg(f.name));
        // fieldIndex returns the first case-insensitive match, so a later field named like an
        // earlier one gets the earlier index, which differs from i.
        if (fieldIndex(f.name) != i)
            return fail(QStringLiteral("Campo duplicato: %1").arg(f.name));
    }
    int primaries = 0;
    for (const IndexDef& ix : indexes) {
        // The primary index skips the name check, since its name is empty.
        if (ix.isPrimary())
            ++primaries;
        else if (!validName(ix.name))
            return fail(QStringLiteral("Nome di indice non valido: %1").arg(ix.name));
        if (ix.fields.isEmpty())
            return fail(QStringLiteral("L'indice %1 non ha campi").arg(ix.name));
        for (const QString& f : ix.fields)
            if (fieldIndex(f) < 0)
                return fail(QStringLiteral("L'indice %1 usa il campo inesistente %2").arg(ix.name, f));
    }
    // All indexes are counted before this check, so two primaries fail only after every index has
    // passed its own checks.
    if (primaries > 1)
        return fail(QStringLiteral("La tabella ha più di un indice primario"));
    return true;
}

QString quoted(const QString& identifier)
{
    QString s = identifier;
    // Inner double quotes are doubled: a"b becomes "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool validName(const QString& name)
{
    // The trimmed comparison rejects leading or trailing spaces; size counts UTF-16 units.
    if (name.isEmpty() || name.size() > 128 || name.trimmed() != name)
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    return true;
}

} // namespace tables
