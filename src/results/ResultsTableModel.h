#pragma once

#include "domain/PaperResults.h"

#include <QAbstractTableModel>

// One table of a paper's results shown read-only as it stands: the captions
// as the header and each cell as its value, numbers as numbers so that a
// sorting view orders them by value. Rows of thousands of students cost
// nothing to show, as no item is made per cell.
class ResultsTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY(ResultsTableModel)

public:
    ResultsTableModel(PaperResults::Table table, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PaperResults::Table m_table;
};
