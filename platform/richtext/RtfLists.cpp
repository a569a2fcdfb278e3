/*
 * Builds the labels of list paragraphs from RTF list tables. ListNumbering is fed in reading
 * order: beginList, then beginLevel, whose setters act on the last level of the last list; after
 * beginOverride, setListId records the override's list id and setOverride maps an \ls number to
 * it. nextLabel finds the list through that map, counts the paragraph per \ls and level, and
 * expands the level text. Old \pn definitions are merged into numbered lists that have their own
 * counters.
 */
#include "RtfLists.h"

namespace richtext::rtf {

namespace {

// Lists of real documents have a few dozen entries; more is garbage.
constexpr int kMaxLists = 1024;
// appendLevelText keeps at most this many characters of a level's \leveltext.
constexpr int kMaxLevelText = 64;

QString roman(int n)
{
    static const std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                         {90, "xc"}, {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"},
                                                         {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    // Clamped to what the numerals here can write; 1994 gives m, cm, xc, iv: "mcmxciv".
    n = qBound(1, n, 3999);
    for (const auto& [value, text] : kParts) {
        while (n >= value) {
            out += QLatin1String(text);
            n -= value;
        }
    }
    return out;
}

QString letters(int n)
{
    QString out;
    n = qMax(1, n);
    // Base 26 with no zero digit: 26 gives "z", 27 gives "aa", 28 gives "ab".
    while (n > 0) {
        --n;
        out.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return out;
}

// Format codes are those of ListLevelDef: 22 pads to two digits (7 gives "07"), 255 shows no
// number, and unknown codes fall back to decimal.
QString number(int n, int format)
{
    switch (format) {
    case 1: return roman(n).toUpper();
    case 2: return roman(n);
    case 3: return letters(n).toUpper();
    case 4: return letters(n);
    case 22: return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
    case 255: return QString();
    default: return QString::number(n);
    }
}

// A bullet's character: symbol-font bullets (private-use code points, the
// middle dot of Symbol) are shown as the bullet they stand for.
QChar bullet(QChar c)
{
    const char16_t u = c.unicode();
    // Control characters below 0x20 also become a bullet.
    if ((u >= 0xF000 && u <= 0xF0FF) || u == 0x00B7 || u < 0x20)
        return QChar(0x2022);
    return c;
}

} // namespace

ListLevelDef* ListNumbering::currentLevel()
{
    // Null while an override is read or before any list or level exists, so the setters below then
    // do nothing.
    if (m_inOverride || m_lists.isEmpty() || m_lists.last().levels.isEmpty())
        return nullptr;
    return &m_lists.last().levels.last();
}

void ListNumbering::beginLevel()
{
    // A list keeps at most kListLevels levels; the words of a further \listlevel then fall on the
    // last level.
    if (!m_inOverride && !m_lists.isEmpty() && m_lists.last().levels.size() < kListLevels)
        m_lists.last().levels.append(ListLevelDef());
}

void ListNumbering::setFormat(int format)
{
    if (ListLevelDef* l = currentLevel())
        l->format = format;
}

void ListNumbering::setStart(int start)
{
    if (ListLevelDef* l = currentLevel())
        l->start = qBound(0, start, 32767);
}

void ListNumbering::appendLevelText(const QString& text)
{
    if (ListLevelDef* l = currentLevel(); l && l->text.size() < kMaxLevelText)
        l->text += text.left(kMaxLevelText - l->text.size());
}

void ListNumbering::setListId(int id)
{
    if (m_inOverride)
        m_overrideId = id;
    else if (!m_lists.isEmpty())
        m_lists.last().id = id;
    // Once the lists outnumber kMaxLists, the oldest is dropped, and listOf can no longer find it.
    if (m_lists.size() > kMaxLists)
        m_lists.removeFirst();
}

void ListNumbering::setOverride(int ls)
{
    if (m_inOverride && m_overrides.size() < kMaxLists)
        m_overrides.insert(ls, m_overrideId);
}

const ListDef* ListNumbering::listOf(int ls) const
{
    // Two steps: the \ls number gives a list id through the override map, then the first list with
    // that id is taken.
    const auto it = m_overrides.constFind(ls);
    if (it == m_overrides.constEnd())
        return nullptr;
    for (const ListDef& list : m_lists)
        if (list.id == it.value())
            return &list;
    return nullptr;
}

int ListNumbering::oldList(const OldListDef& def)
{
    // Level 0 (\pnlvlcont) gets no list; equal definitions share one index, so their paragraphs
    // count on.
    if (def.level <= 0)
        return 0;
    const qsizetype found = m_oldLists.indexOf(def);
    if (found >= 0)
        return int(found) + 1;
    if (m_oldLists.size() >= kMaxLists)
        return 0;
    m_oldLists.append(def);
    m_oldCounters.append(0);
    return int(m_oldLists.size());
}

QString ListNumbering::nextOldLabel(int oldList)
{
    if (oldList <= 0 || oldList > m_oldLists.size())
        return QString();
    const OldListDef& def = m_oldLists[oldList - 1];
    if (def.level == OldListDef::kBullet)
        return QString(def.before.isEmpty() ? QChar(0x2022) : bullet(def.before[0]));
    int& counter = m_oldCounters[oldList - 1];
    // The first paragraph takes \pnstart (at least 1), and later ones add one; a counter reset to
    // 0 starts again.
    counter = counter > 0 ? counter + 1 : qMax(1, def.start);
    // A heading of an outline starts its lower levels again.
    if (def.level < OldListDef::kBody)
        for (qsizetype i = 0; i < m_oldLists.size(); ++i)
            if (m_oldLists[i].level > def.level && m_oldLists[i].level < OldListDef::kBody)
                m_oldCounters[i] = 0;
    return def.before + number(counter, def.format) + def.after;
}

QString ListNumbering::nextLabel(int ls, int level)
{
    const ListDef* list = listOf(ls);
    if (!list || level < 0 || level >= list->levels.size())
        return QString();
    // Counters are kept per \ls, not per list id, so two overrides of one list count apart; a new
    // entry starts every level at 0.
    std::array<int, kListLevels>& counters = m_counters[ls];
    const ListLevelDef& def = list->levels[level];
    // Counting a level resets all deeper ones: after 1.2, a new top-level item gives 2 and its
    // next child 2.1.
    counters[size_t(level)] = counters[size_t(level)] > 0 ? counters[size_t(level)] + 1 : qMax(1, def.start);
    for (int deeper = level + 1; deeper < kListLevels; ++deeper)
        counters[size_t(deeper)] = 0;
    if (def.text.isEmpty())
        return QString();
    // The first character is the label's length, bounded by the characters after it. With length
    // 2, placeholder 0 and '.', a level-0 counter of 3 gives "3.".
    const int length = qMin(int(def.text[0].unicode()), int(def.text.size()) - 1);
    QString label;
    for (int i = 1; i <= length; ++i) {
        const QChar c = def.text[i];
        // In a bullet level every character is taken as the bullet, placeholder codes included.
        if (def.format == 23) {
            label += bullet(c);
        } else if (c.unicode() < kListLevels) {
            const int l = c.unicode();
            const int format = l < list->levels.size() ? list->levels[l].format : 0;
            // A level not counted yet shows its start value, and one without a definition shows 1.
            const int value = counters[size_t(l)] > 0 ? counters[size_t(l)] : (l < list->levels.size() ? qMax(1, list->levels[l].start) : 1);
            label += number(value, format);
        } else {
            label += c;
        }
    }
    return label;
}

} // namespace richtext::rtf
