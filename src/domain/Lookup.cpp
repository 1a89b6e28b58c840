/*
 * Reads short lists and single values through recordsets on the current database. The name lists
 * share columnValues, which walks the first column of a statement, while LookupValue and
 * TableRecordCount build their own statement from quoted names.
 */
#include "Lookup.h"

#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

namespace {

QStringList columnValues(const QString& statement)
{
    auto rs = CurrentDb().OpenRecordset(statement);
    QStringList values;
    while (!rs->IsEOF()) {
        const QVariant value = rs->Value(0);
        // Only nulls are dropped here; an empty text that is not null stays in the list.
        if (!value.isNull())
            values << value.toString();
        rs->MoveNext();
    }
    rs->Close();
    return values;
}

}

QString LookupValue(const QString& column, const QString& table, const QString& condition, const QVariantList& values)
{
    clsCurrentDb& db = CurrentDb();
    const QSqlDatabase database = db.database();
    // The three texts are filled in by one arg call, so a "%1" inside a name or the condition is
    // not replaced in turn.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                   .arg(QuoteIdentifier(database, column), QuoteIdentifier(database, table), condition),
                               values);
    QString result;
    // No matching row and a null value both give empty text, so a caller cannot tell them apart.
    if (rs->RecordCount() > 0)
        result = rs->Value(0).toString();
    rs->Close();
    return result;
}

qint16 TableRecordCount(const QString& table)
{
    clsCurrentDb& db = CurrentDb();
    auto rs = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(db.database(), table)));
    return static_cast<qint16>(rs->Value(0).toInt());
}

QStringList ClassNames()
{
    return columnValues(QStringLiteral("Select 名称 From 班级"));
}

QStringList SchoolNames()
{
    return columnValues(QStringLiteral("Select 名称 From 学校"));
}

QStringList CategoryNames()
{
    return columnValues(QStringLiteral("Select 类型名称 From 类型"));
}
