#pragma once

#include <QObject>
#include <QPointer>

class QModelIndex;
class QTableView;
class Recordset;
class RecordsetModel;

// Keeps a table view's current row and a record set's current row together,
// both ways.
class GridBinding final : public QObject
{
    Q_OBJECT

public:
    GridBinding(QTableView* view, RecordsetModel* model, QObject* parent = nullptr);

private:
    // Follows the model to the record set it shows now.
    void attach();
    // Puts the view's current row on the record set's current row.
    void showCurrentRow();
    void viewRowChanged(const QModelIndex& current);

    QPointer<QTableView> m_view;
    QPointer<RecordsetModel> m_model;
    QPointer<Recordset> m_recordset;
    QMetaObject::Connection m_moveConnection;
    bool m_syncing = false;
};
