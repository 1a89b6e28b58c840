#include "SqlExec.h"

#include "DbError.h"
#include "ServerConnection.h"
#include "StatementCache.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

DbError StatementFailure(const QSqlQuery& query)
{
    if (ServerConnection::IsLost(query.driver()))
        return DbError::LostConnection();
    return DbError::fromSql(query.lastError());
}

void ExecuteStatement(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    // The server prepares only queries and row changes: a statement without
    // values (BEGIN, SAVEPOINT, SET, CREATE) is sent as it stands.
    if (values.isEmpty() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
        if (!query.exec(statement))
            throw StatementFailure(query);
        return;
    }
    if (!query.prepare(statement))
        throw StatementFailure(query);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw StatementFailure(query);
}

QVariant ExecuteStatement(QSqlDatabase database, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(database);
    ExecuteStatement(query, statement, values);
    return query.next() ? query.value(0) : QVariant();
}

QVariant ExecuteCached(const QSqlDatabase& database, const QString& statement, const QVariantList& values)
{
    CachedStatement cached(database, statement);
    QSqlQuery& query = cached.run(values);
    return query.next() ? query.value(0) : QVariant();
}

QString QuoteIdentifier(const QSqlDatabase& database, const QString& name)
{
    if (database.driverName() == QLatin1String("QSQLITE"))
        return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    // The server's tables and columns are created with names unquoted,
    // which it folds to lower case; so that a quoted name still matches
    // without letter case, as on the file, it is quoted in lower case.
    return database.driver()->escapeIdentifier(name.toLower(), QSqlDriver::FieldName);
}
