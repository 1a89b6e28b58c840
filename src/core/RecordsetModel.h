#pragma once

#include "DbError.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include <functional>

class Recordset;

// A table model over a record set for the grids: one row per visible row,
// one column per field, headed by the field names unless a column is given a
// caption. The record set is not owned; setRecordset(nullptr) detaches the
// model. The column settings below belong to the model, not to the rows: they
// stay through a new record set, a requery or a filter.
class RecordsetModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setRecordset(Recordset* recordset);
    Recordset* recordset() const;

    // The heading of a column instead of its field name.
    void setHeaderCaption(int column, const QString& caption);
    // A column shown as a fixed mask in every row (stored passwords).
    void setMaskedColumn(int column, const QString& mask);
    // Columns whose cells cannot be edited.
    void setReadOnlyColumn(int column, bool readOnly = true);
    // Turns a typed cell value into the value stored.
    void setWriteTransform(int column, std::function<QVariant(const QVariant&)> transform);
    // A column of stored passwords: shown as the password mask, and what is
    // typed into a cell is stored as its hash.
    void setPasswordColumn(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Editing a cell makes its row current and sets the value there; a
    // failure is reported by the signal below (the view that calls this
    // must not see an exception) and the edit refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // True while the model is passing on a change of the record set's rows:
    // a view's current-row change made then is no choice of the user's.
    bool isChangingRows() const { return m_changing; }

signals:
    void editFailed(const DbError& failure);

private:
    void resetRows();
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowInserted(int row);
    void rowChanged(int row);

    QPointer<Recordset> m_recordset;
    // The counts the views were last told of: the record set changes first
    // and tells afterwards.
    int m_rowCount = 0;
    int m_columnCount = 0;
    bool m_changing = false;
    QHash<int, QString> m_captions;
    QHash<int, QString> m_masks;
    QHash<int, bool> m_readOnly;
    QHash<int, std::function<QVariant(const QVariant&)>> m_transforms;
};
