/*
 * Steps a SQLite statement through the engine's C interface and converts a column only when it is
 * asked for. PositionalStatement prepares the statement and binds its values, while the reader
 * steps and reads through the same raw handle. Values are bound first, and the column readers
 * apply only after next() has returned true.
 */
#include "SqliteRowReader.h"

#include "DbError.h"

#include <sqlite3.h>

bool SqliteRowReader::CanRead(const QSqlDatabase& database)
{
    return PositionalStatement::IsOnSqlite(database);
}

// m_prepared is declared before m_statement, so the handle exists when it is fetched.
SqliteRowReader::SqliteRowReader(const QSqlDatabase& database, const QString& statement)
    : m_prepared(database, statement)
    , m_statement(m_prepared.handle())
{
}

void SqliteRowReader::bind(int position, const QString& text)
{
    m_prepared.bind(position, text);
}

void SqliteRowReader::bind(int position, qint64 number)
{
    m_prepared.bind(position, number);
}

bool SqliteRowReader::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    sqlite3* connection = sqlite3_db_handle(m_statement);
    // Copied before the reset, because the message belongs to the connection and later calls may
    // overwrite it.
    const DbError failure(sqlite3_extended_errcode(connection), QString::fromUtf8(sqlite3_errmsg(connection)));
    sqlite3_reset(m_statement);
    throw failure;
}

SqliteRowReader::Type SqliteRowReader::type(int column) const
{
    // Ask before utf8() or value() converts the column: SQLite leaves the type undefined after a
    // conversion.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_BLOB:
        return Type::Blob;
    case SQLITE_NULL:
        return Type::Null;
    default:
        return Type::Text;
    }
}

qint64 SqliteRowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteRowReader::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView SqliteRowReader::utf8(int column) const
{
    // The text call comes first, since it may convert the value, and the byte count then measures
    // the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QVariant SqliteRowReader::value(int column) const
{
    switch (type(column)) {
    case Type::Integer:
        return qint64(integer(column));
    case Type::Real:
        return real(column);
    case Type::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case Type::Null:
        // Null but still typed as a QString, so the variant is valid while isNull() is true.
        return QVariant(QMetaType::fromType<QString>());
    case Type::Text:
        break;
    }
    // The size is in bytes, so 6 bytes make a string of 3 QChars.
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_statement, column));
    return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
}
