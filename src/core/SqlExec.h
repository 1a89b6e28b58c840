#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

// Prepares and runs a statement on the query with its bound values; the rows
// it returns are left in the query. A failure is a DbError.
void ExecuteQuery(QSqlQuery& query, const QString& statement, const QVariantList& values = {});

// Runs one statement with its bound values and returns the first value of
// its first row (a null variant when there is none); a failure is a DbError.
QVariant ExecuteStatement(QSqlDatabase database, const QString& statement, const QVariantList& values = {});
