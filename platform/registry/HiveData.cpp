/*
 * Reads and writes the INI-like text of one hive while keeping every line it does not understand.
 * parse() walks the lines in order, creating keys through addKey and values through HiveKey::set,
 * and routes comments, non-UTF-8 text and stray lines into the kept list of whichever section is
 * current. Keys live in a std::map by lower-case path and values in a list with a lower-case hash
 * index, so lookups ignore case while the first spelling is kept. serialize() writes the title,
 * the kept lines from before the first key, then each key in map order with its values escaped and
 * its kept lines after them.
 */
#include "HiveData.h"

#include <QStringDecoder>
#include <QStringList>

namespace registry {
namespace {

// Case folding for both key paths and value names, so the two kinds of lookup agree.
QString lower(const QString& s) { return s.toLower(); }

// Splits a value line at its first '=' that is not escaped; false when there is none.
bool splitLine(const QString& line, QString* name, QString* value)
{
    // A backslash skips the next character: "a\=b=c" splits into name "a\=b" and value "c".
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

// The pointer goes into values, so a later set() that appends can invalidate it.
const HiveValue* HiveKey::find(const QString& name) const
{
    const auto it = m_index.constFind(lower(name));
    return it == m_index.constEnd() ? nullptr : &values.at(*it);
}

// An existing name gets only a new value: set("Path") and then set("PATH") keeps the spelling
// "Path".
void HiveKey::set(const QString& name, const QString& value)
{
    const QString id = lower(name);
    const auto it = m_index.constFind(id);
    if (it != m_index.constEnd()) {
        values[*it].value = value;
        return;
    }
    // The index is the position the value will take, because it is recorded before the append.
    m_index.insert(id, values.size());
    values.append({name, value});
}

QString HiveData::normalise(const QString& path)
{
    // Empty segments are dropped: "\A\\B\" becomes "A\B".
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

// For names, '=' anywhere and a leading '[', ';', '#' or space are escaped, since parse() would
// otherwise read them as a split, a header, a comment or trimmed space; values may hold '='
// because only the first unescaped one splits.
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
        // A backslash at the very end has nothing to escape and is kept.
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
    // Lines not understood go to the current section's list: m_keptBefore until the first header,
    // then the key's own list.
    QByteArrayList* kept = &data.m_keptBefore;
    const QByteArrayList lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray raw = lines.at(n);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QByteArray t = raw.trimmed();
        // Blank lines and the title line that serialize() writes come back anew.
        if (t.isEmpty() || (n == 0 && (t == "; HKEY_LOCAL_MACHINE" || t == "; HKEY_CURRENT_USER")))
            continue;
        // A fresh decoder for each line, so one bad line does not affect the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8(raw);
        // Lines that are not UTF-8 are kept byte for byte.
        if (utf8.hasError()) {
            kept->append(raw);
            continue;
        }
        if (t.startsWith('[') && t.endsWith(']')) {
            // "[\SOFTWARE\X]" becomes "SOFTWARE\X"; a repeated header in any case joins the same
            // key through addKey.
            current = &data.addKey(normalise(line.trimmed().mid(1).chopped(1)));
            kept = &current->kept;
            continue;
        }
        // kept still points at the previous section, so the broken header and the lines after it
        // are stored there until the next good header.
        if (t.startsWith('['))
            current = nullptr; // a broken header: its lines are no key's values
        QString name, value;
        if (current && !t.startsWith(';') && !t.startsWith('#') && splitLine(line, &name, &value))
            current->set(unescape(name), unescape(value));
        else
            kept->append(raw);
    }
    return data;
}

QByteArray HiveData::serialize(const QString& title) const
{
    QByteArray out = "; " + title.toUtf8() + '\n';
    for (const QByteArray& line : m_keptBefore)
        out += line + '\n';
    // Keys come out in lower-case path order, so a rewritten file is sorted and sub-keys follow
    // their parents.
    for (const auto& [id, key] : m_keys) {
        out += "\n[\\" + key.path.toUtf8() + "]\n";
        for (const HiveValue& v : key.values)
            out += (escape(v.name, true) + u'=' + escape(v.value, false)).toUtf8() + '\n';
        for (const QByteArray& line : key.kept)
            out += line + '\n';
    }
    return out;
}

const HiveKey* HiveData::key(const QString& path) const
{
    const auto it = m_keys.find(lower(path));
    return it == m_keys.end() ? nullptr : &it->second;
}

HiveKey& HiveData::addKey(const QString& path)
{
    // An existing entry is returned unchanged, so the first spelling of a path stays.
    auto [it, inserted] = m_keys.try_emplace(lower(path));
    if (inserted)
        it->second.path = path;
    return it->second;
}

bool HiveData::keyExists(const QString& path) const
{
    // The empty path is the root, which always exists.
    if (path.isEmpty())
        return true;
    const QString id = lower(path);
    if (m_keys.count(id))
        return true;
    // Sub-keys sort right after their own prefix.
    const QString below = id + u'\\';
    const auto it = m_keys.lower_bound(below);
    return it != m_keys.end() && it->first.startsWith(below);
}

} // namespace registry
