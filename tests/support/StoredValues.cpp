/*
 * Runs a check's statement on the connection CurrentDb() holds at that moment and copies the
 * result into plain Qt values, so no query stays open after the call. The values are bound by
 * ExecuteStatement rather than written into the text.
 */
#include "StoredValues.h"

#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QSqlQuery>
#include <QSqlRecord>

QVariant StoredValue(const QString& statement, const QVariantList& values)
{
    return ExecuteStatement(CurrentDb().database(), statement, values);
}

QVariantList StoredRow(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(CurrentDb().database());
    ExecuteStatement(query, statement, values);
    QVariantList row;
    if (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
    }
    return row;
}

QStringList StoredTexts(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(CurrentDb().database());
    ExecuteStatement(query, statement, values);
    QStringList texts;
    // Rows keep the order the database returns, so a check on order needs ORDER BY. A NULL becomes
    // an empty text here.
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

QList<QVariantMap> StoredRows(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(CurrentDb().database());
    ExecuteStatement(query, statement, values);
    QList<QVariantMap> rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        // Named as on the file, without the server's hidden rowid.
        const SqlDialect dialect = SqlDialect::of(CurrentDb().database());
        // The map holds one value per name: of two columns with the same name, the later one wins.
        for (int i = 0; i < record.count(); ++i) {
            if (!dialect.hidesColumn(record.fieldName(i)))
                row.insert(dialect.columnName(record.fieldName(i)), record.value(i));
        }
        rows << row;
    }
    return rows;
}
