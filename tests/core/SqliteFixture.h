#pragma once

#include "core/SqlExec.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

// A database file of its own for the record-set tests, with two connections
// to it (the second plays another copy of the program) and a small table
// 学生表 (ID key, 名称 required, 班级, 备注 with a default) of three rows:
// 1 张三 一班 NULL, 2 李四 二班 班长, 3 王五 一班 x.
class SqliteFixture final
{
public:
    SqliteFixture()
    {
        m_main = open(QStringLiteral("fixture_main"));
        m_other = open(QStringLiteral("fixture_other"));
        exec(m_main,
             QStringLiteral("create table 学生表 (ID integer primary key autoincrement, 名称 text not null, "
                            "班级 text, 备注 text default '无')"));
        exec(m_main,
             QStringLiteral("insert into 学生表 (名称, 班级, 备注) values ('张三', '一班', null), "
                            "('李四', '二班', '班长'), ('王五', '一班', 'x')"));
    }

    ~SqliteFixture()
    {
        m_main = QSqlDatabase();
        m_other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fixture_main"));
        QSqlDatabase::removeDatabase(QStringLiteral("fixture_other"));
    }

    QString file() const { return m_dir.filePath(QStringLiteral("Data.mdb")); }
    QSqlDatabase main() const { return m_main; }
    QSqlDatabase other() const { return m_other; }

    static void exec(QSqlDatabase database, const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery query(database);
        if (!query.prepare(statement))
            qFatal("prepare failed: %s", qPrintable(query.lastError().text()));
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            qFatal("exec failed: %s", qPrintable(query.lastError().text()));
    }

    // The first column of the first row (null when there is none), read
    // through the other connection; a failing statement throws its DbError.
    QVariant scalar(const QString& statement, const QVariantList& values = {}) const
    {
        return ExecuteStatement(m_other, statement, values);
    }

private:
    QSqlDatabase open(const QString& name)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file());
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!database.open())
            qFatal("cannot open the test database: %s", qPrintable(database.lastError().text()));
        return database;
    }

    QTemporaryDir m_dir;
    QSqlDatabase m_main;
    QSqlDatabase m_other;
};
