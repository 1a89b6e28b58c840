#include "GridBinding.h"

#include "Guard.h"
#include "core/Recordset.h"
#include "core/RecordsetModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

GridBinding::GridBinding(QTableView* view, RecordsetModel* model, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_model(model)
{
    if (view->model() != model)
        view->setModel(model);
    ConnectGuarded(model, &QAbstractItemModel::modelReset, this, OnFailure::EndProgram, [this] { attach(); });
    // A refused move is reported and the selection stays on the current
    // row; the view may go on to select the clicked row once the signal
    // returns, so the selection is put back after that too.
    ConnectGuarded(
        view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, OnFailure::ReportAndCarryOn,
        [this](const QModelIndex& current) { viewRowChanged(current); },
        [this] {
            showCurrentRow();
            RunGuardedLater(this, OnFailure::EndProgram, [this] { showCurrentRow(); });
        });
    attach();
}

void GridBinding::attach()
{
    if (m_recordset != m_model->recordset()) {
        disconnect(m_moveConnection);
        m_recordset = m_model->recordset();
        if (m_recordset)
            m_moveConnection = ConnectGuarded(m_recordset.data(), &Recordset::MoveComplete, this, OnFailure::EndProgram,
                                              [this] { showCurrentRow(); });
    }
    showCurrentRow();
}

void GridBinding::showCurrentRow()
{
    if (!m_view || !m_model || !m_view->selectionModel())
        return;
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
}

// The user picked a row: it becomes the current row, which first saves a
// pending change of the row left. A refused save keeps the old row.
void GridBinding::viewRowChanged(const QModelIndex& current)
{
    if (m_syncing || !m_model || m_model->isChangingRows() || !m_recordset || !current.isValid())
        return;
    if (m_recordset->IsOpen() && current.row() != m_recordset->CurrentRow())
        m_recordset->MoveTo(current.row());
}
