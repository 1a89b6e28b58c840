#include "GridBinding.h"

#include "core/AppServices.h"
#include "Guard.h"
#include "core/Recordset.h"
#include "core/RecordsetModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

GridBinding::GridBinding(QTableView* view, RecordsetModel* model, QObject* parent)
    : QObject(parent), m_view(view), m_model(model)
{
    if (view->model() != model)
        view->setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &GridBinding::attach);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GridBinding::viewRowChanged);
    attach();
}

void GridBinding::attach()
{
    if (m_recordset != m_model->recordset()) {
        disconnect(m_moveConnection);
        m_recordset = m_model->recordset();
        if (m_recordset)
            m_moveConnection = connect(m_recordset, &Recordset::MoveComplete, this, &GridBinding::showCurrentRow);
    }
    showCurrentRow();
}

void GridBinding::showCurrentRow()
{
    if (!m_view || !m_model || !m_view->selectionModel())
        return;
    Guarded([&] {
        const QScopedValueRollback syncing(m_syncing, true);
        QItemSelectionModel* selection = m_view->selectionModel();
        const int row = m_recordset && m_recordset->IsOpen() ? m_recordset->CurrentRow() : -1;
        if (row < 0 || row >= m_model->rowCount()) {
            selection->clear();
            return;
        }
        const int column = std::max(0, std::min(selection->currentIndex().column(), m_model->columnCount() - 1));
        const QModelIndex index = m_model->index(row, column);
        if (selection->currentIndex() != index || !selection->isRowSelected(row))
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    });
}

// The user picked a row: it becomes the current row, which first saves a
// pending change of the row left. A refused save keeps the old row.
void GridBinding::viewRowChanged(const QModelIndex& current)
{
    if (m_syncing || !m_model || m_model->m_changing || !m_recordset || !current.isValid())
        return;
    Guarded([&] {
        if (!m_recordset->IsOpen() || current.row() == m_recordset->CurrentRow())
            return;
        try {
            m_recordset->MoveTo(current.row());
        } catch (const DbError& e) {
            PlainMsgBox(e.description());
            showCurrentRow();
            // The view may go on to select the clicked row once this signal
            // returns; put the selection back after that too.
            QMetaObject::invokeMethod(this, &GridBinding::showCurrentRow, Qt::QueuedConnection);
        }
    });
}
