/*
 * Runs one prepared SQLite statement repeatedly through the sqlite3 C interface, on the connection
 * that a Qt database already holds. The constructor prepares the text, bind hands over one value
 * per position, and run steps the statement once and clears it for the next row. Text and blob
 * bytes are lent to the engine, so m_texts has to keep them alive from bind until run has
 * finished. The connection stays with Qt; only the prepared statement is finalized here.
 */
#include "PositionalStatement.h"

#include "DbError.h"

#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

// Qt's driver reads a null text, byte array or moment as NULL too.
bool isNullValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(value.constData())->isNull();
    default:
        return false;
    }
}

sqlite3* connectionOf(const QSqlDatabase& database)
{
    // A database without a driver gives an invalid variant, which fails the type name test and so
    // yields null.
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so constData points to a pointer and needs one more
    // dereference.
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The text Qt's driver writes for a value that is no number, text or blob.
QString textOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.toString();
    }
}

}

bool PositionalStatement::IsOnSqlite(const QSqlDatabase& database)
{
    return connectionOf(database) != nullptr;
}

PositionalStatement::PositionalStatement(const QSqlDatabase& database, const QString& statement)
    : m_connection(connectionOf(database))
{
    if (!m_connection)
        throw DbError(DbError::OpenFailed, QStringLiteral("数据库没有打开。"));
    const QByteArray text = statement.toUtf8();
    // Only the first statement of the text is compiled. On failure SQLite leaves m_statement null,
    // so nothing leaks although a throwing constructor skips the destructor.
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_extended_errcode(m_connection), QString::fromUtf8(sqlite3_errmsg(m_connection)));
}

PositionalStatement::~PositionalStatement()
{
    sqlite3_finalize(m_statement);
}

void PositionalStatement::bind(int position, const QVariant& value)
{
    // SQLite counts parameters from 1, so position 0 binds parameter 1.
    const int index = position + 1;
    if (isNullValue(value)) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
        return;
    case QMetaType::ULongLong:
        sqlite3_bind_int64(m_statement, index, sqlite3_int64(value.toULongLong()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(m_statement, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        m_texts.push_back(value.toByteArray());
        // SQLITE_STATIC makes the engine keep the pointer without copying. Growing m_texts moves
        // the QByteArray objects but not their heap data, so pointers bound earlier stay good.
        const QByteArray& bytes = m_texts.back();
        sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        return;
    }
    case QMetaType::QString:
        m_texts.push_back(static_cast<const QString*>(value.constData())->toUtf8());
        break;
    default:
        m_texts.push_back(textOf(value).toUtf8());
        break;
    }
    const QByteArray& text = m_texts.back();
    sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
}

bool PositionalStatement::run()
{
    const int result = sqlite3_step(m_statement);
    const bool done = result == SQLITE_DONE || result == SQLITE_ROW;
    // The message is copied before the calls below can replace it.
    m_lastError = done ? QString() : QString::fromUtf8(sqlite3_errmsg(m_connection));
    sqlite3_reset(m_statement);
    // Reset keeps bindings, so they are cleared before the bytes they point to are freed. A
    // position left unbound in the next run is then NULL, not the last row's value.
    sqlite3_clear_bindings(m_statement);
    m_texts.clear();
    return done;
}
