#include "SqliteRowReader.h"

#include "DbError.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace {

sqlite3* connectionOf(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

}

bool SqliteRowReader::CanRead(const QSqlDatabase& database)
{
    return connectionOf(database) != nullptr;
}

SqliteRowReader::SqliteRowReader(const QSqlDatabase& database, const QString& statement)
    : m_connection(connectionOf(database))
{
    if (!m_connection)
        throw DbError(DbError::OpenFailed, QStringLiteral("数据库没有打开。"));
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_extended_errcode(m_connection), QString::fromUtf8(sqlite3_errmsg(m_connection)));
}

SqliteRowReader::~SqliteRowReader()
{
    sqlite3_finalize(m_statement);
}

void SqliteRowReader::bind(int position, const QString& text)
{
    m_texts.push_back(text.toUtf8());
    const QByteArray& bytes = m_texts.back();
    sqlite3_bind_text(m_statement, position + 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

void SqliteRowReader::bind(int position, qint64 number)
{
    sqlite3_bind_int64(m_statement, position + 1, number);
}

bool SqliteRowReader::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    const DbError failure(sqlite3_extended_errcode(m_connection), QString::fromUtf8(sqlite3_errmsg(m_connection)));
    sqlite3_reset(m_statement);
    throw failure;
}

SqliteRowReader::Type SqliteRowReader::type(int column) const
{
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
        return QVariant(QMetaType::fromType<QString>());
    case Type::Text:
        break;
    }
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_statement, column));
    return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
}
