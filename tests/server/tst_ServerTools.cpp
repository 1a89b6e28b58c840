// examdb on a server, run as the technician runs it (a child process,
// signed in as the cluster's superuser): create --server makes the schema,
// the roles and the super administrator; copy carries a whole database from
// a file to the server and back, keys, order and counters included, and
// never into a database that holds data.

#include "core/Schema.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run of examdb left behind. An exitCode of -1 means that the process did not finish or
// did not end normally, so it matches neither the 0 nor the 1 the tests expect.
struct Run
{
    int exitCode;
    QString output;
};

Run examdb(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = ServerTestDatabase::environment();
    // libpq signs in as PGUSER when the connection names no user, so the command lines below need
    // not name one.
    environment.insert(QStringLiteral("PGUSER"), ServerTestDatabase::superuser());
    process.setProcessEnvironment(environment);
    // The arguments go to the process as a list, without a shell, so paths and names need no
    // quoting.
    process.start(QStringLiteral(EXAMDB_PATH), arguments);
    // Waits up to five minutes. The result is also false when the program could not be started, so
    // a missing examdb ends here too.
    if (!process.waitForFinished(300000))
        return {-1, QStringLiteral("examdb did not finish")};
    // After a crash the exit code has no meaning, hence -1. The output holds all of standard
    // output first and then standard error, not the order in which the lines were written.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Every row of every table, in rowid order, as text: what a copy must keep.
QStringList contents(clsCurrentDb& db)
{
    QStringList lines;
    // Only the tables named here are compared, and their order fixes the order of the lines. The
    // checks on parts of the list below rely on 选择题 coming first.
    for (const char* table : {"选择题", "填空题", "简答题", "设计题", "计算题", "类型", "试卷", "试卷Log", "tblUser",
                              "教师", "学生", "学校", "班级"}) {
        QSqlQuery query(db.database());
        // A table name cannot be a bound value, so it is put into the text. Without ORDER BY
        // rowid, neither database promises an order, and two equal tables could give different
        // lists.
        ExecuteStatement(query, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromUtf8(table)));
        while (query.next()) {
            QStringList values{QString::fromUtf8(table)};
            for (int c = 0; c < query.record().count(); ++c) {
                // SQLite leaves its hidden rowid out of SELECT *, so a column of that name is
                // skipped to make lines from a server and from a file comparable. NULL gets a mark
                // of its own, because toString() would turn it into the same text as an empty
                // string.
                if (query.record().fieldName(c) != QLatin1String("rowid"))
                    values << (query.value(c).isNull() ? QStringLiteral("<null>") : query.value(c).toString());
            }
            // The table's name leads the line, so equal values in two tables stay different. User
            // 5 without a password would read tblUser|5|管理员甲|<null>|3.
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// The connection lives only for this call, so the file is not held open while examdb, a process of
// its own, works on it.
QStringList fileContents(const QString& path)
{
    clsCurrentDb db(path);
    return contents(db);
}

}

// The tests play the technician's steps in order: create the schema, copy if there is something to
// copy, set the staff role's password, and only then sign in as staff. They share m_dir for the
// whole run, so each database file needs a name of its own.
class tst_ServerTools : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opening for writing truncates the file, so repeated calls leave the same single line. The
    // local QFile is flushed and closed on return, before examdb reads the path.
    QString passwordFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("admin-password"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Admin-Secret-1\n");
        return path;
    }

private slots:
    void createOnTheServer()
    {
        TestFolder folder(TestFolder::Database::None);
        // The database starts without the schema, as create expects to make it.
        ServerTestDatabase server(ServerTestDatabase::Contents::None);
        const Run created = examdb({QStringLiteral("create"), QStringLiteral("--server"), server.server(),
                                    QStringLiteral("--admin-password-file"), passwordFile()});
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        for (const QString& role : {server.roles().owner, server.roles().staff, server.roles().examRoom})
            QVERIFY2(created.output.contains(role), qPrintable(created.output));

        // The technician sets the login roles' passwords; then the office PC signs in.
        server.superuserExec(
            {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(server.roles().staff, ServerTestDatabase::password())});
        clsCurrentDb staff(ServerConnection::Parse(server.server()), server.roles().staff);
        QCOMPARE(ExecuteStatement(staff.database(),
                                  QStringLiteral("SELECT count(*) FROM tblUser WHERE UserName=? AND UserLevel=1"),
                                  {QStringLiteral("admin")})
                     .toInt(),
                 1);
        QCOMPARE(ExecuteStatement(staff.database(), QStringLiteral("SELECT count(*) FROM 试卷")).toInt(), 0);

        // A second run finds the schema there and changes nothing.
        const Run again =
            examdb({QStringLiteral("create"), QStringLiteral("--server"), server.server(), QStringLiteral("--roles"),
                    QStringLiteral("another"), QStringLiteral("--admin-password-file"), passwordFile()});
        // This run asks for other role names, so the refusal must come from the tables that are
        // there, not from roles that exist already.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.output.contains(QStringLiteral("已经有表了")), qPrintable(again.output));
    }

    // A demonstration school goes from a file to the server and back: every
    // row as it was, in its order, and the counters past every number.
    void copyFromFileToServerAndBack()
    {
        TestFolder folder(TestFolder::Database::None);
        const QString original = m_dir.filePath(QStringLiteral("Data.mdb"));
        const Run demo = examdb({QStringLiteral("demo"), original, QStringLiteral("--password-file"), passwordFile()});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.output));
        {
            // A question deleted after an answer named it: its number is never given again.
            clsCurrentDb db(original);
            // The three statements must keep this order. The subquery's max(ID) is the number of
            // the question just inserted, and the delete then leaves an answer naming a number
            // that 选择题 no longer holds. A counter set from the highest remaining ID would give
            // that number out again.
            db.ExeSql(QStringLiteral("INSERT INTO 选择题 (题目) VALUES ('将被删除')"));
            db.ExeSql(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 答案) VALUES"
                                     " ('旧卷', '202401010001', '选择题', (SELECT max(ID) FROM 选择题), 'x')"));
            db.ExeSql(QStringLiteral("DELETE FROM 选择题 WHERE 题目='将被删除'"));
        }
        // Read after the changes above, so the answer to the deleted question is among the rows
        // the copy must keep.
        const QStringList rows = fileContents(original);
        // Guards the comparisons below, which two empty lists would pass as well.
        QVERIFY(rows.size() > 200);

        ServerTestDatabase server(ServerTestDatabase::Contents::None);
        // With --empty no administrator is asked for: copy refuses a target that holds data, and
        // the users come from the file.
        const Run created =
            examdb({QStringLiteral("create"), QStringLiteral("--server"), server.server(), QStringLiteral("--empty")});
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        const Run toServer = examdb({QStringLiteral("copy"), original, QStringLiteral("server:") + server.server()});
        QVERIFY2(toServer.exitCode == 0, qPrintable(toServer.output));
        QVERIFY2(toServer.output.contains(QStringLiteral("学生: 20 rows")), qPrintable(toServer.output));
        server.superuserExec(
            {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(server.roles().staff, ServerTestDatabase::password())});
        // Declared outside the block because the check on the file copied back, at the end of the
        // test, needs it too.
        qint64 namedByAnswer = 0;
        {
            clsCurrentDb staff(ServerConnection::Parse(server.server()), server.roles().staff);
            QCOMPARE(contents(staff), rows);
            namedByAnswer =
                ExecuteStatement(staff.database(), QStringLiteral("SELECT 题目编号 FROM 试卷Log WHERE 试卷名称='旧卷'"))
                    .toLongLong();
            staff.ExeSql(QStringLiteral("INSERT INTO 选择题 (题目) VALUES ('服务器上的新题')"));
            staff.ExeSql(
                QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号) VALUES ('新卷', '选择题', 1)"));
            const qint64 newQuestion =
                ExecuteStatement(staff.database(), QStringLiteral("SELECT ID FROM 选择题 WHERE 题目='服务器上的新题'"))
                    .toLongLong();
            // If the answer names question 41, the server's next question must be 42 or higher,
            // although 41 itself was never copied as a row.
            QVERIFY2(newQuestion > namedByAnswer, qPrintable(QString::number(newQuestion)));
            // The new paper row comes after the copied ones.
            QCOMPARE(ExecuteStatement(staff.database(), QStringLiteral("SELECT 试卷名称 FROM 试卷 ORDER BY rowid DESC"))
                         .toString(),
                     QStringLiteral("新卷"));
        }

        // Into a server that holds data, and into a file that exists, nothing is copied.
        const Run again = examdb({QStringLiteral("copy"), original, QStringLiteral("server:") + server.server()});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.output.contains(QStringLiteral("holds data already")), qPrintable(again.output));
        // The original serves as the target this time; the comparison two lines on shows that the
        // refused copy left its rows alone.
        const Run overFile = examdb({QStringLiteral("copy"), QStringLiteral("server:") + server.server(), original});
        QCOMPARE(overFile.exitCode, 1);
        QCOMPARE(fileContents(original), rows);

        const QString back = m_dir.filePath(QStringLiteral("Back.mdb"));
        const Run toFile = examdb({QStringLiteral("copy"), QStringLiteral("server:") + server.server(), back});
        QVERIFY2(toFile.exitCode == 0, qPrintable(toFile.output));
        const QStringList copiedBack = fileContents(back);
        // The two extra rows are the question and the paper row added on the server.
        QCOMPARE(copiedBack.size(), rows.size() + 2);
        // The added question follows the copied ones in 选择题 and shifts every later line by one, so
        // only lines from before it are compared.
        QCOMPARE(copiedBack.mid(0, 30), rows.mid(0, 30));
        clsCurrentDb file(back);
        file.ExeSql(QStringLiteral("INSERT INTO 选择题 (题目) VALUES ('文件上的新题')"));
        // The server's new question already took at least namedByAnswer + 1, and the file must go
        // past that as well. With 41 named by the answer and 42 given on the server, the file's
        // question has to be 43 or higher.
        QVERIFY(ExecuteStatement(file.database(), QStringLiteral("SELECT ID FROM 选择题 WHERE 题目='文件上的新题'"))
                    .toLongLong()
                > namedByAnswer + 1);
    }

    // A school's file of an older version, which the technician's account may
    // only read: copied as it is brought up to date, the file left unchanged.
    void copyLeavesAnOlderFileAsItWas()
    {
        const QString original = m_dir.filePath(QStringLiteral("Old.mdb"));
        {
            // A named connection in a block of its own: removeDatabase() below may only run once
            // no QSqlDatabase object refers to the connection any more.
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(original);
            QVERIFY(old.open());
            // Only the first schema step is run, and user_version is set to 1 below to match it,
            // so the file counts as one that still lacks the later steps.
            for (const QString& statement : Schema::StepStatements(1))
                ExecuteStatement(old, statement);
            ExecuteStatement(
                old, QStringLiteral("INSERT INTO 学生 (班级, 考号, 名称) VALUES ('一班', '202401010001', '张伟')"));
            ExecuteStatement(old, QStringLiteral("PRAGMA user_version = 1"));
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        QFile file(original);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole file is kept as bytes, so any write to it would show, even one that leaves the
        // rows equal. It is closed before examdb opens it.
        const QByteArray before = file.readAll();
        file.close();

        ServerTestDatabase server(ServerTestDatabase::Contents::None);
        const Run created =
            examdb({QStringLiteral("create"), QStringLiteral("--server"), server.server(), QStringLiteral("--empty")});
        QVERIFY2(created.exitCode == 0, qPrintable(created.output));
        const Run copied = examdb({QStringLiteral("copy"), original, QStringLiteral("server:") + server.server()});
        QVERIFY2(copied.exitCode == 0, qPrintable(copied.output));
        QVERIFY2(copied.output.contains(QStringLiteral("学生: 1 rows")), qPrintable(copied.output));
        // Opening again starts at the beginning, so readAll() returns the whole file a second
        // time.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // SQLite keeps its rollback journal beside the database while it writes; one left here
        // would mean that a write to the original was begun and not finished.
        QVERIFY(!QFile::exists(original + QStringLiteral("-journal")));
    }
};

QTEST_GUILESS_MAIN(tst_ServerTools)
#include "tst_ServerTools.moc"
