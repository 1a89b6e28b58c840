#pragma once

#include "DbError.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class Recordset;

// One column of the current row of a record set.
class Field
{
public:
    Field(Recordset* recordset, int column) : m_recordset(recordset), m_column(column) {}
    QString Name() const;
    // The value; a null variant for a NULL column.
    QVariant Value() const;
    void SetValue(const QVariant& value) const;

private:
    Recordset* m_recordset;
    int m_column;
};

// A scrollable, updatable record set over one select statement: a snapshot of
// the rows taken on the client when it opens, each row remembering its rowid
// and the values it was read with. Writes go back by rowid and are refused
// when the row has changed in the database since it was read (optimistic
// locking). Every failure is a DbError.
class Recordset final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Recordset)

public:
    // Cursor and lock types: only keyset (1) with optimistic locking (3) is offered.
    static constexpr int KeysetCursor = 1;
    static constexpr int OptimisticLock = 3;
    // AbsolutePosition when there is no current row.
    static constexpr int PositionUnknown = -1;
    static constexpr int PositionBOF = -2;
    static constexpr int PositionEOF = -3;

    // Runs the statement with its bound values and takes the snapshot.
    Recordset(QSqlDatabase database, const QString& statement, const QVariantList& values = {},
              QObject* parent = nullptr);
    ~Recordset() override;

    bool IsOpen() const;
    void Close();

    int RecordCount() const;
    // Before the first row / past the last row (both on an empty set). The
    // classic names BOF and EOF clash with the C library's EOF macro.
    bool IsBOF() const;
    bool IsEOF() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int FieldCount() const;
    QStringList FieldNames() const;
    // Index of a column by name (letter case ignored), -1 when there is none.
    int FieldIndex(const QString& name) const;
    Field Fields(const QString& name);
    Field Fields(int column);

    QVariant Value(int column) const;
    QVariant Value(const QString& name) const;
    void SetValue(int column, const QVariant& value);
    void SetValue(const QString& name, const QVariant& value);
    // Sets a column of the row being added or edited.
    void Collect(const QString& name, const QVariant& value) { SetValue(name, value); }

    void AddNew();
    // Writes the pending change of the current row.
    void Update();
    // Writes every pending row in one transaction.
    void UpdateBatch();
    // Discards the pending change of the current row: a new row disappears,
    // an edited row gets its stored values back.
    void CancelUpdate();
    // Deletes the current row from the database and from the set.
    void Delete();
    // Runs the statement again; the filter is kept.
    void Requery();

    // True when the current row holds changes not yet written.
    bool IsEditing() const;
    // True while the current row is a new row not yet written.
    bool IsAdding() const;

    // A value that identifies the current row (a whole number above 0), or a
    // null variant without a current row.
    QVariant Bookmark() const;
    void SetBookmark(const QVariant& bookmark);
    // The 1-based number of the current row, or one of the Position constants.
    int AbsolutePosition() const;

    // Shows only the rows whose column equals value; FilterOff shows all again.
    void Filter(const QString& column, const QVariant& value);
    void FilterOff();
    bool IsFiltered() const;

    // An independent record set over the same rows, unfiltered, on its first row.
    std::unique_ptr<Recordset> Clone() const;

    // Read access by visible row for grids, without moving the current row.
    QVariant ValueAt(int row, int column) const;
    // The visible row number of the current row, -1 without one.
    int CurrentRow() const;
    // Makes a visible row current (saving a pending change first).
    void MoveTo(int row);

    // Whether the set can be written back (a plain select of one table).
    bool IsUpdatable() const;

signals:
    // After the current row changed.
    void MoveComplete();
    // Before a row is changed, added, deleted or written.
    void WillChangeRecord();
    // Whole content changed (open, requery, filter).
    void RowsReset();
    // A row was appended at the end of the visible rows (AddNew).
    void RowInserted(int row);
    // A visible row is about to be removed, and was removed (Delete, or a
    // cancelled new row); a model needs both to keep its views consistent.
    void RowAboutToBeRemoved(int row);
    void RowRemoved(int row);
    // Values of a visible row changed (edit, write, cancel).
    void RowChanged(int row);

private:
    struct Row;
    struct Pending;
    struct Written;
    struct Snapshot;
    struct CloneTag
    {};

    Recordset(const Recordset& source, CloneTag);

    // The open connection, for one operation; ObjectClosed once it has gone.
    QSqlDatabase connection() const;
    void requireOpen() const;
    void requireCurrent() const;
    void requireUpdatable() const;
    void requireColumn(int column) const;
    int requireColumn(const QString& name) const;
    // Index into the snapshot's rows of the current row (requires one).
    int currentIndex() const;
    std::unique_ptr<Snapshot> load() const;
    // Writes every pending row (before a move, and for Update).
    void savePending();
    // The statements for every pending row; the snapshot is changed only by
    // apply, once all of them (and their transaction) have succeeded.
    std::vector<Written> writePending();
    Written writeRow(int index) const;
    // Runs change (an update or a delete of the table, without its where
    // clause) on the row only while it holds the values it was read with;
    // otherwise a RecordChanged failure with the refusal as description.
    void changeIfUnchanged(const QString& change, const QVariantList& values, qint64 rowid,
                           const QVariantList& original, const QString& refusal) const;
    QVariantList readRow(qint64 rowid) const;
    void apply(const std::vector<Written>& written);
    // Makes a visible row (or BOF -1 / EOF size) current and reports the move.
    void moveToPosition(int position);
    void removeVisible(int index);
    void rebuildVisible();
    bool matchesFilter(int index) const;
    int visibleIndexOf(int index) const;

    // The connection by name only: a record set never keeps a connection
    // alive, so that closing it at the end of the program needs nobody's
    // help; an operation on the database after that is refused.
    QString m_connectionName;
    QString m_statement;
    QVariantList m_values;
    std::unique_ptr<Snapshot> m_snapshot;
};
