#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Runs one statement with its bound values and returns the first value of
// its first row (a null variant when there is none); a failure is a DbError.
QVariant ExecuteStatement(QSqlDatabase database, const QString& statement, const QVariantList& values = {});
