#include "SqlExec.h"

#include "DbError.h"

#include <QSqlError>
#include <QSqlQuery>

void ExecuteQuery(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement))
        throw DbError::fromSql(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError::fromSql(query.lastError());
}

QVariant ExecuteStatement(QSqlDatabase database, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(database);
    ExecuteQuery(query, statement, values);
    return query.next() ? query.value(0) : QVariant();
}
