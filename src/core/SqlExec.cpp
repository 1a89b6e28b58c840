#include "SqlExec.h"

#include "DbError.h"

#include <QSqlError>
#include <QSqlQuery>

QVariant ExecuteStatement(QSqlDatabase database, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(database);
    if (!query.prepare(statement))
        throw DbError::fromSql(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError::fromSql(query.lastError());
    return query.next() ? query.value(0) : QVariant();
}
