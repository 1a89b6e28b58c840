#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One statement on a SQLite connection, prepared once and run again and
// again with its values bound straight to the engine's positions: for the
// hundreds of thousands of rows of an import, where Qt's bookkeeping of bound
// values (a generated name for every value) costs more than the insert. A
// value is stored as Qt's driver stores it: null, integer, real, text or blob.
class PositionalStatement final
{
    Q_DISABLE_COPY(PositionalStatement)

public:
    // Whether the connection is SQLite's, which the statement needs.
    static bool IsOnSqlite(const QSqlDatabase& database);

    // A statement the engine refuses is a DbError; so is a connection that
    // is not SQLite's.
    PositionalStatement(const QSqlDatabase& database, const QString& statement);
    ~PositionalStatement();

    // Binds the value to the statement's position, counted from 0.
    void bind(int position, const QVariant& value);
    // Runs the statement with the values bound and forgets them; false when
    // the engine refuses it, with its reason in lastError().
    bool run();
    const QString& lastError() const { return m_lastError; }
    // The engine's statement, for reading its rows (SqliteRowReader).
    sqlite3_stmt* handle() const { return m_statement; }

private:
    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    // The text of the values bound, kept until the statement has run.
    std::vector<QByteArray> m_texts;
    QString m_lastError;
};
