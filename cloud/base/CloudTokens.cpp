// Keeping a client's tokens between runs: six values in one section of an
// INI file, each sealed with the user's secret key. A value that does not
// open (damaged, another key, an old clear form) loads empty, so the user
// simply logs in again.

#include "CloudBase.h"

#include "TokenFile.h"

#include "secrets/SecretBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kNames[] = {
    QStringLiteral("ACCESS_TOKEN"),        QStringLiteral("AUTH_TOKEN"),
    QStringLiteral("ACCESS_TOKEN_SECRET"), QStringLiteral("AUTH_TOKEN_SECRET"),
    QStringLiteral("REFRESH_TOKEN"),       QStringLiteral("EXTRA_DATA"),
};

bool storeUsed(const TPersistTokens& store)
{
    return store.Location == TPersistLocation::plIniFile && !store.Key.isEmpty() && !store.Section.isEmpty();
}

QString valueOf(const IniEntries& entries, const QString& name)
{
    for (const auto& [key, value] : entries)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace

bool TCloudBase::LoadTokens()
{
    const TPersistTokens& store = PersistTokens();
    if (!storeUsed(store))
        return true;
    const IniEntries entries = ReadIniSection(store.Key, store.Section);
    const secrets::SecretBox box;
    QString values[6];
    for (int i = 0; i < 6; ++i)
        box.open(valueOf(entries, kNames[i]), &values[i]); // a value that does not open stays empty
    FToken_Access = values[0];
    FToken_Auth = values[1];
    FToken_Access_Secret = values[2];
    FToken_Auth_Secret = values[3];
    FToken_Refresh = values[4];
    if (!values[5].isEmpty())
        SetTokenExtraData(values[5]);
    return true;
}

bool TCloudBase::SaveTokens()
{
    const TPersistTokens& store = PersistTokens();
    if (!storeUsed(store))
        return true;
    const QString values[6] = {FToken_Access, FToken_Auth, FToken_Access_Secret, FToken_Auth_Secret,
                               FToken_Refresh, GetTokenExtraData()};
    const secrets::SecretBox box;
    IniEntries entries;
    QString error;
    for (int i = 0; i < 6; ++i) {
        QString sealed;
        if (!box.seal(values[i], &sealed, &error))
            return fail(TFailureKind::Local, error);
        entries.append({kNames[i], sealed});
    }
    const QString folder = QFileInfo(store.Key).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(TFailureKind::Local, QStringLiteral("Cannot create folder %1").arg(folder));
    if (!WriteIniSection(store.Key, store.Section, entries, &error))
        return fail(TFailureKind::Local, error);
    return true;
}

bool TCloudBase::ClearTokens()
{
    FToken_Access.clear();
    FToken_Auth.clear();
    FToken_Access_Secret.clear();
    FToken_Auth_Secret.clear();
    FToken_Refresh.clear();
    return SaveTokens();
}
