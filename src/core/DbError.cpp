#include "DbError.h"

#include <QSqlError>

DbError::DbError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

DbError DbError::fromSql(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return DbError(error.nativeErrorCode().toInt(), text);
}
