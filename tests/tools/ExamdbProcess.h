#pragma once

// examdb run as the real program, a child process, for the tests of its
// commands; and direct statements on the database file it wrote.

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// What examdb ended with and printed.
struct ExamdbResult
{
    int exitCode;
    QString out;
    QString err;
};

// Runs examdb with the arguments in the environment; an exit code of -1
// when it crashed or did not finish within five minutes.
inline ExamdbResult examdb(const QStringList& arguments,
                           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(EXAMDB_PATH), arguments);
    if (!process.waitForFinished(300'000))
        return {-1, {}, QStringLiteral("examdb did not finish")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Runs the statements on the database file; the rows of the last one, each
// row's values joined by "|" (NULL for a null); the failing statement alone
// when one fails.
inline QStringList RowsAfter(const QString& path, const QStringList& statements)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("not opened")};
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                return {statement};
        }
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values << (query.isNull(column) ? QStringLiteral("NULL") : query.value(column).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return rows;
}
