/*
 * Keeps replacement headings by column number and answers header requests from them, leaving the
 * rest to the source model.
 */
#include "ColumnCaptionModel.h"

ColumnCaptionModel::ColumnCaptionModel(QObject* parent) : QIdentityProxyModel(parent) {}

void ColumnCaptionModel::setCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    // Without this signal, a view already attached could keep showing the old heading.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant ColumnCaptionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_captions.contains(section))
        return m_captions.value(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
}
