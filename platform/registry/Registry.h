#pragma once
// A file-backed key/value tree in place of the system registry.
//
// Two hives, each an INI-style file in the folder named by TAVRIN_REGISTRY
// (default $XDG_CONFIG_HOME/tavrin/registry): sections are key paths such as
// "\SOFTWARE\Tessivar\OrviloTarvesi", lines are "Name=value". Key and value
// names ignore case and keep the spelling they were written with; values are
// text. Every write re-reads the file, changes it and replaces it atomically.

#include "HiveData.h"

#include <QString>

#include <optional>

namespace registry {

enum class Hive { LocalMachine, CurrentUser };

// The folder holding the hive files.
QString folder();
// Full path of a hive's file ("HKEY_LOCAL_MACHINE.ini", "HKEY_CURRENT_USER.ini").
QString hiveFile(Hive hive);
// True when the hive may be written: its file is writable, or, when it does not
// exist yet, its folder is.
bool hiveWritable(Hive hive);
// Full registry access: the machine hive may be written.
bool fullAccess();
// For tests: the answer fullAccess() gives from now on; nullopt asks the file system again.
void setFullAccessForTesting(std::optional<bool> access);

class Registry {
public:
    // Loads the hive; a missing or unreadable file is an empty hive.
    explicit Registry(Hive hive = Hive::LocalMachine, bool readWrite = false);

    bool readOnly() const { return !m_readWrite; }
    Hive hive() const { return m_hive; }

    // A path starting with "\" is absolute; otherwise it is relative to the open key.
    // A key exists when it or one of its sub-keys was written.
    bool KeyExists(const QString& key) const;
    // Opens the key; with create, a missing key is created (read-write only).
    bool OpenKey(const QString& key, bool create);
    void CloseKey();
    // The open key as "\A\B", empty when none is open.
    QString CurrentPath() const;

    bool ValueExists(const QString& name) const;
    // A missing value reads as an empty text.
    QString ReadString(const QString& name) const;
    // Writes a value of the open key; false (with the reason) when read-only,
    // no key is open or the file cannot be replaced.
    bool WriteString(const QString& name, const QString& value, QString* error = nullptr);

private:
    QString resolve(const QString& key) const;
    bool save(const HiveData& data, QString* error);

    Hive m_hive;
    bool m_readWrite;
    HiveData m_data;
    QString m_current; // normalised path of the open key, "" at the root
    bool m_open = false;
};

} // namespace registry
