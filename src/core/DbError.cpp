#include "DbError.h"

#include <QRegularExpression>
#include <QSqlError>

const QString DatabaseBusyMessage = QStringLiteral("数据库正忙,请稍后再试。");

DbError::DbError(int number, const QString& description) : AppError(description), m_number(number)
{
}

DbError DbError::fromSql(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // SQLite's codes are decimal numbers below 10000 (the primary code in
    // the low byte); PostgreSQL reports a five-character SQLSTATE.
    const QString code = error.nativeErrorCode();
    if (code.size() == 5) {
        // The server's text starts with its severity ("ERROR:  ") and may go
        // on with lines of context for the technician: the user reads the
        // message alone, as the file's failures give it.
        static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):  "));
        DbError failure(0, text.section(QLatin1Char('\n'), 0, 0).remove(severity));
        failure.m_sqlState = code;
        return failure;
    }
    return DbError(code.toInt(), text);
}

DbError DbError::LostConnection()
{
    DbError failure(0, QStringLiteral("与数据库服务器的连接断开了。"));
    // connection_failure
    failure.m_sqlState = QStringLiteral("08006");
    return failure;
}

bool DbError::isBusy() const
{
    // The server's lock_timeout (lock_not_available) and statement_timeout
    // (query_canceled), both set to the busy timeout; a lost connection
    // (class 08) and a server shutting down or starting (57P01 to 57P03).
    if (!m_sqlState.isEmpty())
        return m_sqlState == QLatin1String("55P03") || m_sqlState == QLatin1String("57014")
            || m_sqlState.startsWith(QLatin1String("08")) || m_sqlState == QLatin1String("57P01")
            || m_sqlState == QLatin1String("57P02") || m_sqlState == QLatin1String("57P03");
    // SQLite's primary codes SQLITE_BUSY (5) and SQLITE_LOCKED (6), with or
    // without their extended bits.
    const int primary = m_number & 0xff;
    return primary == 5 || primary == 6;
}
