#include "CloudSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <dlfcn.h>

namespace {

CloudSettings& instance()
{
    static CloudSettings settings = [] {
        CloudSettings s;
        return s;
    }();
    return settings;
}

bool& loaded()
{
    static bool done = false;
    return done;
}

} // namespace

bool IsLoopbackUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && (parsed.scheme() == u"https" || parsed.scheme() == u"http")
        && parsed.host() == u"127.0.0.1";
}

const CloudSettings& CloudSettings::current()
{
    if (!loaded()) {
        instance().read();
        loaded() = true;
    }
    return instance();
}

void CloudSettings::reload()
{
    instance() = CloudSettings();
    instance().read();
    loaded() = true;
}

QString CloudSettings::libraryFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&CloudSettings::libraryFolder), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return {};
}

QString CloudSettings::tokenFilePath(const QString& fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tavrin/cloud/")
        + fileName;
}

QString CloudSettings::fileName()
{
    return QDir(libraryFolder()).filePath(QStringLiteral("Nubelio.ini"));
}

void CloudSettings::read()
{
    QSettings own(fileName(), QSettings::IniFormat);
    for (const QString& key : own.allKeys())
        m_values.insert(key.toLower(), own.value(key));

    const QString testFile = qEnvironmentVariable("NUBELIO_TEST_SETTINGS");
    if (testFile.isEmpty())
        return;
    // Read by hand: QSettings would take the "/" of an address for a group.
    QFile file(testFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QString section;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || line.startsWith(u';'))
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (section == u"test" && key.compare(u"CaFile", Qt::CaseInsensitive) == 0)
            m_caFile = value;
        else if (section == u"test" && key.compare(u"AllowLoopbackHttp", Qt::CaseInsensitive) == 0)
            m_allowLoopbackHttp = value.compare(u"true", Qt::CaseInsensitive) == 0 || value == u"1";
        else if (section == u"addresses" && IsLoopbackUrl(value))
            m_addresses.insert(key, value);
        else if (section != u"test" && section != u"addresses" && !section.isEmpty())
            m_values.insert((section + u'/' + key).toLower(), value); // the test file's own library settings
    }
}

QVariant CloudSettings::value(const QString& section, const QString& key, const QVariant& fallback) const
{
    return m_values.value((section + u'/' + key).toLower(), fallback);
}

QString CloudSettings::serviceHost(const QString& section, const QString& key, const QString& fallback) const
{
    return serviceAddress(value(section, key, fallback).toString());
}

QString CloudSettings::serviceAddress(const QString& address) const
{
    for (auto it = m_addresses.cbegin(); it != m_addresses.cend(); ++it) {
        if (address == it.key() || address.startsWith(it.key() + u'/'))
            return it.value() + address.mid(it.key().size());
    }
    return address;
}
