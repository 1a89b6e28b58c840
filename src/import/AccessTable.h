#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// The kind of value a column of an old Access table holds, as the import
// sees it. Values arrive as QVariant: Boolean as bool, Integer as qlonglong,
// Real (single, double, currency, decimal) as double, DateTime as a
// QDateTime in UTC (Access keeps no time zone), Text (text and memo) as
// QString, Binary as QByteArray, and a null as an invalid QVariant.
// Unsupported columns (OLE objects, attachments) always read as null.
enum class AccessType { Boolean, Integer, Real, DateTime, Text, Binary, Unsupported };

struct AccessColumn
{
    QString name;
    AccessType type;
};

// One table of an old database, read row after row.
class AccessTable
{
public:
    virtual ~AccessTable() = default;

    virtual const QList<AccessColumn>& columns() const = 0;
    // The number of rows the table's definition announces.
    virtual qint64 rowCount() const = 0;
    // The last value the table's AutoNumber column gave; 0 without one.
    virtual qint64 lastAutoNumber() const = 0;
    // Reads the next row, one value per column; false after the last row.
    // A row that cannot be read is a DbError naming the table.
    virtual bool next(QVariantList& values) = 0;
};
