/*
 * Holds the whole result of a query in memory as a snapshot, moves a current row through it and
 * writes changed rows back to their base table. The set is read-only unless load gets a rowid for
 * each row and finds one table behind the columns. SetValue and AddNew change only the snapshot
 * and note the row in pending; a move, Update, UpdateBatch, Requery or a filter change writes it.
 * Rows keep their index for the life of a snapshot, and visible maps shown positions to those
 * indexes. Updates and deletes first compare the original values, so another user's change is
 * noticed.
 */
#include "Recordset.h"

#include "DbTransaction.h"
#include "RecordsetValues.h"
#include "ServerConnection.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <map>

namespace {

const QString RowidColumn = QStringLiteral("__rowid__");

DbError noCurrentRecord()
{
    return DbError(DbError::NoCurrentRecord, QStringLiteral("没有当前记录。"));
}

// True when every item of the select list that follows selectEnd is a
// column of the table as it stands, a bare or quoted name (perhaps after
// "table.") or "*": an alias or an expression names what the table does
// not hold, so such a set cannot be written back.
bool selectsColumnsAsTheyAre(const QString& statement, qsizetype selectEnd)
{
    // One optional qualifier, then a name or a star. "t.name" and "[Full Name]" pass, while "name
    // n", "a + b" and "count(*)" do not.
    static const QRegularExpression column(
        QStringLiteral(R"(^(?:(?:[\p{L}\p{N}_$]+|"(?:[^"]|"")+"|`(?:[^`]|``)+`|\[[^\]]+\])\s*\.\s*)?)"
                       R"((?:\*|[\p{L}\p{N}_$]+|"(?:[^"]|"")+"|`(?:[^`]|``)+`|\[[^\]]+\])$)"));
    // The word boundary keeps a column such as from_date from ending the list.
    static const QRegularExpression from(QStringLiteral(R"(from\b)"), QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    bool fromFound = false;
    qsizetype itemStart = selectEnd;
    int depth = 0;
    QChar quote;
    // Splits the list at commas outside quotes and parentheses, up to the first "from" after a
    // space at depth 0. For a, "b,c" from t the items are a and "b,c". A doubled quote closes and
    // reopens at once, so it needs no case of its own.
    for (qsizetype i = selectEnd; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char(',')) {
            items << statement.mid(itemStart, i - itemStart);
            itemStart = i + 1;
        } else if (depth == 0 && c.isSpace()
                   && from.match(statement, i + 1, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption)
                          .hasMatch()) {
            items << statement.mid(itemStart, i - itemStart);
            fromFound = true;
            break;
        }
    }
    if (!fromFound)
        return false;
    for (const QString& item : std::as_const(items)) {
        if (!column.match(item.trimmed()).hasMatch())
            return false;
    }
    return true;
}

// The statement with the table's rowid put first in the select list, or an
// empty text when the statement cannot be a plain select of one table's
// columns.
QString keyedStatement(const QSqlDatabase& database, const QString& statement)
{
    static const QRegularExpression select(QStringLiteral(R"(^\s*select\s+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // These words are looked for in the whole text, literals included. A condition such as name =
    // 'union' therefore also gives up the key, which costs the set its updates but not its rows.
    static const QRegularExpression notPlain(
        QStringLiteral(R"(\b(distinct|group\s+by|having|join|union|intersect|except)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = select.match(statement);
    if (!match.hasMatch() || notPlain.match(statement).hasMatch()
        || !selectsColumnsAsTheyAre(statement, match.capturedEnd()))
        return {};
    // "select name from t" becomes "select rowid AS" the quoted alias, then ", name from t". The
    // rest of the statement is untouched, so its placeholders keep their order.
    return QStringLiteral("select rowid AS %1, ").arg(QuoteIdentifier(database, RowidColumn))
        + statement.mid(match.capturedEnd());
}

// NULL columns are kept as invalid variants, whatever type the driver gave them.
QVariant stored(QVariant value)
{
    return value.isNull() ? QVariant() : value;
}

// Stricter than QVariant's own ==, which converts between number types: an integer 1 and a real
// 1.0 differ here. Two invalid variants, the form NULL is kept in, are identical.
bool identical(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.metaType() == b.metaType() && a == b;
}

}

// A deleted row keeps its slot and is only marked, because pending, visible and bookmarks all
// refer to rows by index and erasing one would shift the rest.
struct Recordset::Row
{
    enum class State : quint8 { Stored, Edited, Added, Deleted };
    // Stays 0 in a set without a key, and in an added row until its insert has supplied the key.
    qint64 rowid = 0;
    State state = State::Stored;
};

// What a changed row remembers: the values it was read with (edited rows
// only) and which columns were set.
struct Recordset::Pending
{
    // Compared with the table when the row is updated or deleted, and put back by CancelUpdate.
    QVariantList original;
    // One flag per column; writeRow names only the flagged columns in its insert or update.
    std::vector<bool> changed;
};

// The outcome of writing one row, applied to the snapshot only once every
// row of the write has succeeded.
struct Recordset::Written
{
    int index;
    qint64 rowid;
    // Empty when the row was not found again after the write; apply then keeps the values already
    // shown.
    QVariantList values;
};

// All state of an open set. Close drops it, so a null m_snapshot means closed, and Requery swaps
// in a new one only after load has succeeded.
struct Recordset::Snapshot
{
    QStringList names;
    // The base table; empty when the set is read-only.
    QString table;
    // Counts the shown columns only, without the key that load puts first.
    int columns = 0;
    std::vector<Row> rows;
    // The values of all rows, by index into rows.
    RecordsetValues values;
    // Keyed by index into rows. A row has an entry exactly while its state is Edited or Added, so
    // the two must change together.
    std::map<int, Pending> pending;
    // Indexes into rows of the rows shown, in ascending order.
    std::vector<int> visible;
    // Visible index of the current row; -1 is BOF and visible.size() EOF.
    int position = 0;
    // The current row was deleted: no current row, position is the follower.
    bool onDeleted = false;
    // The filter column and value are read only while this is true.
    bool filtered = false;
    int filterColumn = -1;
    QVariant filterValue;
    // Where AddNew started from, for CancelUpdate: a row index, or -1.
    int addedFrom = -1;
    // Tells BOF from the other places without a current row, for which addedFrom is -1 as well.
    bool addedAtBOF = false;

    int size() const { return int(visible.size()); }
    bool hasCurrent() const { return !onDeleted && position >= 0 && position < size(); }
};

QString Field::Name() const
{
    return m_recordset->FieldNames().at(m_column);
}

// A Field holds only the set and a column number, so it reads whatever row is current at the time
// of the call, not the row that was current when Fields returned it.
QVariant Field::Value() const
{
    return m_recordset->Value(m_column);
}

void Field::SetValue(const QVariant& value) const
{
    m_recordset->SetValue(m_column, value);
}

// The query runs at once, so a closed connection or a refused statement throws out of the
// constructor.
Recordset::Recordset(QSqlDatabase database, const QString& statement, const QVariantList& values, QObject* parent)
    : QObject(parent)
    , m_connectionName(database.connectionName())
    , m_statement(statement)
    , m_values(values)
{
    m_snapshot = load();
    rebuildVisible();
}

// Copies the snapshot without asking the database again. Filter and position are not taken over:
// the copy starts unfiltered on its first row.
Recordset::Recordset(const Recordset& source, CloneTag)
    : QObject(nullptr)
    , m_connectionName(source.m_connectionName)
    , m_statement(source.m_statement)
    , m_values(source.m_values)
{
    const Snapshot& from = *source.m_snapshot;
    m_snapshot = std::make_unique<Snapshot>();
    Snapshot& s = *m_snapshot;
    s.names = from.names;
    s.table = from.table;
    s.columns = from.columns;
    s.rows = from.rows;
    s.values = from.values;
    // The copy holds what is stored: edits not yet written are left out.
    for (const auto& [index, pending] : from.pending) {
        // An added row has no stored form to return to, so its slot is marked deleted instead.
        // Both sets then keep the same indexes, and a bookmark of one names the same row in the
        // other.
        Row& row = s.rows[index];
        if (row.state == Row::State::Added) {
            row.state = Row::State::Deleted;
        } else {
            s.values.setRowValues(index, pending.original);
            row.state = Row::State::Stored;
        }
    }
    rebuildVisible();
}

Recordset::~Recordset() = default;

// The connection is looked up by name at each use, and the false argument keeps Qt from opening it
// by itself. ReviveIfLost comes before the open test, so the test judges the connection as that
// call leaves it.
QSqlDatabase Recordset::connection() const
{
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    ServerConnection::ReviveIfLost(database);
    if (!database.isOpen())
        throw DbError(DbError::ObjectClosed, QStringLiteral("数据库连接已关闭,不允许此操作。"));
    return database;
}

// Builds a separate snapshot and does not touch the present one, so a Requery that fails here
// leaves the rows shown in place.
std::unique_ptr<Recordset::Snapshot> Recordset::load() const
{
    auto snapshot = std::make_unique<Snapshot>();
    Snapshot& s = *snapshot;
    const QSqlDatabase database = connection();
    const SqlDialect dialect = SqlDialect::of(database);
    QSqlQuery query(database);
    // The server's driver names the table of a column only on a query that
    // can scroll; it holds the whole result on the client either way.
    query.setForwardOnly(!dialect.isServer());
    const QString keyed = keyedStatement(database, m_statement);
    // When the engine refuses the keyed form, for example because the table has no rowid, the
    // statement is run as written and the set is read-only.
    const bool hasKey = !keyed.isEmpty() && query.prepare(keyed);
    if (!hasKey && !query.prepare(m_statement))
        throw StatementFailure(query);
    for (const QVariant& value : m_values)
        query.addBindValue(value);
    if (!query.exec())
        throw StatementFailure(query);

    const QSqlRecord record = query.record();
    // The columns of the result that the set shows: all but the key it put
    // first and the server's hidden row number.
    std::vector<int> shown;
    for (int c = hasKey ? 1 : 0; c < record.count(); ++c) {
        if (!dialect.hidesColumn(record.fieldName(c))) {
            shown.push_back(c);
            s.names << dialect.columnName(record.fieldName(c));
        }
    }
    s.columns = int(shown.size());
    s.values = RecordsetValues(s.columns);
    bool updatable = hasKey && s.columns > 0;
    QString table = updatable ? record.field(shown.front()).tableName() : QString();
    // One column from another table, or one for which the driver reports no table, makes the whole
    // set read-only.
    for (int c = 0; updatable && c < s.columns; ++c)
        updatable = !table.isEmpty() && record.field(shown[size_t(c)]).tableName() == table;

    while (query.next()) {
        Row row;
        if (hasKey) {
            const QVariant rowid = query.value(0);
            // A single row without a key is enough to make the set read-only, as a write could not
            // address it.
            updatable = updatable && !rowid.isNull();
            row.rowid = rowid.toLongLong();
        }
        s.rows.push_back(row);
        for (const int c : shown)
            s.values.append(query.value(c));
    }
    // next() returns false at the end and on an error alike. Without this test a result cut short
    // would pass for a complete one.
    if (query.lastError().isValid())
        throw StatementFailure(query);
    query.finish();
    s.values.squeeze();
    // Decided only after the last row, since a null key in any row withdraws it.
    if (updatable)
        s.table = table;
    return snapshot;
}

bool Recordset::IsOpen() const
{
    return m_snapshot != nullptr;
}

// A change not yet written is dropped, not saved. Closing a closed set does nothing and emits
// nothing.
void Recordset::Close()
{
    if (!m_snapshot)
        return;
    m_snapshot.reset();
    emit RowsReset();
}

void Recordset::requireOpen() const
{
    if (!m_snapshot)
        throw DbError(DbError::ObjectClosed, QStringLiteral("对象已关闭,不允许此操作。"));
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (!m_snapshot->hasCurrent())
        throw noCurrentRecord();
}

// Reads the snapshot without testing it, so callers must have passed requireOpen or requireCurrent
// first. The same holds for the check of a column number below.
void Recordset::requireUpdatable() const
{
    if (m_snapshot->table.isEmpty())
        throw DbError(DbError::NotUpdatable, QStringLiteral("记录集是只读的,不能更新。"));
}

void Recordset::requireColumn(int column) const
{
    if (column < 0 || column >= m_snapshot->columns)
        throw DbError(DbError::UnknownField, QStringLiteral("找不到第 %1 个字段。").arg(column));
}

int Recordset::requireColumn(const QString& name) const
{
    const int column = FieldIndex(name);
    if (column < 0)
        throw DbError(DbError::UnknownField, QStringLiteral("找不到字段“%1”。").arg(name));
    return column;
}

// Turns the shown position into an index into rows. With rows 2, 5 and 9 visible, position 1 gives
// index 5.
int Recordset::currentIndex() const
{
    requireCurrent();
    return m_snapshot->visible[m_snapshot->position];
}

// Counts the rows shown, so filtered and deleted rows are left out and an added row counts before
// it is written.
int Recordset::RecordCount() const
{
    requireOpen();
    return m_snapshot->size();
}

// An empty set is at BOF and EOF at once. Right after a Delete it is at neither, unless no row is
// left.
bool Recordset::IsBOF() const
{
    requireOpen();
    return m_snapshot->visible.empty() || (!m_snapshot->onDeleted && m_snapshot->position < 0);
}

bool Recordset::IsEOF() const
{
    requireOpen();
    return m_snapshot->visible.empty() || (!m_snapshot->onDeleted && m_snapshot->position >= m_snapshot->size());
}

// Checks no range and writes nothing: callers save the pending change first and pass a value from
// -1 (BOF) to size() (EOF).
void Recordset::moveToPosition(int position)
{
    m_snapshot->position = position;
    m_snapshot->onDeleted = false;
    emit MoveComplete();
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (m_snapshot->visible.empty())
        throw noCurrentRecord();
    // Comes before the move, so that when the write fails the exception leaves the edited row
    // current with its change still pending.
    savePending();
    moveToPosition(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    if (m_snapshot->visible.empty())
        throw noCurrentRecord();
    savePending();
    moveToPosition(m_snapshot->size() - 1);
}

void Recordset::MoveNext()
{
    requireOpen();
    // After a Delete the position already names the row that followed.
    const int target = m_snapshot->onDeleted ? m_snapshot->position : m_snapshot->position + 1;
    // Not tested after a Delete, where the target may be EOF itself. Deleting the last of three
    // rows leaves position 2 and size 2, so the move ends at EOF without an error.
    if (!m_snapshot->onDeleted && IsEOF())
        throw noCurrentRecord();
    savePending();
    moveToPosition(target);
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (!m_snapshot->onDeleted && IsBOF())
        throw noCurrentRecord();
    savePending();
    // Also right after a Delete: with the second of three rows deleted, position 1 names the
    // former third row and 0 the one before the gap. From position 0 it leads to BOF.
    moveToPosition(m_snapshot->position - 1);
}

void Recordset::MoveTo(int row)
{
    requireOpen();
    if (row < 0 || row >= m_snapshot->size())
        throw noCurrentRecord();
    // Going to the row that is already current does nothing, so its pending change stays unwritten
    // and no signal is sent.
    if (m_snapshot->hasCurrent() && m_snapshot->position == row)
        return;
    savePending();
    moveToPosition(row);
}

int Recordset::FieldCount() const
{
    requireOpen();
    return m_snapshot->columns;
}

QStringList Recordset::FieldNames() const
{
    requireOpen();
    return m_snapshot->names;
}

// Letter case is ignored, and of two columns with the same name the first is found. An unknown
// name gives -1, which requireColumn turns into an error.
int Recordset::FieldIndex(const QString& name) const
{
    requireOpen();
    const QStringList& names = m_snapshot->names;
    for (int c = 0; c < names.size(); ++c) {
        if (names[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

Field Recordset::Fields(const QString& name)
{
    requireCurrent();
    return Field(this, requireColumn(name));
}

Field Recordset::Fields(int column)
{
    requireCurrent();
    requireColumn(column);
    return Field(this, column);
}

QVariant Recordset::Value(int column) const
{
    const int index = currentIndex();
    requireColumn(column);
    return m_snapshot->values.value(index, column);
}

QVariant Recordset::Value(const QString& name) const
{
    requireCurrent();
    return Value(requireColumn(name));
}

void Recordset::SetValue(int column, const QVariant& value)
{
    const int index = currentIndex();
    requireColumn(column);
    requireUpdatable();
    const QVariant newValue = stored(value);
    const bool same = identical(m_snapshot->values.value(index, column), newValue);
    auto pending = m_snapshot->pending.find(index);
    if (pending == m_snapshot->pending.end()) {
        // Setting an untouched row to the value it already has starts no edit, so nothing is
        // written later.
        if (same)
            return;
        // Sent once when the edit starts, not again for each further column.
        emit WillChangeRecord();
        // The values are copied before the first change, since they serve as the original of the
        // row.
        Pending edit{m_snapshot->values.rowValues(index), std::vector<bool>(size_t(m_snapshot->columns), false)};
        pending = m_snapshot->pending.emplace(index, std::move(edit)).first;
        m_snapshot->rows[index].state = Row::State::Edited;
    }
    // Inside an edit the column is flagged even if the value is the same. In an added row, setting
    // NULL explicitly thus puts the column into the insert, and the table's default is not used.
    pending->second.changed[size_t(column)] = true;
    if (same)
        return;
    m_snapshot->values.setValue(index, column, newValue);
    emit RowChanged(m_snapshot->position);
}

void Recordset::SetValue(const QString& name, const QVariant& value)
{
    requireCurrent();
    SetValue(requireColumn(name), value);
}

void Recordset::AddNew()
{
    requireOpen();
    requireUpdatable();
    // Writes the change of the row being left before the new one starts.
    savePending();
    emit WillChangeRecord();
    Snapshot& s = *m_snapshot;
    // Keeps the index into rows, not the position, because an index stays valid whatever is shown.
    s.addedFrom = s.hasCurrent() ? s.visible[s.position] : -1;
    s.addedAtBOF = !s.hasCurrent() && !s.onDeleted && s.position < 0;
    const int index = int(s.rows.size());
    s.rows.push_back(Row{0, Row::State::Added});
    s.values.appendNullRow();
    s.pending.emplace(index, Pending{{}, std::vector<bool>(size_t(s.columns), false)});
    // The new index is the highest, so appending keeps visible ascending, as the search in
    // visibleIndexOf requires. The filter is not asked, so the new row shows even if it does not
    // match.
    s.visible.push_back(index);
    emit RowInserted(s.size() - 1);
    moveToPosition(s.size() - 1);
}

void Recordset::Update()
{
    const int index = currentIndex();
    // Only the current row can hold a change: every move writes it first.
    if (m_snapshot->pending.count(index))
        savePending();
}

void Recordset::UpdateBatch()
{
    requireOpen();
    if (m_snapshot->pending.empty())
        return;
    DbTransaction transaction(connection());
    const std::vector<Written> written = writePending();
    transaction.commit();
    // Applied only after the commit: if a write or the commit throws, the snapshot still holds
    // every change as pending.
    apply(written);
}

// Writes like UpdateBatch but opens no transaction around the rows. The snapshot is changed only
// when writePending returns without an exception.
void Recordset::savePending()
{
    if (!m_snapshot->pending.empty())
        apply(writePending());
}

std::vector<Recordset::Written> Recordset::writePending()
{
    // The indexes are copied out first, so the loop holds no iterator into pending while slots
    // connected to WillChangeRecord run.
    std::vector<int> rows;
    for (const auto& entry : m_snapshot->pending)
        rows.push_back(entry.first);
    std::vector<Written> written;
    for (int index : rows) {
        emit WillChangeRecord();
        written.push_back(writeRow(index));
    }
    return written;
}

// Changes the database only. The snapshot stays as it is until apply receives the returned
// outcome.
Recordset::Written Recordset::writeRow(int index) const
{
    const Snapshot& s = *m_snapshot;
    const Row& row = s.rows[index];
    const Pending& pending = s.pending.at(index);
    const QSqlDatabase database = connection();
    const QString table = QuoteIdentifier(database, s.table);
    QSqlQuery query(database);
    QStringList columns;
    QVariantList values;
    for (int c = 0; c < s.columns; ++c) {
        if (pending.changed[size_t(c)]) {
            columns << QuoteIdentifier(database, s.names[c]);
            values << s.values.value(index, c);
        }
    }
    qint64 rowid = row.rowid;
    if (row.state == Row::State::Added) {
        const QString returning = SqlDialect::of(database).returningRowid();
        // A new row with no column set needs this form, since an insert with an empty column list
        // is not valid in SQLite.
        if (columns.isEmpty()) {
            ExecuteStatement(query, QStringLiteral("insert into %1 default values").arg(table) + returning, {});
        } else {
            // One mark for each column: with a and b set, the text ends in "(a, b) values (?, ?)".
            const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            ExecuteStatement(
                query,
                QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QStringLiteral(", ")), marks)
                    + returning,
                values);
        }
        // Where the dialect has a returning clause the key is read from the insert's own result,
        // otherwise from the driver's last inserted id.
        rowid =
            returning.isEmpty() ? query.lastInsertId().toLongLong() : (query.next() ? query.value(0).toLongLong() : 0);
    } else {
        // The join puts " = ?" between the names and the last one is added by hand: a and b give
        // "a = ?, b = ?". The list is not empty, because SetValue flags a column as soon as it
        // marks a row Edited.
        changeIfUnchanged(QStringLiteral("update %1 set %2")
                              .arg(table, columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?")),
                          values, row.rowid, pending.original, QStringLiteral("该记录已被其他用户更改,无法保存。"));
    }
    return Written{index, rowid, readRow(rowid)};
}

// Runs an update or delete, given without its condition, only if the row still holds the original
// values; otherwise throws a DbError with the refusal text.
void Recordset::changeIfUnchanged(const QString& change, const QVariantList& values, qint64 rowid,
                                  const QVariantList& original, const QString& refusal) const
{
    const Snapshot& s = *m_snapshot;
    const QSqlDatabase database = connection();
    const SqlDialect dialect = SqlDialect::of(database);
    // The bound values must follow the order of the marks: first those of the change, then the
    // rowid, then the originals in column order.
    QStringList match{QStringLiteral("rowid = ?")};
    QVariantList bound = values;
    bound << rowid;
    // All columns of the set are compared, not just the changed ones. The comparison has to be
    // null-safe, because a plain = is not true for two NULLs and a row with an empty column would
    // never match.
    for (int c = 0; c < s.columns; ++c) {
        match << QuoteIdentifier(database, s.names[c]) + QLatin1Char(' ') + dialect.nullSafeEquals()
                + QStringLiteral(" ?");
        bound << original[c];
    }
    QSqlQuery query(database);
    ExecuteStatement(query, change + QStringLiteral(" where ") + match.join(QStringLiteral(" and ")), bound);
    if (query.numRowsAffected() > 0)
        return;
    // The comparison in the statement misses text that the file holds in
    // bytes that are not UTF-8 (a legacy row in the Chinese code page): its
    // decoded copy never equals the stored bytes. So the row is read again,
    // decoded the same way, under the write lock, and written by its rowid
    // when it still reads as it did.
    DbTransaction transaction(database);
    // A row deleted meanwhile reads back as an empty list, fails the size test and is refused like
    // a changed one.
    const QVariantList now = readRow(rowid);
    bool unchanged = now.size() == s.columns;
    for (int c = 0; unchanged && c < s.columns; ++c)
        unchanged = identical(now[c], original[c]);
    if (!unchanged)
        throw DbError(DbError::RecordChanged, refusal);
    // The key alone is enough here, as the comparison has just been made on the values read inside
    // this transaction.
    ExecuteStatement(query, change + QStringLiteral(" where rowid = ?"), values + QVariantList{rowid});
    transaction.commit();
}

// Reads a written row back, so that numbered keys, defaults and the engine's
// own conversions show.
QVariantList Recordset::readRow(qint64 rowid) const
{
    const Snapshot& s = *m_snapshot;
    const QSqlDatabase database = connection();
    QStringList columns;
    for (const QString& name : s.names)
        columns << QuoteIdentifier(database, name);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(query,
                     QStringLiteral("select %1 from %2 where rowid = ?")
                         .arg(columns.join(QStringLiteral(", ")), QuoteIdentifier(database, s.table)),
                     {rowid});
    // Stays empty when no row has this rowid; both callers tell that from the size.
    QVariantList values;
    if (query.next()) {
        for (int c = 0; c < s.columns; ++c)
            values << stored(query.value(c));
    }
    query.finish();
    return values;
}

void Recordset::apply(const std::vector<Written>& written)
{
    Snapshot& s = *m_snapshot;
    // All rows are settled before the first RowChanged is sent, so a slot does not meet a
    // half-applied write.
    for (const Written& w : written) {
        Row& row = s.rows[w.index];
        row.rowid = w.rowid;
        row.state = Row::State::Stored;
        // Without a complete row read back, the values the user entered stay in the snapshot.
        if (w.values.size() == s.columns)
            s.values.setRowValues(w.index, w.values);
        s.pending.erase(w.index);
    }
    for (const Written& w : written) {
        // The filter is not tested again: a row edited so that it no longer matches stays visible
        // until the list is rebuilt.
        const int visible = visibleIndexOf(w.index);
        if (visible >= 0)
            emit RowChanged(visible);
    }
}

// Does nothing when there is no current row or the row has no pending change.
void Recordset::CancelUpdate()
{
    requireOpen();
    Snapshot& s = *m_snapshot;
    if (!s.hasCurrent())
        return;
    const int index = s.visible[s.position];
    const auto pending = s.pending.find(index);
    if (pending == s.pending.end())
        return;
    if (s.rows[index].state == Row::State::Added) {
        s.pending.erase(pending);
        s.rows[index].state = Row::State::Deleted;
        removeVisible(s.position);
        // Returns to the row that was current before AddNew. If there was none, the set goes back
        // to BOF when it stood there and to EOF otherwise.
        const int from = s.addedFrom >= 0 ? visibleIndexOf(s.addedFrom) : -1;
        moveToPosition(from >= 0 ? from : (s.addedAtBOF ? -1 : s.size()));
    } else {
        s.values.setRowValues(index, pending->second.original);
        s.pending.erase(pending);
        s.rows[index].state = Row::State::Stored;
        emit RowChanged(s.position);
    }
}

void Recordset::Delete()
{
    const int index = currentIndex();
    requireUpdatable();
    emit WillChangeRecord();
    Snapshot& s = *m_snapshot;
    // A row that was added but not yet written is unknown to the table, so only the snapshot
    // changes.
    if (s.rows[index].state != Row::State::Added) {
        const auto pending = s.pending.find(index);
        // An edited row is compared by the values it was read with, since its new ones have not
        // reached the table.
        const QVariantList original = pending != s.pending.end() ? pending->second.original : s.values.rowValues(index);
        changeIfUnchanged(QStringLiteral("delete from %1").arg(QuoteIdentifier(connection(), s.table)), {},
                          s.rows[index].rowid, original, QStringLiteral("该记录已被其他用户更改,无法删除。"));
    }
    // Reached only when the database has accepted the deletion; a refusal throws above and leaves
    // row and edit as they were.
    s.pending.erase(index);
    s.rows[index].state = Row::State::Deleted;
    const int position = s.position;
    removeVisible(position);
    // Set again after the slots of the removal signals have run. Deleting position 2 of five rows
    // leaves position 2 naming the former fourth row, with no row current until the next move.
    s.position = position;
    s.onDeleted = true;
    emit MoveComplete();
}

// Takes the row out of the shown list only, between a signal before and one after. The position is
// not adjusted; each caller sets it afterwards.
void Recordset::removeVisible(int position)
{
    Snapshot& s = *m_snapshot;
    emit RowAboutToBeRemoved(position);
    s.visible.erase(s.visible.begin() + position);
    emit RowRemoved(position);
}

void Recordset::Requery()
{
    requireOpen();
    // A pending change is written first, as the new snapshot would not contain it.
    savePending();
    std::unique_ptr<Snapshot> fresh = load();
    fresh->filtered = m_snapshot->filtered;
    fresh->filterColumn = m_snapshot->filterColumn;
    fresh->filterValue = m_snapshot->filterValue;
    // The fresh rows are numbered anew, so a bookmark taken before this point may name another row
    // or none.
    m_snapshot = std::move(fresh);
    rebuildVisible();
    emit RowsReset();
    moveToPosition(0);
}

// Also true for an added row, which has a pending entry from the start.
bool Recordset::IsEditing() const
{
    requireOpen();
    return m_snapshot->hasCurrent() && m_snapshot->pending.count(m_snapshot->visible[m_snapshot->position]) > 0;
}

bool Recordset::IsAdding() const
{
    requireOpen();
    return m_snapshot->hasCurrent()
        && m_snapshot->rows[m_snapshot->visible[m_snapshot->position]].state == Row::State::Added;
}

QVariant Recordset::Bookmark() const
{
    requireOpen();
    if (!m_snapshot->hasCurrent())
        return {};
    // The index into rows plus 1, so it does not depend on the filter: the third row read has
    // bookmark 3 even when the two before it are hidden.
    return QVariant(m_snapshot->visible[m_snapshot->position] + 1);
}

void Recordset::SetBookmark(const QVariant& bookmark)
{
    requireOpen();
    bool ok = false;
    const qlonglong number = bookmark.toLongLong(&ok);
    // The range is checked in 64 bits before the number is narrowed to int. A row that is deleted
    // or hidden by the filter has no visible index and is refused too.
    const int position =
        ok && number >= 1 && number <= qlonglong(m_snapshot->rows.size()) ? visibleIndexOf(int(number - 1)) : -1;
    if (position < 0)
        throw DbError(DbError::NoCurrentRecord, QStringLiteral("书签无效,找不到该记录。"));
    savePending();
    moveToPosition(position);
}

// Counts from 1, unlike CurrentRow. An empty set and the state after a Delete both give
// PositionUnknown.
int Recordset::AbsolutePosition() const
{
    requireOpen();
    const Snapshot& s = *m_snapshot;
    if (s.visible.empty() || s.onDeleted)
        return PositionUnknown;
    if (s.position < 0)
        return PositionBOF;
    if (s.position >= s.size())
        return PositionEOF;
    return s.position + 1;
}

void Recordset::Filter(const QString& column, const QVariant& value)
{
    requireOpen();
    // Resolved before anything is written or changed, so an unknown column leaves the set and its
    // pending edit alone.
    const int filterColumn = requireColumn(column);
    savePending();
    m_snapshot->filtered = true;
    m_snapshot->filterColumn = filterColumn;
    // Replaces an earlier filter rather than narrowing it, as rebuildVisible starts again from all
    // rows.
    m_snapshot->filterValue = value;
    rebuildVisible();
    emit RowsReset();
    moveToPosition(0);
}

// The row that was current is not kept: the set goes to its first row.
void Recordset::FilterOff()
{
    requireOpen();
    savePending();
    m_snapshot->filtered = false;
    rebuildVisible();
    emit RowsReset();
    moveToPosition(0);
}

bool Recordset::IsFiltered() const
{
    requireOpen();
    return m_snapshot->filtered;
}

bool Recordset::matchesFilter(int index) const
{
    const Snapshot& s = *m_snapshot;
    if (!s.filtered)
        return true;
    if (s.filterValue.typeId() == QMetaType::QString)
        return s.values.readsAs(index, s.filterColumn, s.filterValue.toString());
    // QVariant's == converts between number types, so a filter value of integer 3 also matches a
    // stored 3.0.
    return s.values.value(index, s.filterColumn) == s.filterValue;
}

// Walks rows in index order, which makes visible ascending. It emits nothing, so callers with
// listeners send RowsReset and then move.
void Recordset::rebuildVisible()
{
    Snapshot& s = *m_snapshot;
    s.visible.clear();
    for (int i = 0; i < int(s.rows.size()); ++i) {
        if (s.rows[i].state != Row::State::Deleted && matchesFilter(i))
            s.visible.push_back(i);
    }
    s.position = 0;
    s.onDeleted = false;
}

// A binary search, valid only while visible is ascending. In 2, 5, 9 the index 5 gives 1, while 6
// stops at 9 and gives -1.
int Recordset::visibleIndexOf(int index) const
{
    const std::vector<int>& visible = m_snapshot->visible;
    const auto found = std::lower_bound(visible.begin(), visible.end(), index);
    return found != visible.end() && *found == index ? int(found - visible.begin()) : -1;
}

// The copy has its own snapshot, so moves and edits in one set do not show in the other until they
// are written and queried again.
std::unique_ptr<Recordset> Recordset::Clone() const
{
    requireOpen();
    return std::unique_ptr<Recordset>(new Recordset(*this, CloneTag{}));
}

// Reads a shown row without moving to it, so no pending change is written and no signal sent.
// Edits not yet written are visible here.
QVariant Recordset::ValueAt(int row, int column) const
{
    requireOpen();
    if (row < 0 || row >= m_snapshot->size())
        throw noCurrentRecord();
    requireColumn(column);
    return m_snapshot->values.value(m_snapshot->visible[row], column);
}

// Counts from 0 and gives -1 at BOF, at EOF and after a Delete.
int Recordset::CurrentRow() const
{
    requireOpen();
    return m_snapshot->hasCurrent() ? m_snapshot->position : -1;
}

bool Recordset::IsUpdatable() const
{
    requireOpen();
    return !m_snapshot->table.isEmpty();
}
