#include "HiveData.h"

#include <QStringList>

namespace registry {
namespace {

QString lower(const QString& s) { return s.toLower(); }

// Splits a value line at its first '=' that is not escaped; false when there is none.
bool splitLine(const QString& line, QString* name, QString* value)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (line.at(i) == u'=') {
            *name = line.left(i);
            *value = line.mid(i + 1);
            return true;
        }
    }
    return false;
}

} // namespace

const HiveValue* HiveKey::find(const QString& name) const
{
    for (const HiveValue& v : values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

void HiveKey::set(const QString& name, const QString& value)
{
    for (HiveValue& v : values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    }
    values.append({name, value});
}

QString HiveData::normalise(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString HiveData::escape(const QString& text, bool name)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (name && (c == u'=' || (i == 0 && (c == u'[' || c == u';' || c == u'#' || c == u' '))))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

QString HiveData::unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == u'r')
            out += u'\r';
        else if (n == u'n')
            out += u'\n';
        else if (n == u'\\' || n == u'=' || n == u'[' || n == u';' || n == u'#' || n == u' ')
            out += n;
        else // not one of ours: keep it as written
            out += c, out += n;
    }
    return out;
}

HiveData HiveData::parse(const QByteArray& text)
{
    HiveData data;
    HiveKey* current = nullptr;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (t.startsWith(u'[')) {
            if (t.endsWith(u']'))
                current = &data.addKey(normalise(t.mid(1, t.size() - 2)));
            else
                current = nullptr; // a broken header: skip its lines too
            continue;
        }
        QString name, value;
        if (current && splitLine(line, &name, &value))
            current->set(unescape(name), unescape(value));
    }
    return data;
}

QByteArray HiveData::serialize(const QString& title) const
{
    QString out = QLatin1String("; ") + title + QLatin1String("\n");
    for (const auto& [id, key] : m_keys) {
        out += QLatin1String("\n[\\") + key.path + QLatin1String("]\n");
        for (const HiveValue& v : key.values)
            out += escape(v.name, true) + u'=' + escape(v.value, false) + u'\n';
    }
    return out.toUtf8();
}

const HiveKey* HiveData::key(const QString& path) const
{
    const auto it = m_keys.find(lower(path));
    return it == m_keys.end() ? nullptr : &it->second;
}

HiveKey& HiveData::addKey(const QString& path)
{
    auto [it, inserted] = m_keys.try_emplace(lower(path));
    if (inserted)
        it->second.path = path;
    return it->second;
}

bool HiveData::keyExists(const QString& path) const
{
    if (path.isEmpty())
        return true;
    const QString id = lower(path);
    const QString below = id + u'\\';
    for (const auto& entry : m_keys)
        if (entry.first == id || entry.first.startsWith(below))
            return true;
    return false;
}

} // namespace registry
