#pragma once
// Numbered and bulleted lists: the list table (\listtable, \listoverridetable)
// and the labels of paragraphs whose writer left out their \listtext.

#include <QList>
#include <QMap>
#include <QString>

#include <array>

namespace richtext::rtf {

struct ListLevelDef {
    int format = 0;   // \levelnfc: 0 1, 1 I, 2 i, 3 A, 4 a, 22 01, 23 bullet, 255 none
    int start = 1;    // \levelstartat
    QString text;     // \leveltext: its length, then characters and level placeholders (0-8)
};

struct ListDef {
    int id = 0;
    QList<ListLevelDef> levels;
};

constexpr int kListLevels = 9;

// The numbering of older word processors: each numbered paragraph carries
// its definition in a \pn group.
struct OldListDef {
    static constexpr int kBody = 10;   // \pnlvlbody: a simple numbered list
    static constexpr int kBullet = 11; // \pnlvlblt
    int level = 0;  // 1-9 outline levels (\pnlvlN), kBody, kBullet; 0 none (\pnlvlcont)
    int format = 0; // as \levelnfc
    int start = 1;  // \pnstart
    QString before; // \pntxtb: text before the number, or the bullet
    QString after;  // \pntxta
    bool operator==(const OldListDef&) const = default;
};

class ListNumbering {
public:
    // While reading the tables.
    void beginList() { m_lists.append(ListDef()); m_inOverride = false; }
    void beginLevel();
    void setFormat(int format);
    void setStart(int start);
    void appendLevelText(const QString& text);
    void setListId(int id);
    void beginOverride() { m_inOverride = true; m_overrideId = 0; }
    void setOverride(int ls);

    // The label of the next paragraph of list override `ls` at `level`
    // (counting it); empty when the list is not known.
    QString nextLabel(int ls, int level);

    // The number (from 1) of an old-style definition; paragraphs of equal
    // definitions are numbered on, as one list. 0 for none.
    int oldList(const OldListDef& def);
    // The label of the next paragraph of that definition (counting it).
    QString nextOldLabel(int oldList);

private:
    ListLevelDef* currentLevel();
    const ListDef* listOf(int ls) const;

    QList<ListDef> m_lists;
    QMap<int, int> m_overrides; // \ls number -> \listid
    bool m_inOverride = false;
    int m_overrideId = 0;
    QMap<int, std::array<int, kListLevels>> m_counters; // by \ls, 0 = not started
    QList<OldListDef> m_oldLists;
    QList<int> m_oldCounters; // by old list, 0 = not started
};

} // namespace richtext::rtf
