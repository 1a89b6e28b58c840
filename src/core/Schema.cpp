#include "Schema.h"

#include "DbError.h"
#include "DbTransaction.h"
#include "SqlExec.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace {

int userVersion(QSqlDatabase& database)
{
    return ExecuteStatement(database, QStringLiteral("PRAGMA user_version")).toInt();
}

// Keys are AUTOINCREMENT so that a deleted number is never given again: an
// old paper row can then never point at a newer question.
const char* const Version1[] = {
    "CREATE TABLE IF NOT EXISTS 选择题 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 题目 TEXT, 答案 TEXT,"
    " A TEXT, B TEXT, C TEXT, D TEXT, 难易度 TEXT, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 填空题 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 题目 TEXT, 实际应填空数 TEXT,"
    " K1 TEXT, K2 TEXT, K3 TEXT, K4 TEXT, K5 TEXT, 难易度 TEXT, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 简答题 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 题目 TEXT, 答案 TEXT,"
    " 难易度 TEXT, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 设计题 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 题目 TEXT, 答案 TEXT,"
    " 答案文档名 TEXT, 题目文档名 TEXT, 难易度 TEXT, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 计算题 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 题目 TEXT, 答案 TEXT,"
    " 公式文档名 TEXT, 难易度 TEXT, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 类型 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 类型名称 TEXT)",
    "CREATE TABLE IF NOT EXISTS 试卷 (试卷名称 TEXT, 题目类型 TEXT, 题目编号 INTEGER, 题目分值 INTEGER, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 试卷Log (试卷名称 TEXT, 学生ID TEXT, 题目类型 TEXT, 题目编号 INTEGER,"
    " 题目分值 INTEGER, 类型 TEXT, 答案 TEXT, 得分 TEXT)",
    "CREATE TABLE IF NOT EXISTS tblUser (userID INTEGER, UserName TEXT, Password TEXT, UserLevel INTEGER)",
    "CREATE TABLE IF NOT EXISTS 教师 (教师编号 INTEGER PRIMARY KEY AUTOINCREMENT, 教师口令 TEXT, 教师名称 TEXT,"
    " 教师年龄 TEXT, 学校 TEXT, 班级 TEXT)",
    "CREATE TABLE IF NOT EXISTS 学生 (学生编号 INTEGER PRIMARY KEY AUTOINCREMENT, 班级 TEXT, 考号 TEXT, 名称 TEXT,"
    " 年龄 TEXT, 学校 TEXT, 类型 TEXT)",
    "CREATE TABLE IF NOT EXISTS 学校 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT)",
    "CREATE TABLE IF NOT EXISTS 班级 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT)",
    // The paper list groups by name and category; papers and answers are
    // looked up and deleted by name, answers also by student and question.
    "CREATE INDEX IF NOT EXISTS 试卷_名称 ON 试卷 (试卷名称, 类型)",
    "CREATE INDEX IF NOT EXISTS 试卷_类型 ON 试卷 (类型, 试卷名称)",
    "CREATE INDEX IF NOT EXISTS 试卷Log_名称 ON 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号)",
    "CREATE INDEX IF NOT EXISTS 学生_考号 ON 学生 (考号)",
    "CREATE INDEX IF NOT EXISTS 教师_名称 ON 教师 (教师名称)",
    "CREATE INDEX IF NOT EXISTS tblUser_名称 ON tblUser (UserName)",
    // The random draw and the manual composition filter questions by category.
    "CREATE INDEX IF NOT EXISTS 选择题_类型 ON 选择题 (类型, 难易度)",
    "CREATE INDEX IF NOT EXISTS 填空题_类型 ON 填空题 (类型, 难易度)",
    "CREATE INDEX IF NOT EXISTS 简答题_类型 ON 简答题 (类型, 难易度)",
    "CREATE INDEX IF NOT EXISTS 设计题_类型 ON 设计题 (类型, 难易度)",
    "CREATE INDEX IF NOT EXISTS 计算题_类型 ON 计算题 (类型, 难易度)",
    "CREATE VIEW IF NOT EXISTS qryExam AS SELECT DISTINCT 试卷名称, 题目类型 FROM 试卷",
    "CREATE VIEW IF NOT EXISTS qryStudentExamLog AS SELECT DISTINCT 试卷名称, 学生ID FROM 试卷Log",
};

// Version 2: the exam room's clock and drafts. A paper's settings (its
// length in minutes, empty for the fixed minute); the moment each student
// first opened a paper, by the database's clock; every change of a
// student's time (extra minutes, a restart) with who, when and why, a null
// 学生ID meaning every student of the paper; the answers being typed, which
// count nowhere until submitted. Times are the database's UTC clock as text,
// "YYYY-MM-DD HH:MM:SS.SSS".
const char* const Version2[] = {
    "CREATE TABLE IF NOT EXISTS 试卷设置 (试卷名称 TEXT PRIMARY KEY, 考试分钟 INTEGER)",
    "CREATE TABLE IF NOT EXISTS 考试开始 (试卷名称 TEXT, 学生ID TEXT, 开始时间 TEXT, PRIMARY KEY (试卷名称, 学生ID))",
    "CREATE TABLE IF NOT EXISTS 时间调整 (试卷名称 TEXT, 学生ID TEXT, 调整 TEXT, 分钟 INTEGER, 操作人 TEXT,"
    " 时间 TEXT, 原因 TEXT)",
    "CREATE TABLE IF NOT EXISTS 答案草稿 (试卷名称 TEXT, 学生ID TEXT, 题目类型 TEXT, 题目编号 INTEGER, 答案 TEXT,"
    " 时间 TEXT, PRIMARY KEY (试卷名称, 学生ID, 题目类型, 题目编号))",
    "CREATE INDEX IF NOT EXISTS 时间调整_试卷 ON 时间调整 (试卷名称, 学生ID)",
};

// Version 3: the record of every mark stored in an answer row: the old and
// the new mark (null for none), how it was given (手动, 自动, 重新评分), by
// whom and when, by the database's UTC clock as in version 2. Rows are only
// added; an answer's history is its rows in stored order.
const char* const Version3[] = {
    "CREATE TABLE IF NOT EXISTS 评分记录 (试卷名称 TEXT, 学生ID TEXT, 题目类型 TEXT, 题目编号 INTEGER, 原得分 TEXT,"
    " 新得分 TEXT, 方式 TEXT, 操作人 TEXT, 时间 TEXT)",
    "CREATE INDEX IF NOT EXISTS 评分记录_答案 ON 评分记录 (试卷名称, 学生ID, 题目类型, 题目编号)",
};

// Version 4: the exam room as the invigilator sees it, and how a paper is
// handed out. A heartbeat row per student and paper, written by the exam
// window: the PC, the last activity by the database's clock, the questions
// answered of how many, and how often the window lost the focus. A paper's
// settings gain whether its exam window stays full screen, and how many
// variants (A, B, ...) it has with the seed that orders them.
const char* const Version4[] = {
    "CREATE TABLE IF NOT EXISTS 考场心跳 (试卷名称 TEXT, 学生ID TEXT, 计算机名 TEXT, 最后活动 TEXT, 已答题数 INTEGER,"
    " 总题数 INTEGER, 离开次数 INTEGER, PRIMARY KEY (试卷名称, 学生ID))",
    "ALTER TABLE 试卷设置 ADD COLUMN 全屏考试 INTEGER",
    "ALTER TABLE 试卷设置 ADD COLUMN 变体数 INTEGER",
    "ALTER TABLE 试卷设置 ADD COLUMN 变体种子 INTEGER",
};

}

namespace Schema {

const QStringList& QuestionKinds()
{
    static const QStringList kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("简答题"),
                                   QStringLiteral("设计题"), QStringLiteral("计算题")};
    return kinds;
}

QStringList StepStatements(int version)
{
    QStringList statements;
    const auto add = [&statements](const auto& step) {
        for (const char* statement : step)
            statements << QString::fromUtf8(statement);
    };
    if (version == 1)
        add(Version1);
    else if (version == 2)
        add(Version2);
    else if (version == 3)
        add(Version3);
    else if (version == 4)
        add(Version4);
    return statements;
}

QStringList TablesCreatedBy(int version)
{
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\S+) "));
    QStringList tables;
    for (const QString& statement : StepStatements(version)) {
        const QRegularExpressionMatch match = createTable.match(statement);
        if (match.hasMatch())
            tables << match.captured(1);
    }
    return tables;
}

QStringList CreateStatements()
{
    QStringList statements;
    for (int version = 1; version <= CurrentVersion; ++version)
        statements << StepStatements(version);
    return statements;
}

namespace {

void refuseNewer(int version)
{
    if (version > Schema::CurrentVersion) {
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("数据库的版本(%1)比本程序(%2)新,请使用新版本的程序。")
                          .arg(version)
                          .arg(Schema::CurrentVersion));
    }
}

// The tables of a database, each with its columns ("name type"), names in
// lower case as the engine compares them.
using TableShapes = QMap<QString, QStringList>;

TableShapes tableShapes(QSqlDatabase database)
{
    TableShapes shapes;
    QSqlQuery tables(database);
    ExecuteStatement(
        tables,
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery columns(database);
        ExecuteStatement(columns, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
        QStringList shape;
        while (columns.next())
            shape << (columns.value(0).toString() + QLatin1Char(' ') + columns.value(1).toString()).toLower();
        shapes.insert(table.toLower(), shape);
    }
    return shapes;
}

// The tables this program creates, as an empty database gets them.
const TableShapes& ourTableShapes()
{
    static const TableShapes shapes = [] {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("schema-shapes-%1").arg(++serial);
        TableShapes result;
        {
            QSqlDatabase scratch = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            scratch.setDatabaseName(QStringLiteral(":memory:"));
            if (!scratch.open())
                throw DbError::fromSql(scratch.lastError());
            for (const char* statement : Version1)
                ExecuteStatement(scratch, QString::fromUtf8(statement));
            result = tableShapes(scratch);
            scratch.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }();
    return shapes;
}

// A database without a version that already holds tables was made by
// another program, unless every table it holds is one of ours as we make it.
void refuseForeignTables(QSqlDatabase database)
{
    const TableShapes& ours = ourTableShapes();
    const TableShapes found = tableShapes(database);
    for (auto table = found.cbegin(); table != found.cend(); ++table) {
        if (ours.value(table.key()) != table.value()) {
            throw DbError(
                DbError::OpenFailed,
                QStringLiteral("这个数据库文件属于另一个程序(表“%1”不是本程序的表),文件没有改动。").arg(table.key()));
        }
    }
}

void refuseIncompatible(QSqlDatabase database, int version)
{
    refuseNewer(version);
    if (version == 0)
        refuseForeignTables(database);
}

}

void RefuseForeign(QSqlDatabase database)
{
    refuseIncompatible(database, userVersion(database));
}

void Ensure(QSqlDatabase database)
{
    const int found = userVersion(database);
    if (found == CurrentVersion)
        return;
    refuseIncompatible(database, found);
    // Another copy of the program may be migrating at the same moment: the
    // write lock is taken first, then the version read again.
    DbTransaction transaction(database);
    const int version = userVersion(database);
    refuseIncompatible(database, version);
    // Each version's step, from the version before it.
    for (int step = version + 1; step <= CurrentVersion; ++step) {
        for (const QString& statement : StepStatements(step))
            ExecuteStatement(database, statement);
    }
    ExecuteStatement(database, QStringLiteral("PRAGMA user_version = %1").arg(CurrentVersion));
    transaction.commit();
}

}
