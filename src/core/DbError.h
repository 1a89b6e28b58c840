#pragma once

#include "AppError.h"

#include <QString>

class QSqlError;

// A failed database operation: an error number and a description that the
// windows show to the user as it stands.
class DbError : public AppError
{
public:
    DbError(int number, const QString& description);
    // The engine's failure: its own error number and text. A failure of the
    // server keeps its SQLSTATE; its number is 0.
    static DbError fromSql(const QSqlError& error);
    // The connection to the server is gone (the server stopped, restarted or
    // ended the session); a busy failure, since the next try opens it again.
    static DbError LostConnection();

    int number() const { return m_number; }
    // The server's five-character SQLSTATE; empty for the file's failures.
    const QString& sqlState() const { return m_sqlState; }
    // Another connection holds the lock the statement needed, beyond the
    // busy timeout, or the server's connection is lost for the moment: worth
    // trying again later, not a broken database.
    bool isBusy() const;

    // Numbers of the failures the record set raises itself; failures of the
    // engine carry the engine's own number.
    static constexpr int NoCurrentRecord = 3021;
    static constexpr int RecordChanged = 3197;
    static constexpr int NotUpdatable = 3251;
    static constexpr int ObjectClosed = 3704;
    static constexpr int UnknownField = 3265;
    static constexpr int OpenFailed = 3051;

private:
    int m_number;
    QString m_sqlState;
};

// What the user is told when another copy of the program holds the
// database locked beyond the busy timeout.
extern const QString DatabaseBusyMessage;
