#pragma once

#include <QObject>
#include <QPointer>

class QTableView;
class RecordsetModel;

// Keeps a table view's current row and a record set's current row together,
// both ways.
class GridBinding final : public QObject
{
    Q_OBJECT

public:
    GridBinding(QTableView* view, RecordsetModel* model, QObject* parent = nullptr);

private:
    QPointer<QTableView> m_view;
    QPointer<RecordsetModel> m_model;
    bool m_syncing = false;
};
