/*
 * Serves the table taken over at construction to Qt's views; the contents stay fixed afterwards,
 * so no change signals are needed.
 */
#include "ResultsTableModel.h"

ResultsTableModel::ResultsTableModel(PaperResults::Table table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(std::move(table))
{
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children here.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.captions.size());
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // value() gives an empty QVariant where a row is shorter than the captions.
    return m_table.rows.at(index.row()).value(index.column());
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_table.captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
