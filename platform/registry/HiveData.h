#pragma once
// The contents of one hive file and its text form.

#include <QList>
#include <QString>

#include <map>

namespace registry {

struct HiveValue {
    QString name; // as written
    QString value;
};

struct HiveKey {
    QString path; // "SOFTWARE\Tessivar", as written, without leading "\"
    QList<HiveValue> values;

    const HiveValue* find(const QString& name) const;
    void set(const QString& name, const QString& value);
};

class HiveData {
public:
    // Parses the text of a hive file; lines that make no sense are skipped.
    static HiveData parse(const QByteArray& text);
    QByteArray serialize(const QString& title) const;

    // Paths are given without leading or trailing "\" and compared ignoring case.
    const HiveKey* key(const QString& path) const;
    HiveKey& addKey(const QString& path);
    // True when the key or one of its sub-keys is present.
    bool keyExists(const QString& path) const;

    static QString normalise(const QString& path);
    static QString escape(const QString& text, bool name);
    static QString unescape(const QString& text);

private:
    std::map<QString, HiveKey> m_keys; // by lower-case path
};

} // namespace registry
