#pragma once
// A cursor on one table: the program's "table component".
//
//   tables::Table t;
//   t.setDatabaseName(folder);            // or "MEMORY"
//   t.setTableName("INDICE");
//   t.setIndexName("CodIndex");           // "" = primary index (default)
//   if (!t.open(&error)) ...
//   for (t.first(); !t.eof(); t.next())
//       qDebug() << t.fieldByName("TITOLO").asString();
//   t.append(); t.fieldByName("TITOLO").setString("x"); t.post(&error);
//   if (t.findKey({42})) { t.edit(); ...; t.post(); }
//
// Rows are listed in the order of the current index (the row number of the
// file when the table has no index), limited by a range and a filter. The
// list is read again by refresh(), after a post that may move rows, and when
// the range, filter or index changes; the values of a row are read when the
// cursor moves to it, so several cursors on one table see each other's
// posted rows after refresh(). A post writes at once, or at commit() when a
// transaction was started. Failures come back as false with lastError().

#include "Field.h"
#include "FieldDefs.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tables {

class TableData;

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum LocateOption {
    LocateCaseInsensitive = 1,
    LocatePartialKey = 2, // the value starts the field's text
    LocateAnywhere = 4,   // the value is found anywhere in the field's text
};

using Bookmark = qint64; // 0 = none

class Table {
public:
    using Callback = std::function<void(Table&)>;

    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Where and what; change only while closed.
    void setDatabaseName(const QString& database) { m_database = database; }
    const QString& databaseName() const { return m_database; }
    void setTableName(const QString& name) { m_tableName = name; }
    const QString& tableName() const { return m_tableName; }
    // Index to order by ("" = primary). While open the current row is kept.
    bool setIndexName(const QString& name);
    const QString& indexName() const { return m_indexName; }
    const IndexDef* currentIndex() const;

    bool open(QString* error = nullptr);
    void close(); // an edit not yet posted is discarded
    bool isOpen() const { return m_data != nullptr; }
    bool exists() const;
    QString lastError() const { return m_error; }
    const TableDef& definition() const;

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount();
    bool isEmpty() { return recordCount() == 0; }
    int recNo() const { return m_pos + 1; } // 1-based, 0 when empty
    // Makes row n (1-based, in the current order) current.
    bool setRecNo(int n);
    // The value of a field in row `position` (0-based, current order)
    // without moving the cursor: for views that show many rows.
    QVariant peekValue(int position, int fieldIndex);
    Bookmark bookmarkAt(int position);

    // Fields, valid while the cursor is open. fieldByName of a missing name
    // gives an invalid field that reads as null and refuses writes, and
    // sets lastError().
    int fieldCount() const { return int(m_fields.size()); }
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);
    Field& field(int index);

    // Searches. On success the row found becomes current; on failure the
    // cursor stays where it was. Values as Field::setValue takes them
    // (amounts as qint64 hundredths, dates as QDate, Booleans as bool).
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    // Like locate, among the rows after the current one.
    bool locateNext(const QStringList& fields, const QVariantList& values, int options = 0);
    // Exact match of the first values.size() fields of the current index.
    bool findKey(const QVariantList& values);

    // Range on the first fields of the current index, ends included.
    bool setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();
    // Filter expression (see Filter.h); "?" takes the next of params.
    bool setFilter(const QString& expression, const QVariantList& params = {});
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    const QString& filter() const { return m_filterText; }

    Bookmark bookmark() const { return currentRowid(); }
    bool gotoBookmark(Bookmark bookmark);

    // Editing.
    DataSetState state() const { return m_state; }
    bool append();
    bool insert() { return append(); }
    bool edit();
    bool post(QString* error = nullptr);
    void cancel();
    bool deleteRecord(QString* error = nullptr);
    // With the switch on, a non-null value written to an auto-increment
    // field is kept (and the counter moves past it).
    void setExplicitAutoInc(bool on) { m_explicitAutoInc = on; }

    void refresh();

    // Controls (views) are told of changes only while not disabled; the
    // calls nest, and the last enableControls() tells of a full change.
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }
    enum class Change { Scrolled, RecordChanged, Reset };
    int addObserver(std::function<void(Table&, Change)> observer);
    void removeObserver(int id);

    Callback afterPost;
    Callback afterDelete;
    Callback afterScroll;

    // Transactions on the table's database (shared by its other cursors).
    bool startTransaction();
    bool commit();
    bool rollback();
    // Writes pending data to the file (posts are written at once; nothing
    // is buffered outside a transaction).
    bool flushBuffers();

    // Used by Field.
    const Value& valueAt(int index) const;
    bool setValueAt(int index, const Value& value);
    void setError(const QString& error) { m_error = error; }

private:
    qint64 currentRowid() const { return m_current; }
    bool ensureList();
    bool reloadList();
    void loadRow() const;
    void readRows(const std::vector<qint64>& rowids) const;
    void moveTo(int pos);
    void scrolled();
    void notify(Change change);
    bool fail(const QString& text, QString* error = nullptr);
    bool checkBrowseMode();
    bool translateCurrentFilter();
    QString whereClause(std::vector<Value>* params) const;
    bool conditionFor(const QString& field, const QVariant& value, int options, QString* sql, std::vector<Value>* params);
    bool locateRow(const QStringList& fields, const QVariantList& values, int options, bool afterCurrent);
    void moveToEnd(bool last);
    bool search(const QString& where, const std::vector<Value>& params, bool afterCurrent);
    int positionOf(qint64 rowid);
    bool orderDependsOn(int column) const;

    QString m_database;
    QString m_tableName;
    QString m_indexName;
    QString m_openKey;
    std::shared_ptr<TableData> m_data;
    QString m_error;

    std::deque<Field> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case names
    QHash<QString, int> m_fieldExact; // names as defined
    std::unique_ptr<Field> m_invalidField;

    std::vector<qint64> m_rowids;
    QHash<qint64, int> m_positions;
    bool m_positionsValid = false;
    bool m_listDirty = true;
    qint64 m_current = 0; // rowid of the current row, kept when the list is read again
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    mutable std::vector<Value> m_row;
    mutable bool m_rowLoaded = false;
    // Rows read ahead while walking in order, valid for one store generation.
    mutable std::unordered_map<qint64, std::vector<Value>> m_ahead;
    mutable quint64 m_aheadGeneration = 0;
    mutable int m_lastLoadedPos = -2;
    std::vector<Value> m_buffer;
    std::vector<bool> m_changed;
    DataSetState m_state = DataSetState::Inactive;
    bool m_explicitAutoInc = false;

    QString m_rangeSql;
    std::vector<Value> m_rangeParams;
    QStringList m_rangeFields;
    QString m_filterText;
    QString m_filterSql;
    std::vector<Value> m_filterParams;
    QStringList m_filterFields;
    QVariantList m_filterPlaceholders;
    bool m_filtered = false;

    int m_disabled = 0;
    int m_nextObserver = 1;
    std::vector<std::pair<int, std::function<void(Table&, Change)>>> m_observers;
};

} // namespace tables
