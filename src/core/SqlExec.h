#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

class DbError;
class QSqlQuery;

// The failure of the query's last statement: the engine's (DbError::fromSql),
// or DbError::LostConnection when the statement found the server's
// connection gone.
DbError StatementFailure(const QSqlQuery& query);

// Prepares and runs a statement on the query with its bound values; the rows
// it returns are left in the query. A failure is a DbError.
void ExecuteStatement(QSqlQuery& query, const QString& statement, const QVariantList& values = {});

// Runs one statement with its bound values and returns the first value of
// its first row (a null variant when there is none); a failure is a DbError.
QVariant ExecuteStatement(QSqlDatabase database, const QString& statement, const QVariantList& values = {});

// The same on the connection's kept prepared statement for the text
// (StatementCache): for a statement that runs again and again.
QVariant ExecuteCached(const QSqlDatabase& database, const QString& statement, const QVariantList& values = {});

// A table or column name as written into a statement. SQLite reads a name in
// double quotes that names no column as a string literal, so that a wrong
// name would pass as its own text; there the name goes in backquotes, which
// always name. Other engines get their driver's quoting (double quotes on
// PostgreSQL, in lower case, as the server folds the names of our schema).
QString QuoteIdentifier(const QSqlDatabase& database, const QString& name);
