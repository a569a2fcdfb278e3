#include "TableDamage.h"

#include <QFile>
#include <QList>

#include <sqlite3.h>

namespace testsupport {

namespace {

// The byte offset of the tree's first page and the page size; 0 when not found.
qint64 firstPage(const QString& path, const QString& tree, qint64* size)
{
    sqlite3* db = nullptr;
    qint64 offset = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = ?",
                           -1, &st, nullptr);
        const QByteArray name = tree.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            *size = sqlite3_column_int64(st, 1);
            offset = (sqlite3_column_int64(st, 0) - 1) * *size;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return offset;
}

} // namespace

bool damageCellPointer(const QString& path, const QString& tree, int cell,
                       const std::function<int(const QList<int>&)>& value)
{
    qint64 size = 0;
    const qint64 page = firstPage(path, tree, &size);
    QFile f(path);
    if (page <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek(page))
        return false;
    const QByteArray header = f.read(8);
    // 0x0d: a leaf of rows, 0x0a: a leaf of an index.
    if (header.size() != 8 || (header.at(0) != 0x0d && header.at(0) != 0x0a))
        return false;
    const int cells = (uchar(header.at(3)) << 8) | uchar(header.at(4));
    const QByteArray array = f.read(2 * cells);
    QList<int> pointers;
    for (int i = 0; i + 1 < array.size(); i += 2)
        pointers << ((uchar(array.at(i)) << 8) | uchar(array.at(i + 1)));
    if (cell < 0 || cell >= pointers.size())
        return false;
    const int v = value(pointers);
    const char bytes[2] = {char(v >> 8), char(v & 0xff)};
    return f.seek(page + 8 + 2 * cell) && f.write(bytes, 2) == 2;
}

bool damageTreePage(const QString& path, const QString& tree)
{
    qint64 size = 0;
    const qint64 page = firstPage(path, tree, &size);
    QFile f(path);
    if (page <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek(page + size * 3 / 4))
        return false;
    return f.write(QByteArray(int(size / 4), '\x5a')) == size / 4;
}

bool dropFromIndexes(const QString& path, qint64 rowid)
{
    const QString copy = path + QStringLiteral(".senzariga");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return false;
    QList<qint64> roots;
    qint64 size = 0;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK;
    const QByteArray sql = "DELETE FROM records WHERE rowid = " + QByteArray::number(rowid);
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                       "WHERE type = 'index' AND tbl_name = 'records'",
                       -1, &st, nullptr);
    while (ok && sqlite3_step(st) == SQLITE_ROW) {
        roots << sqlite3_column_int64(st, 0);
        size = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile from(copy);
    QFile to(path);
    ok = ok && !roots.isEmpty() && from.open(QIODevice::ReadOnly) && to.open(QIODevice::ReadWrite);
    for (qint64 root : roots) {
        const qint64 offset = (root - 1) * size;
        QByteArray page;
        ok = ok && from.seek(offset) && (page = from.read(size)).size() == size && page.at(0) == 0x0a && to.seek(offset)
             && to.write(page) == size;
    }
    from.close();
    QFile::remove(copy);
    return ok;
}

bool damageFreePageCount(const QString& path, quint32 count)
{
    QFile f(path);
    const char bytes[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
    return f.open(QIODevice::ReadWrite) && f.seek(36) && f.write(bytes, 4) == 4;
}

} // namespace testsupport
