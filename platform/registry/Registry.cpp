/*
 * Finds the hive files, tells whether they may be written and reads them under a size cap. A
 * Registry keeps a snapshot of its hive in m_data and serves KeyExists, ValueExists and ReadString
 * from it. OpenKey with creation and WriteString instead re-read the file, change that fresh copy
 * and pass it to save(), which replaces the file atomically and only then takes the copy as the
 * new snapshot. m_current and m_open hold the open key between calls, and relative paths are
 * resolved against it.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace registry {
namespace {

QString hiveName(Hive hive)
{
    return hive == Hive::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

// Far above any real hive; a larger file is damaged and reads as no keys at
// all, rather than taking minutes to parse.
constexpr qint64 maxHiveBytes = qint64(16) << 20;

// The hive's contents; a missing file is an empty hive. Nothing when the file
// is there but cannot be used (unreadable, a folder, too large): it is then
// read as empty and never overwritten.
std::optional<HiveData> load(Hive hive)
{
    // A missing file is a normal empty hive; unusable files give nullopt instead.
    QFile f(hiveFile(hive));
    if (!f.exists())
        return HiveData();
    // The size is checked before opening so an oversized file is never read.
    if (f.size() > maxHiveBytes || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the cap is read, so a file that grew after the size check is still caught.
    const QByteArray text = f.read(maxHiveBytes + 1);
    if (text.size() > maxHiveBytes || f.error() != QFileDevice::NoError)
        return std::nullopt;
    return HiveData::parse(text);
}

QString unusableText(Hive hive)
{
    // The cap is shown in MiB, so 16.
    return QStringLiteral("Il file del registro \"%1\" non è leggibile o è troppo grande (più di %2 MB)")
        .arg(hiveFile(hive))
        .arg(maxHiveBytes >> 20);
}

// When set, replaces the file-system check in fullAccess().
std::optional<bool> g_fullAccess;

bool writable(const QString& path)
{
    // POSIX access() with W_OK: true only when this process may write the path.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

QString folder()
{
    // The variable, when set, wins over the XDG location.
    const QString own = qEnvironmentVariable("TAVRIN_REGISTRY");
    if (!own.isEmpty())
        return QDir::cleanPath(own);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QLatin1String("/.config");
    return QDir::cleanPath(config + QLatin1String("/tavrin/registry"));
}

QString hiveFile(Hive hive)
{
    return folder() + u'/' + hiveName(hive) + QLatin1String(".ini");
}

bool hiveWritable(Hive hive)
{
    const QString file = hiveFile(hive);
    const QFileInfo dir(folder());
    // The file is replaced by a rename, so its folder must be writable as well.
    if (!dir.isDir() || !writable(dir.filePath()))
        return false;
    // A missing file is writable once the folder is; an existing one must itself be writable.
    return !QFileInfo::exists(file) || writable(file);
}

bool fullAccess()
{
    return g_fullAccess ? *g_fullAccess : hiveWritable(Hive::LocalMachine);
}

void setFullAccessForTesting(std::optional<bool> access)
{
    g_fullAccess = access;
}

// An unusable file also gives an empty snapshot here, but each write reloads it and fails there.
Registry::Registry(Hive hive, bool readWrite)
    : m_hive(hive)
    , m_readWrite(readWrite)
    , m_data(load(hive).value_or(HiveData()))
{
}

QString Registry::resolve(const QString& key) const
{
    // With the open key "A", "B\C" becomes "A\B\C", while "\X" becomes "X".
    if (key.startsWith(u'\\') || m_current.isEmpty())
        return HiveData::normalise(key);
    return HiveData::normalise(m_current + u'\\' + key);
}

bool Registry::KeyExists(const QString& key) const
{
    return m_data.keyExists(resolve(key));
}

bool Registry::OpenKey(const QString& key, bool create)
{
    // A line break would split the header line written for the key.
    if (key.contains(u'\r') || key.contains(u'\n'))
        return false;
    const QString path = resolve(key);
    if (!m_data.keyExists(path)) {
        if (!create || !m_readWrite)
            return false;
        // The file is re-read so that keys written elsewhere since loading are kept; save() then
        // makes this the new snapshot.
        std::optional<HiveData> fresh = load(m_hive);
        if (!fresh)
            return false;
        fresh->addKey(path);
        if (!save(*fresh, nullptr))
            return false;
    }
    // The spelling passed in is stored, while lookups through it still ignore case.
    m_current = path;
    m_open = true;
    return true;
}

void Registry::CloseKey()
{
    m_current.clear();
    m_open = false;
}

QString Registry::CurrentPath() const
{
    // The stored path has no leading "\", so one is added.
    return m_open ? u'\\' + m_current : QString();
}

bool Registry::ValueExists(const QString& name) const
{
    // A key that exists only through its sub-keys has no entry, so it holds no values.
    const HiveKey* k = m_open ? m_data.key(m_current) : nullptr;
    return k && k->find(name);
}

QString Registry::ReadString(const QString& name) const
{
    const HiveKey* k = m_open ? m_data.key(m_current) : nullptr;
    const HiveValue* v = k ? k->find(name) : nullptr;
    return v ? v->value : QString();
}

bool Registry::WriteString(const QString& name, const QString& value, QString* error)
{
    if (!m_readWrite) {
        if (error)
            *error = QStringLiteral("Registro aperto in sola lettura");
        return false;
    }
    if (!m_open) {
        if (error)
            *error = QStringLiteral("Nessuna chiave di registro aperta");
        return false;
    }
    // The file is re-read for the same reason as in OpenKey.
    std::optional<HiveData> fresh = load(m_hive);
    if (!fresh) {
        if (error)
            *error = unusableText(m_hive);
        return false;
    }
    // The snapshot's spelling of the key is kept; a key present only through sub-keys gets its own
    // section under m_current.
    HiveKey& k = fresh->addKey(m_data.key(m_current) ? m_data.key(m_current)->path : m_current);
    k.set(name, value);
    return save(*fresh, error);
}

bool Registry::save(const HiveData& data, QString* error)
{
    // The folder may not exist yet; if it cannot be made, opening the file below fails and reports
    // why.
    QDir().mkpath(folder());
    QSaveFile f(hiveFile(m_hive));
    // QSaveFile writes to a temporary file and renames it on commit, so a failure leaves the old
    // hive as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(data.serialize(hiveName(m_hive))) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The snapshot changes only after the file was replaced.
    m_data = data;
    return true;
}

} // namespace registry
