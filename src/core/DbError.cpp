#include "DbError.h"

#include <QSqlError>

const QString DatabaseBusyMessage = QStringLiteral("数据库正忙,请稍后再试。");

DbError::DbError(int number, const QString& description) : AppError(description), m_number(number)
{
}

DbError DbError::fromSql(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return DbError(error.nativeErrorCode().toInt(), text);
}

bool DbError::isBusy() const
{
    // SQLite's primary codes SQLITE_BUSY (5) and SQLITE_LOCKED (6), with or
    // without their extended bits.
    const int primary = m_number & 0xff;
    return primary == 5 || primary == 6;
}
