#pragma once
// The contents of one hive file and its text form.

#include <QByteArrayList>
#include <QHash>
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
    // Lines found under this key that are not values (comments, lines without
    // "=", text that is not UTF-8, a broken header and what follows it), kept
    // as they were so that rewriting the file loses nothing.
    QByteArrayList kept;

    const HiveValue* find(const QString& name) const;
    void set(const QString& name, const QString& value);

private:
    QHash<QString, qsizetype> m_index; // lower-case name -> position in values
};

class HiveData {
public:
    // Parses the text of a hive file. Lines that make no sense are not values,
    // but they are kept and written back by serialize().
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
    QByteArrayList m_keptBefore; // lines not understood before the first key
};

} // namespace registry
