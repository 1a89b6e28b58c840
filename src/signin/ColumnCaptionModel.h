#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QString>

// Shows a model's rows unchanged under column headings of its own, for a
// grid whose headings are not the column names of its query.
class ColumnCaptionModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit ColumnCaptionModel(QObject* parent = nullptr);

    void setCaption(int column, const QString& caption);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<int, QString> m_captions;
};
