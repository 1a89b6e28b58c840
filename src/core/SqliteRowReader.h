#pragma once

#include "PositionalStatement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// One statement on a SQLite connection whose rows are read straight from
// the engine, each column as a typed view (an integer, a real, the UTF-8
// bytes of a text): for the hundred thousand rows of a paper's results, where
// a QVariant and a QString for every value cost as much as the engine's
// work. Values are bound by position, each as one type.
class SqliteRowReader final
{
    Q_DISABLE_COPY(SqliteRowReader)

public:
    // The engine's type of a column's value in the current row.
    enum class Type { Integer, Real, Text, Blob, Null };

    // Whether the connection is SQLite's, which the reader needs.
    static bool CanRead(const QSqlDatabase& database);

    // A statement the engine refuses is a DbError; so is a connection that
    // is not SQLite's.
    SqliteRowReader(const QSqlDatabase& database, const QString& statement);

    // Binds the value to the statement's position, counted from 0, before
    // the first row is read.
    void bind(int position, const QString& text);
    void bind(int position, qint64 number);

    // Moves to the next row: false after the last one. A failure of the
    // engine (a lock held beyond the busy timeout) is a DbError.
    bool next();

    // The current row's column, counted from 0. A view stays valid until
    // the next call on the same column or the next row.
    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The text of the value in UTF-8, as the engine converts a number; empty
    // for NULL.
    QByteArrayView utf8(int column) const;
    // The value as Qt's driver reads it: a null text for NULL, a qint64, a
    // double, a QByteArray for a blob and a QString for a text, converted
    // by the engine as the driver has it converted.
    QVariant value(int column) const;

private:
    // The statement and the values bound to it, as the import binds them.
    PositionalStatement m_prepared;
    sqlite3_stmt* m_statement;
};
