// The program's one connection on a PostgreSQL server: what the settings
// name, the statements and record sets of the file running unchanged on
// the server's tables, and each failure to connect told in plain words.

#include "core/DbError.h"
#include "core/DbTransaction.h"
#include "core/ServerConnection.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "support/ScriptedServices.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads without QIODevice::Text, so two results compare byte for byte, line endings included. The
// local QFile closes the file on return.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The description of the failure to connect to server as role.
QString connectFailure(const QString& server, const QString& role)
{
    // Parsing and connecting both stand inside the try, so a DbError from either one yields its
    // description. A connection that does succeed ends with this block, because db is local to it.
    try {
        clsCurrentDb db(ServerConnection::Parse(server), role);
    } catch (const DbError& error) {
        return error.description();
    }
    // Reached only when no DbError was thrown. The null string then fails the caller's startsWith
    // check, so an unexpected success shows up as a failed test.
    return {};
}

}

// Where a test uses the program's own connection, it first names the server through useAs() or
// WriteIniValue() and only then calls CurrentDb(). Second clients and the failure cases hand a
// parsed ServerConnection straight to clsCurrentDb and leave the settings alone. A
// ServerTestDatabase is declared after the TestFolder, so it is destroyed before it.
class tst_ServerConnection : public QObject
{
    Q_OBJECT

private slots:
    void settingsNameTheServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("display");
        QTest::newRow("host and database") << QStringLiteral("examserver/exam") << QStringLiteral("examserver/exam");
        QTest::newRow("host, port and database")
            << QStringLiteral("10.0.0.5:5433/学校") << QStringLiteral("10.0.0.5:5433/学校");
        // The brackets keep the colons of the address apart from the one before the port. The
        // display drops them: [::1]:5432/exam is shown as ::1:5432/exam.
        QTest::newRow("IPv6 host with a port") << QStringLiteral("[::1]:5432/exam") << QStringLiteral("::1:5432/exam");
        // A host that starts with a slash is the folder of a Unix socket, as in libpq. The last
        // slash parts folder and database: /var/run/postgresql and exam.
        QTest::newRow("socket folder") << QStringLiteral("/var/run/postgresql/exam")
                                       << QStringLiteral("/var/run/postgresql/exam");
        // A setting without any slash is a service name as a whole, and the display marks it so
        // that it cannot be taken for a host.
        QTest::newRow("service name") << QStringLiteral("school-exam") << QStringLiteral("(服务 school-exam)");
    }
    void settingsNameTheServer()
    {
        QFETCH(QString, server);
        QFETCH(QString, display);
        QCOMPARE(ServerConnection::Parse(server).display(), display);
    }

    void malformedServerSettingIsRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("no database") << QStringLiteral("examserver/");
        // One leading slash does not make a socket folder: nothing is left before the slash that
        // introduces the database.
        QTest::newRow("no host") << QStringLiteral("/exam");
        // TCP ports end at 65535, so 70000 is refused although it is a well-formed number.
        QTest::newRow("port out of range") << QStringLiteral("examserver:70000/exam");
        // The space would let further connection options ride along with the service name.
        QTest::newRow("service name with options") << QStringLiteral("exam sslmode=disable");
    }
    void malformedServerSettingIsRefused()
    {
        QFETCH(QString, server);
        // No clsCurrentDb is built here, so the refusal has to come from Parse itself and not from
        // an attempt to connect.
        QVERIFY_THROWS_EXCEPTION(DbError, ServerConnection::Parse(server));
    }

    // The staff's connection runs the file's statements unchanged: Chinese
    // names, rowid, bound values, transactions, and the record set that
    // writes rows back by rowid without showing it.
    void staffConnectionRunsTheFilesStatements()
    {
        TestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        server.useAs(server.roles().staff);
        clsCurrentDb& db = CurrentDb();
        // Being on a server and being the exam room are separate answers of the dialect: for the
        // staff role the first is true and the second false.
        QVERIFY(SqlDialect::of(db.database()).isServer());
        QVERIFY(!SqlDialect::of(db.database()).isExamRoom());
        QVERIFY(db.path().isEmpty());

        {
            // The braces end this transaction before the next one begins on the same connection.
            DbTransaction transaction(db.database());
            db.ExeSql(QStringLiteral("INSERT INTO 学生 (班级, 考号, 名称, 类型) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("一班"), QStringLiteral("202401010001"), QStringLiteral("张三"),
                       QStringLiteral("数学")});
            transaction.commit();
        }
        {
            // There is no commit(), so the delete must be undone when rolledBack leaves its scope.
            DbTransaction rolledBack(db.database());
            db.ExeSql(QStringLiteral("DELETE FROM 学生"));
        }
        // Finding 张三 proves two things at once: the first block's insert was committed, and the
        // second block's delete was rolled back.
        QCOMPARE(ExecuteStatement(db.database(), QStringLiteral("SELECT 名称 FROM 学生 WHERE 考号=? ORDER BY rowid"),
                                  {QStringLiteral("202401010001")})
                     .toString(),
                 QStringLiteral("张三"));

        auto users = db.OpenRecordset(QStringLiteral("Select * from tblUser"));
        // PostgreSQL folds unquoted names to lower case, so the mixed case expected here shows
        // that the record set gives the names as the file has them. It also shows that rowid is
        // not among the fields.
        QCOMPARE(users->FieldNames(),
                 (QStringList{QStringLiteral("userID"), QStringLiteral("UserName"), QStringLiteral("Password"),
                              QStringLiteral("UserLevel")}));
        QVERIFY(users->IsUpdatable());
        users->AddNew();
        users->Collect(QStringLiteral("UserName"), QStringLiteral("管理员甲"));
        users->Collect(QStringLiteral("UserLevel"), 2);
        users->Update();
        // After the Update() that inserted the row, the record set still stands on it. This change
        // therefore goes to the same row, and the level read back below is 3, not the inserted 2.
        users->SetValue(QStringLiteral("UserLevel"), 3);
        users->Update();
        users->Close();
        QCOMPARE(ExecuteStatement(db.database(), QStringLiteral("SELECT UserLevel FROM tblUser WHERE UserName=?"),
                                  {QStringLiteral("管理员甲")})
                     .toInt(),
                 3);

        // A row another client changed meanwhile is not overwritten.
        auto stale = db.OpenRecordset(QStringLiteral("select 编号,名称 from 学校"));
        // The order makes the record set stale: Requery() loads 第一中学, then plain SQL on the same
        // connection plays the other client and changes the row to 第二中学. Update() must notice that
        // the value it read is gone and throw, leaving 第二中学 in the table.
        db.ExeSql(QStringLiteral("INSERT INTO 学校 (名称) VALUES (?)"), {QStringLiteral("第一中学")});
        stale->Requery();
        db.ExeSql(QStringLiteral("UPDATE 学校 SET 名称=?"), {QStringLiteral("第二中学")});
        stale->SetValue(QStringLiteral("名称"), QStringLiteral("第三中学"));
        QVERIFY_THROWS_EXCEPTION(DbError, stale->Update());
        QCOMPARE(ExecuteStatement(db.database(), QStringLiteral("SELECT 名称 FROM 学校")).toString(),
                 QStringLiteral("第二中学"));
    }

    // A lock another client holds beyond the busy timeout is the busy
    // failure the windows answer with "数据库正忙", not a broken database.
    void lockHeldByAnotherClientIsBusy()
    {
        TestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        server.useAs(server.roles().staff);
        // The row has to be committed before the second client looks for it: an UPDATE that
        // matches no row locks none, and nobody would have to wait.
        CurrentDb().ExeSql(QStringLiteral("INSERT INTO 班级 (名称) VALUES (?)"), {QStringLiteral("一班")});

        // A second session is needed, since a session never waits for its own row locks.
        clsCurrentDb other(ServerConnection::Parse(server.server()), server.roles().staff);
        // Never committed, so the row lock taken by the next statement lasts until the end of the
        // test, past the attempt below.
        DbTransaction holding(other.database());
        other.ExeSql(QStringLiteral("UPDATE 班级 SET 名称=?"), {QStringLiteral("二班")});
        try {
            CurrentDb().ExeSql(QStringLiteral("UPDATE 班级 SET 名称=?"), {QStringLiteral("三班")});
            QFAIL("the update did not wait for the other client's lock");
        } catch (const DbError& error) {
            // The type of the exception is not enough, as other database failures are DbErrors
            // too; isBusy() is what tells a held lock from them.
            QVERIFY2(error.isBusy(), qPrintable(error.description()));
        }
    }

    void failureToConnectIsToldPlainly_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("no server answers") << QStringLiteral("unreachable") << QStringLiteral("服务器没有应答");
        QTest::newRow("wrong password") << QStringLiteral("password") << QStringLiteral("服务器拒绝了角色");
        QTest::newRow("no password in the password file")
            << QStringLiteral("no password") << QStringLiteral("口令文件里却没有");
        QTest::newRow("database without the schema")
            << QStringLiteral("schema") << QStringLiteral("examdb create --server");
    }
    void failureToConnectIsToldPlainly()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        TestFolder folder(TestFolder::Database::None);
        // Serves two cases: as a socket folder in which no server listens, and as the place of a
        // password file without a fitting entry.
        QTemporaryDir emptyFolder;
        QString server;
        QString role;
        std::unique_ptr<ServerTestDatabase> database;
        if (failure == QLatin1String("unreachable")) {
            // The role stays empty here, because the attempt ends before any server could look at
            // it.
            server = emptyFolder.path() + QStringLiteral("/exam");
        } else if (failure == QLatin1String("schema")) {
            // Signing in as the superuser gets past the password, so that the missing schema is
            // the failure that is reported.
            database = std::make_unique<ServerTestDatabase>(ServerTestDatabase::Contents::None);
            server = database->server();
            role = ServerTestDatabase::superuser();
        } else {
            database = std::make_unique<ServerTestDatabase>();
            server = database->server();
            role = database->roles().staff;
            if (failure == QLatin1String("password")) {
                // Only the server's side changes; the password file still offers the old password,
                // which the server then refuses.
                database->superuserExec({QStringLiteral("ALTER ROLE %1 PASSWORD 'another'").arg(role)});
            } else {
                // The fields of a line are host, port, database, user and password. The stars
                // match anything, but the user matches only somebody_else, so the file is found
                // and has no password for this role.
                QFile passwords(emptyFolder.filePath(QStringLiteral("pgpass")));
                QVERIFY(passwords.open(QIODevice::WriteOnly));
                passwords.write("*:*:*:somebody_else:secret\n");
                passwords.close();
                // On Unix, libpq ignores a password file that group or others can access, which
                // would be a different failure from a missing entry.
                passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                qputenv("PGPASSFILE", passwords.fileName().toLocal8Bit());
            }
        }
        // Kept in a variable so that PGPASSFILE is set back before the checks: a failing QVERIFY2
        // returns at once and would leave the variable as this case set it.
        const QString description = connectFailure(server, role);
        // The next case finds the cluster's password file again.
        qputenv("PGPASSFILE", (ServerTestDatabase::socketFolder() + QStringLiteral("/pgpass")).toLocal8Bit());
        QVERIFY2(description.startsWith(QStringLiteral("无法连接数据库服务器 ") + server), qPrintable(description));
        QVERIFY2(description.contains(message), qPrintable(description));
        if (failure == QLatin1String("password") || failure == QLatin1String("no password"))
            QVERIFY2(description.contains(QStringLiteral("~/.pgpass")), qPrintable(description));
    }

    // A failure to connect ends the program as a refused file does, but
    // leaves the settings as they are: a server out of reach for a while
    // does not turn the PC to a file at the next start.
    void failedConnectionEndsTheProgramAndKeepsTheSettings()
    {
        TestFolder folder(TestFolder::Database::None);
        QTemporaryDir emptyFolder;
        WriteIniValue(QStringLiteral("SqlServer"), emptyFolder.path() + QStringLiteral("/exam"));
        WriteIniValue(QStringLiteral("SqlUser"), QStringLiteral("exam_room"));
        // Taken after both writes, so the comparison at the end covers only what CurrentDb() does
        // to the file.
        const QByteArray settings = fileBytes(folder.file(QStringLiteral("UserDefault.ini")));
        // The end of the program arrives as an exception, which lets the test go on and read the
        // exit code.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, CurrentDb());
        QCOMPARE(folder.services().exitCode(), 1);
        // The failed attempt must not leave a connection object behind that later code would take
        // for a working one.
        QVERIFY(!CurrentDbExists());
        QCOMPARE(fileBytes(folder.file(QStringLiteral("UserDefault.ini"))), settings);
    }

    // The administrator sign-in looks for the file when it opens: on a
    // server there is none, and nobody is asked for one.
    void noFileIsLookedForOnAServer()
    {
        TestFolder folder(TestFolder::Database::None);
        WriteIniValue(QStringLiteral("SqlServer"), QStringLiteral("examserver/exam"));
        // No server needs to run at this address: the setting alone decides that there is no path
        // to find.
        QCOMPARE(LocateDatabase(), QString());
        QVERIFY(folder.services().prompts().isEmpty());
    }

    // A password in the settings file is never used: the program names the
    // password file instead, and does not connect.
    void passwordInTheSettingsIsRefused()
    {
        TestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        server.useAs(server.roles().staff);
        // Written after useAs(), so that everything else in the settings would connect and the
        // password entry is the one reason to refuse.
        WriteIniValue(QStringLiteral("SqlPSW"), ServerTestDatabase::password());
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, CurrentDb());
        QVERIFY(!CurrentDbExists());
        try {
            // Called directly because CurrentDb() ends in ProgramEnded, which does not show the
            // wording; here the DbError itself can be read.
            RefusePasswordInSettings(QStringLiteral("geheim"));
            QFAIL("a password in the settings was taken");
        } catch (const DbError& error) {
            QVERIFY(error.description().contains(QStringLiteral("SqlPSW")));
            QVERIFY(error.description().contains(QStringLiteral("~/.pgpass")));
            QVERIFY(error.description().contains(QStringLiteral("PGPASSFILE")));
        }
    }
};

// A QCoreApplication is enough, since no test in this class opens a window.
QTEST_GUILESS_MAIN(tst_ServerConnection)
#include "tst_ServerConnection.moc"
