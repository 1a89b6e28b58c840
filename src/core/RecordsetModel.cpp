/*
 * Presents a record set to Qt's views and carries cell edits back to it. Row and column counts are
 * cached, and they change only between Qt's begin and end calls, so the views never see a count
 * they were not told of. Values are read from the record set on demand, unless the column is
 * masked. An edit passes the mask check and the column's transform, then makes its row current and
 * sets the value there; the repaint follows from the record set's RowChanged signal.
 */
#include "RecordsetModel.h"

#include "Passwords.h"
#include "Recordset.h"

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void RecordsetModel::setRecordset(Recordset* recordset)
{
    // Without this the previous record set, if it still lives, would go on altering the counts of
    // a model that now shows another.
    if (m_recordset)
        disconnect(m_recordset, nullptr, this, nullptr);
    m_recordset = recordset;
    if (recordset) {
        connect(recordset, &Recordset::RowsReset, this, &RecordsetModel::resetRows);
        connect(recordset, &Recordset::RowAboutToBeRemoved, this, &RecordsetModel::rowAboutToBeRemoved);
        connect(recordset, &Recordset::RowRemoved, this, &RecordsetModel::rowRemoved);
        connect(recordset, &Recordset::RowInserted, this, &RecordsetModel::rowInserted);
        connect(recordset, &Recordset::RowChanged, this, &RecordsetModel::rowChanged);
        // The QPointer is already null when destroyed is emitted, so resetRows empties the model
        // instead of calling into a dying object.
        connect(recordset, &QObject::destroyed, this, &RecordsetModel::resetRows);
    }
    resetRows();
}

Recordset* RecordsetModel::recordset() const
{
    return m_recordset;
}

void RecordsetModel::setHeaderCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    if (column < m_columnCount)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordsetModel::setMaskedColumn(int column, const QString& mask)
{
    m_masks.insert(column, mask);
    if (m_rowCount > 0 && column < m_columnCount)
        emit dataChanged(index(0, column), index(m_rowCount - 1, column));
}

void RecordsetModel::setReadOnlyColumn(int column, bool readOnly)
{
    m_readOnly.insert(column, readOnly);
}

void RecordsetModel::setWriteTransform(int column, std::function<QVariant(const QVariant&)> transform)
{
    m_transforms.insert(column, std::move(transform));
}

void RecordsetModel::setPasswordColumn(int column)
{
    setMaskedColumn(column, Passwords::Mask);
    setWriteTransform(column, [](const QVariant& typed) -> QVariant { return Passwords::Hash(typed.toString()); });
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Between a removal in the record set and rowRemoved the cached count is one too high: with 5
    // rows cached and 4 left, row 4 passes checkIndex but has no value to read.
    if (!index.isValid() || !checkIndex(index) || !m_recordset || !m_recordset->IsOpen()
        || index.row() >= m_recordset->RecordCount())
        return {};
    // The mask is returned for the edit role too, so an editor opens on it and setData can
    // recognise it unchanged.
    const auto mask = m_masks.constFind(index.column());
    if (mask != m_masks.constEnd())
        return *mask;
    return m_recordset->ValueAt(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columnCount
        && m_recordset && m_recordset->IsOpen())
        return m_captions.value(section, m_recordset->FieldNames().value(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly.value(index.column()) && m_recordset && m_recordset->IsOpen()
        && m_recordset->IsUpdatable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The editable flag implies an attached, open record set, so m_recordset is used below without
    // another check.
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // An editor handed back with the mask still in it changes nothing.
    const auto mask = m_masks.constFind(index.column());
    if (mask != m_masks.constEnd() && value.toString() == *mask)
        return false;
    const auto transform = m_transforms.constFind(index.column());
    const QVariant stored = transform != m_transforms.constEnd() ? (*transform)(value) : value;
    try {
        // SetValue works on the current row, so the move must come first. It saves a pending
        // change beforehand, so a failure caught here may concern the earlier edit.
        m_recordset->MoveTo(index.row());
        m_recordset->SetValue(index.column(), stored);
    } catch (const DbError& e) {
        emit editFailed(e);
        return false;
    }
    return true;
}

void RecordsetModel::resetRows()
{
    m_changing = true;
    beginResetModel();
    const bool open = m_recordset && m_recordset->IsOpen();
    m_rowCount = open ? m_recordset->RecordCount() : 0;
    m_columnCount = open ? m_recordset->FieldCount() : 0;
    endResetModel();
    m_changing = false;
}

// Leaves the removal open and m_changing set until rowRemoved ends it, with the cached count
// unchanged in between.
void RecordsetModel::rowAboutToBeRemoved(int row)
{
    m_changing = true;
    beginRemoveRows({}, row, row);
}

void RecordsetModel::rowRemoved(int)
{
    // Lowered before endRemoveRows, because views may ask for rowCount as soon as that call
    // notifies them.
    --m_rowCount;
    endRemoveRows();
    m_changing = false;
}

void RecordsetModel::rowInserted(int row)
{
    m_changing = true;
    beginInsertRows({}, row, row);
    ++m_rowCount;
    endInsertRows();
    m_changing = false;
}

void RecordsetModel::rowChanged(int row)
{
    if (row < m_rowCount && m_columnCount > 0)
        emit dataChanged(index(row, 0), index(row, m_columnCount - 1));
}
