/*
 * Checks how the program finds, opens, takes on, refuses and closes its SQLite database, and how
 * passwords are stored and compared. Most cases fill a scratch folder with files and settings,
 * queue the user's answers, then call LocateDatabase or CurrentDb and compare files, prompts and
 * exit code. CurrentDb hands out one shared connection, so files and answers must be in place
 * before the first call that opens it. Helper functions produce database bytes by writing through
 * a connection and reading the file afterwards. With a special argument the same executable
 * becomes a second process that stalls inside a commit.
 */
#include "core/DbTransaction.h"
#include "core/Passwords.h"
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "support/ScriptedServices.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// The result of open is not looked at, so a missing file gives an empty array just as an empty
// file does. Cases that must tell the two apart ask QFile::exists as well.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Replaces what the file held before. QVERIFY leaves this helper alone: when the open fails the
// case is marked as failed, but its next statement still runs. The destructor closes the file, so
// the bytes are on disk on return.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A whole database of ours in a file of its own, for the cases that cut or
// change one.
QByteArray validDatabaseBytes(const QString& folder)
{
    // The name differs from Data.mdb, because callers put the cut bytes under that name in the
    // same folder.
    const QString path = folder + QStringLiteral("whole.mdb");
    {
        // The inner block destroys db before the bytes are read.
        clsCurrentDb db(path);
        for (int i = 0; i < 200; ++i)
            db.ExeSql(QStringLiteral("insert into 学校 (名称) values (?)"), {QStringLiteral("学校%1").arg(i)});
    }
    return fileBytes(path);
}

// A database made by another program: the statements run on a connection
// of their own, which is closed before the bytes are read.
QByteArray foreignDatabaseBytes(const QString& folder, const QStringList& statements)
{
    const QString path = folder + QStringLiteral("foreign.mdb");
    // A file left by an earlier call in the same folder would make the CREATE TABLE statements
    // fail.
    QFile::remove(path);
    {
        // A named connection leaves the default one alone. The block matters: every handle and
        // query on the connection must be gone before removeDatabase, or Qt warns that it is still
        // in use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        database.setDatabaseName(path);
        // QVERIFY returns without a value and so does not fit a function that returns bytes.
        // qFatal ends the whole run instead, since a case without its input would prove nothing.
        if (!database.open())
            qFatal("cannot make the foreign database");
        for (const QString& statement : statements) {
            // The SQLite driver runs one statement per exec, which is why callers pass a list. The
            // query lives for one round, so none is open when the connection closes.
            QSqlQuery query(database);
            if (!query.exec(statement))
                qFatal("%s", qPrintable(query.lastError().text()));
        }
        // For a file in write-ahead-log mode, closing the last connection moves the log into the
        // main file, so the bytes read below are complete.
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    return fileBytes(path);
}

// The bytes the page count of a database's header claims.
qint64 countedBytes(const QString& path)
{
    const QByteArray header = fileBytes(path).left(100);
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    // The header stores both numbers big-endian: a 16-bit page size at offset 16 and a 32-bit page
    // count at offset 28. A page size of 4096 with a count of 5 gives 20480. Widening to 64 bits
    // first keeps the product from overflowing.
    return qint64(qFromBigEndian<quint16>(bytes + 16)) * qFromBigEndian<quint32>(bytes + 28);
}

// The second copy of the program that is stopped half-way through a commit:
// this test executable run again with StopMidCommitArgument and a database
// path. It may write no more than a little beyond the file's size, so the
// commit's write past that limit raises SIGXFSZ, whose handler reports on
// standard output and waits for ever: the header already counts the new
// pages, the file does not hold them yet, and the journal is hot.
constexpr const char* StopMidCommitArgument = "--stop-mid-commit";

// Runs as a signal handler inside SQLite's write, so it keeps to calls that are allowed there,
// write and pause. Because it does not return, the commit stays unfinished and the process keeps
// its lock on the database until it is killed.
void waitForEver(int)
{
    const char note[] = "stopped\n";
    // Subtracting 1 leaves out the terminating zero: 8 bytes go out, and the parent compares them
    // exactly with "stopped\n".
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, note, sizeof note - 1);
    for (;;)
        ::pause();
}

// In the wanted run this does not return. The exit codes 2 (database not opened) and 3 (commit
// went through) mark runs that missed the stop; the parent then gets no "stopped" line and its
// case fails.
int stopMidCommit(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    // A file of 40960 bytes may grow to 106496. The limit holds for each file the process writes,
    // so the journal falls under it too, but that takes only the old pages of the small file and
    // stays below.
    const rlim_t limit = rlim_t(QFileInfo(path).size() + 64 * 1024);
    // Limit and handler are set before the database is opened. Without the handler SIGXFSZ would
    // end the process by default, and no living process would hold the lock.
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::signal(SIGXFSZ, waitForEver);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(path);
    if (!database.open())
        return 2;
    QSqlQuery query(database);
    // Every new page stays in memory until the commit writes them in order.
    query.exec(QStringLiteral("PRAGMA cache_size = -100000"));
    // One transaction around everything below makes the single COMMIT the point where the file
    // grows.
    query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Changes every existing row, so the old pages go into the journal. The parent later checks
    // that the names came back without the added character.
    query.exec(QStringLiteral("UPDATE 学校 SET 名称 = 名称 || '改'"));
    query.prepare(QStringLiteral("INSERT INTO 学校 (名称) VALUES (?)"));
    // 2000 rows of 1000 characters come to about 2 MB, far beyond the 64 KiB of room, so the
    // commit is bound to reach the limit.
    for (int i = 0; i < 2000; ++i) {
        query.addBindValue(QString(1000, QLatin1Char('x')));
        query.exec();
    }
    query.exec(QStringLiteral("COMMIT"));
    return 3;
}

// Waits until a child process has installed its own handling of SIGTERM
// (the mask of caught signals in /proc), so that the signal reaches the
// program as a request to close and does not end it by the default action.
bool waitForTerminationHandling(qint64 pid)
{
    // Gives up after 30 seconds, looking about every 20 milliseconds, so a program that hangs at
    // start makes the case fail instead of blocking the run.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // The status file is gone once the process has ended and been collected, so waiting on
        // would be pointless.
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The mask is hexadecimal with signal n at bit n - 1. SIGTERM is 15 on Linux, so bit
            // 14 is tested: a mask of 0x4000 or 0x4002 passes, 0x0002 does not. The 7 skips the
            // label "SigCgt:".
            if (line.startsWith("SigCgt:")
                && (line.mid(7).trimmed().toULongLong(nullptr, 16) & (quint64(1) << (SIGTERM - 1))))
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}
}

// QTest runs each private slot as a case. A slot whose name ends in _data fills a table for the
// slot named without that ending, which then runs once per row and reads its columns with QFETCH.
// Cases that need files make their own folder, so they do not depend on one another's order.
class tst_clsCurrentDb : public QObject
{
    Q_OBJECT

private slots:
    void databaseBesideTheProgramComesFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Data.mdb") << "Data.mdb";
        // File names are matched without regard to letter case.
        QTest::newRow("data.MDB") << "data.MDB";
    }
    void databaseBesideTheProgramComesFirst()
    {
        QFETCH(QString, name);
        TestFolder folder(TestFolder::Database::None);
        // The remembered file really exists, so the result shows which place wins and not merely
        // which one is left.
        writeBytes(folder.file(QStringLiteral("other.mdb")), {});
        WriteIniValue(QStringLiteral("DataBaseFilePath"), folder.file(QStringLiteral("other.mdb")));
        // Taken after the path has been written, so the comparison below shows that finding the
        // database does not touch the settings.
        const QByteArray settings = fileBytes(folder.file(QStringLiteral("UserDefault.ini")));
        writeBytes(folder.file(name), {});

        // The spelling on disk is expected back: "data.MDB" stays "data.MDB" and is not turned
        // into "Data.mdb".
        QCOMPARE(LocateDatabase(), folder.file(name));
        QCOMPARE(fileBytes(folder.file(QStringLiteral("UserDefault.ini"))), settings);
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void rememberedPathComesSecond_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::newRow("as spelt on disk") << "共享Share/Exam.mdb";
        // Folder and file names are matched without regard to letter case.
        QTest::newRow("other letter case") << "共享Share/EXAM.MDB";
        // Here both the folder and the file name differ from the disk, so matching the last part
        // of the path alone would not be enough.
        QTest::newRow("folder in other letter case") << "共享SHARE/exam.Mdb";
    }
    void rememberedPathComesSecond()
    {
        QFETCH(QString, remembered);
        TestFolder folder(TestFolder::Database::None);
        QDir(folder.path()).mkdir(QStringLiteral("共享Share"));
        writeBytes(folder.file(QStringLiteral("共享Share/Exam.mdb")), {});
        WriteIniValue(QStringLiteral("DataBaseFilePath"), folder.file(remembered));
        const QByteArray settings = fileBytes(folder.file(QStringLiteral("UserDefault.ini")));
        QCOMPARE(LocateDatabase(), folder.file(QStringLiteral("共享Share/Exam.mdb")));
        QVERIFY(folder.services().prompts().isEmpty());
        // The remembered spelling stays in the settings even in the rows where the returned path
        // is spelt differently.
        QCOMPARE(fileBytes(folder.file(QStringLiteral("UserDefault.ini"))), settings);
    }

    // A typed path is stored as the file's absolute path, spelt as on disk:
    // the next start, from any working folder, finds it without asking.
    void typedPathIsStoredAbsolute_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("relative") << "数据/Exam.mdb";
        QTest::newRow("relative, other letter case") << "./数据/exam.MDB";
        // The scratch folder's path is not known while the rows are made, so a placeholder stands
        // for it. The folder name follows it directly, so the path put in must end in a separator.
        QTest::newRow("absolute, other letter case") << "<folder>数据/EXAM.mdb";
    }
    void typedPathIsStoredAbsolute()
    {
        QFETCH(QString, typed);
        TestFolder folder(TestFolder::Database::None);
        QDir(folder.path()).mkdir(QStringLiteral("数据"));
        const QString file = folder.file(QStringLiteral("数据/Exam.mdb"));
        writeBytes(file, {});
        const QString startedIn = QDir::currentPath();
        // The working folder belongs to the whole process; the relative rows are resolved against
        // it.
        QVERIFY(QDir::setCurrent(folder.path()));
        folder.services().queueInput(typed.replace(QStringLiteral("<folder>"), folder.path()));
        const QString located = LocateDatabase();
        // Restored before any comparison, because a failing QCOMPARE leaves the case at once and
        // later cases would then run in a folder that has been removed.
        QVERIFY(QDir::setCurrent(startedIn));
        QCOMPARE(located, file);
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), file);
        folder.services().clearPrompts();
        // No further input is queued and the working folder is the old one again, so this succeeds
        // only with the stored absolute path.
        QCOMPARE(LocateDatabase(), file);
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void goneRememberedPathIsNotOffered()
    {
        TestFolder folder(TestFolder::Database::None);
        WriteIniValue(QStringLiteral("DataBaseFilePath"), folder.file(QStringLiteral("gone.mdb")));
        // An empty optional plays the user cancelling the input box. The program then ends, which
        // shows up here as a ProgramEnded exception.
        folder.services().queueInput(std::nullopt);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, LocateDatabase());
        // The one default offered is the network path, not the remembered file that no longer
        // exists. A single entry also shows that the user was asked once.
        QCOMPARE(folder.services().inputDefaults(), QStringList{DefaultNetworkDatabasePath});
        const auto& prompt = folder.services().prompts().first();
        QCOMPARE(prompt.text, QStringLiteral("程序同一目录下没有对应数据库,请输入数据位置!"));
        QCOMPARE(prompt.title, MessageTitle());
    }

    void wrongPathIsAskedAgainThenStored()
    {
        TestFolder folder(TestFolder::Database::None);
        const QString wrong = folder.file(QStringLiteral("nowhere/Data.mdb"));
        const QString right = folder.file(QStringLiteral("elsewhere.mdb"));
        writeBytes(right, {});
        folder.services().queueInput(wrong);
        // The spaces around the path must be dropped: both the returned and the stored path are
        // compared with the bare one.
        folder.services().queueInput(QStringLiteral("  ") + right + QStringLiteral("  "));

        QCOMPARE(LocateDatabase(), right);
        // The second prompt offers the rejected answer, so the user can correct it and need not
        // type it anew.
        QCOMPARE(folder.services().inputDefaults(), (QStringList{DefaultNetworkDatabasePath, wrong}));
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), right);

        // The next start finds it without asking.
        folder.services().clearPrompts();
        QCOMPARE(LocateDatabase(), right);
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void emptyAnswerEndsTheProgram_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        // Trimmed, this answer is empty and counts as a cancel, not as a wrong path to be asked
        // for again.
        QTest::newRow("spaces only") << std::optional<QString>(QStringLiteral("   "));
        QTest::newRow("cancelled") << std::optional<QString>();
    }
    void emptyAnswerEndsTheProgram()
    {
        QFETCH(std::optional<QString>, answer);
        TestFolder folder(TestFolder::Database::None);
        folder.services().queueInput(answer);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, CurrentDb());
        // Giving up at the prompt leaves no settings file, unlike a refused database, whose
        // failure path writes one.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("UserDefault.ini"))));
    }

    // The garbage and Access rows hold the bytes to be tested. The short texts in the other rows
    // are markers that the case replaces with real database bytes, since building those needs a
    // folder.
    void refusedFileEndsTheProgramUntouched_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("this is not a database at all, just some text\n").repeated(100);
        // The explicit length of 20 keeps the zero bytes, at the first of which the text would
        // otherwise end. With the 4076 bytes of filling this makes 4096.
        QTest::newRow("old Access file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                + QByteArray(4076, '\x11');
        QTest::newRow("newer schema") << QByteArray("newer");
        QTest::newRow("newer schema, write-ahead log") << QByteArray("newer wal");
        QTest::newRow("another program's 学生 table") << QByteArray("foreign");
        QTest::newRow("our tables and another program's") << QByteArray("foreign beside ours");
        QTest::newRow("truncated") << QByteArray("truncated");
        QTest::newRow("last page cut off") << QByteArray("last page cut off");
    }
    void refusedFileEndsTheProgramUntouched()
    {
        QFETCH(QByteArray, bytes);
        TestFolder folder(TestFolder::Database::None);
        if (bytes == "newer") {
            const QString path = folder.file(QStringLiteral("newer.mdb"));
            {
                clsCurrentDb db(path);
                // The file is otherwise one we made ourselves, so the version, one above the
                // current one, is the sole ground for refusing it.
                db.ExeSql(QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion + 1));
            }
            bytes = fileBytes(path);
        } else if (bytes == "newer wal") {
            bytes = foreignDatabaseBytes(folder.path(),
                                         {QStringLiteral("PRAGMA journal_mode = WAL"),
                                          QStringLiteral("CREATE TABLE 学校 (编号 INTEGER PRIMARY KEY, 名称 TEXT)"),
                                          QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion + 1)});
            QCOMPARE(bytes.at(18), '\x02');
        } else if (bytes == "foreign") {
            // The table has one of our names but other columns, so comparing table names would not
            // be enough to refuse it.
            bytes = foreignDatabaseBytes(folder.path(),
                                         {QStringLiteral("CREATE TABLE 学生 (考号 TEXT, 姓名 TEXT, 成绩 INTEGER)"),
                                          QStringLiteral("INSERT INTO 学生 VALUES ('1', '张三', 90)")});
        } else if (bytes == "foreign beside ours") {
            // One table is spelt just as ours; the second is unknown to us, and that alone must
            // lead to refusal.
            bytes = foreignDatabaseBytes(
                folder.path(),
                {QStringLiteral("CREATE TABLE 学校 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT)"),
                 QStringLiteral("CREATE TABLE 成绩 (学号 TEXT, 分数 INTEGER)")});
        } else if (bytes == "truncated") {
            // Keeps the first 12288 bytes with the header intact. The whole database has to be
            // longer than that, or left would return it uncut and the row would test nothing.
            bytes = validDatabaseBytes(folder.path()).left(4096 * 3);
        } else if (bytes == "last page cut off") {
            // Takes 4096 bytes off the end, so what is left still begins as a sound database and
            // the loss shows in the length against the header's page count.
            bytes = validDatabaseBytes(folder.path()).chopped(4096);
        }
        const QString path = folder.file(QStringLiteral("Data.mdb"));
        writeBytes(path, bytes);

        QVERIFY_THROWS_EXCEPTION(ProgramEnded, CurrentDb());
        QCOMPARE(fileBytes(path), bytes);
        // A failed opening must not leave a half-made shared connection for the next call of
        // CurrentDb.
        QVERIFY(!CurrentDbExists());
        // The failure path writes the settings file with these three keys and nothing after the
        // equals sign.
        for (const char* key : {"SqlUser", "SqlPSW", "SqlServer"}) {
            const QString text = QString::fromUtf8(fileBytes(folder.file(QStringLiteral("UserDefault.ini"))));
            QVERIFY2(text.contains(QLatin1String(key) + QLatin1String("=\n")), key);
        }
    }

    // A newer program's file in write-ahead-log mode whose newest pages are
    // still in its log (the program that wrote them is running): the refusal
    // leaves both files as they were, the log is not written into the file.
    void refusedFileKeepsItsWriteAheadLog()
    {
        TestFolder folder(TestFolder::Database::None);
        const QString writerPath = folder.file(QStringLiteral("writer.mdb"));
        QByteArray file;
        QByteArray log;
        {
            QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(writerPath);
            QVERIFY(writer.open());
            for (const QString& statement :
                 {QStringLiteral("PRAGMA journal_mode = WAL"),
                  QStringLiteral("CREATE TABLE 学校 (编号 INTEGER PRIMARY KEY, 名称 TEXT)"),
                  QStringLiteral("INSERT INTO 学校 (名称) VALUES ('第一中学')"),
                  QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion + 1)}) {
                QSqlQuery query(writer);
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
            }
            // Both files are read while the writer is still open. Closing it first would move the
            // log into the main file and delete it, and there would be nothing left to test.
            file = fileBytes(writerPath);
            log = fileBytes(writerPath + QStringLiteral("-wal"));
            writer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        // The log starts with a header of 32 bytes, so a greater size means that it holds pages as
        // well.
        QVERIFY(log.size() > 32);
        const QString path = folder.file(QStringLiteral("Data.mdb"));
        writeBytes(path, file);
        // SQLite finds a log by the database's name with "-wal" added, so the copy has to be
        // renamed together with its database.
        writeBytes(path + QStringLiteral("-wal"), log);

        QVERIFY_THROWS_EXCEPTION(ProgramEnded, CurrentDb());
        QCOMPARE(folder.services().exitCode(), 1);
        QCOMPARE(fileBytes(path), file);
        QCOMPARE(fileBytes(path + QStringLiteral("-wal")), log);
    }

    // The real program, not the scripted end: it runs on a demo database
    // beside it, the system asks it to close (as at log-out), its start
    // screen closes and the program ends, with the connection open until then.
    void realProgramEndsNormallyWhenItsStartScreenCloses()
    {
        QTemporaryDir dir;
        // The program looks for its database beside itself, so it is copied into the folder where
        // the demo data is made and does not run from where it was built.
        const QString program = dir.filePath(QStringLiteral("examsys"));
        QVERIFY(QFile::copy(QStringLiteral(EXAMSYS_PATH), program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(QStringLiteral(EXAMSYS_PATH))));
        writeBytes(dir.filePath(QStringLiteral("password")), "demo-password\n");
        QProcess examdb;
        examdb.start(QStringLiteral(EXAMDB_PATH),
                     {QStringLiteral("demo"), dir.filePath(QStringLiteral("Data.mdb")),
                      QStringLiteral("--password-file"), dir.filePath(QStringLiteral("password"))});
        QVERIFY(examdb.waitForFinished(60000));
        QCOMPARE(examdb.exitCode(), 0);

        QProcess examsys;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the start screen open on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        examsys.setProcessEnvironment(environment);
        examsys.setWorkingDirectory(dir.path());
        examsys.start(program, {});
        QVERIFY(examsys.waitForStarted());
        QVERIFY(waitForTerminationHandling(examsys.processId()));
        QCOMPARE(::kill(pid_t(examsys.processId()), SIGTERM), 0);
        QVERIFY(examsys.waitForFinished(30000));
        // A process ended by the signal itself would be reported as CrashExit, so this shows that
        // the program closed by its own code.
        QCOMPARE(examsys.exitStatus(), QProcess::NormalExit);
        QCOMPARE(examsys.exitCode(), 0);
        // Nothing was refused: the failure path writes the settings file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("UserDefault.ini"))));
    }

    // A file without a version whose tables are ours, as we make them or
    // spelt in other letter case (the engine matches names without it), is
    // not another program's: it gets the rest of the schema, its rows stay.
    void unversionedFileOfOurTablesIsTakenOn_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as we make them")
            << QStringList{QStringLiteral("CREATE TABLE 学校 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT)"),
                           QStringLiteral("INSERT INTO 学校 (名称) VALUES ('第一中学')")}
            << "SELECT 名称 FROM 学校"
            << "第一中学";
        // Table names, column names and types are all spelt in mixed case, while the query below
        // uses our spelling.
        QTest::newRow("other letter case")
            << QStringList{QStringLiteral("CREATE TABLE TBLUSER (USERID integer, username text, PassWord TEXT,"
                                          " userlevel INTEGER)"),
                           QStringLiteral("CREATE TABLE 试卷LOG (试卷名称 TEXT, 学生id TEXT, 题目类型 TEXT,"
                                          " 题目编号 INTEGER, 题目分值 INTEGER, 类型 TEXT, 答案 TEXT, 得分 TEXT)"),
                           QStringLiteral("INSERT INTO TBLUSER VALUES (1, 'admin', 'x', 1)")}
            << "SELECT UserName FROM tblUser WHERE UserLevel = 1"
            << "admin";
    }
    void unversionedFileOfOurTablesIsTakenOn()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, read);
        QFETCH(QString, expected);
        TestFolder folder(TestFolder::Database::None);
        // The helper leaves its own file under another name in the folder; the program sees the
        // bytes only as Data.mdb.
        writeBytes(folder.file(QStringLiteral("Data.mdb")), foreignDatabaseBytes(folder.path(), statements));
        QCOMPARE(CurrentDb().OpenRecordset(read)->Value(0).toString(), expected);
        // Neither row creates this table, so finding it shows that the missing part of the schema
        // was added.
        QVERIFY(CurrentDb().database().tables().contains(QStringLiteral("选择题")));
        // A file whose version was not set reports 0, so the number must have been written when
        // the file was taken on.
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("PRAGMA user_version"))->Value(0).toInt(),
                 Schema::CurrentVersion);
        QVERIFY(!folder.services().programEnded());
    }

    // Another copy, really another process, is stopped half-way through a
    // commit that grows the file. Its lock is waited for, beyond the busy
    // timeout the user is told the database is busy and cancels, the
    // program ends, the settings stay as they were; once that copy has died, its journal is rolled back and the
    // database opens as it was before the commit.
    void copyStoppedMidCommitThenKilled()
    {
        TestFolder folder(TestFolder::Database::None);
        const QString path = folder.file(QStringLiteral("Data.mdb"));
        {
            clsCurrentDb db(path);
            for (int i = 0; i < 10; ++i)
                db.ExeSql(QStringLiteral("INSERT INTO 学校 (名称) VALUES (?)"), {QStringLiteral("学校%1").arg(i)});
        }
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {QLatin1String(StopMidCommitArgument), path});
        // The handler is the only code in the copy that writes this output, so from here on the
        // copy is known to be inside its commit.
        QVERIFY(copy.waitForReadyRead(30000));
        QCOMPARE(copy.readAllStandardOutput(), QByteArray("stopped\n"));
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
        // Confirms the state the case depends on: the header already claims more bytes than the
        // file has. This resembles a cut-off file, which is refused for good, yet here the user
        // must be told that the database is busy.
        QVERIFY(countedBytes(path) > QFileInfo(path).size());

        // One answer is queued for the one retry-or-cancel box. It must be there before CurrentDb
        // is called, which comes back only after the busy timeout.
        folder.services().queueAnswer(MsgBox::Cancel);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, CurrentDb());
        QCOMPARE(folder.services().messages(), QStringList{DatabaseBusyMessage});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::RetryCancel);
        QCOMPARE(folder.services().exitCode(), 1);
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("UserDefault.ini"))));

        // This sends SIGKILL, which the copy cannot catch. The system releases its locks, but
        // nothing tidies up, so the journal stays for the next one who opens the file.
        copy.kill();
        QVERIFY(copy.waitForFinished(30000));
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
        auto schools = CurrentDb().OpenRecordset(QStringLiteral("SELECT 名称 FROM 学校 ORDER BY 编号"));
        // Ten rows mean that the 2000 inserts are undone, and the unchanged first name below means
        // that the update is undone too.
        QCOMPARE(schools->RecordCount(), 10);
        QCOMPARE(schools->Value(0).toString(), QStringLiteral("学校0"));
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("PRAGMA integrity_check"))->Value(0).toString(),
                 QStringLiteral("ok"));
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    void emptyFileGetsTheSchema()
    {
        TestFolder folder(TestFolder::Database::None);
        writeBytes(folder.file(QStringLiteral("Data.mdb")), {});
        QSqlDatabase db = CurrentDb().database();
        // The names of the question kinds are taken from the schema, so a new kind is checked here
        // without a change to this list.
        for (const QString& table : Schema::QuestionKinds()
                 + QStringList{"类型", "试卷", "试卷Log", "tblUser", "教师", "学生", "学校", "班级"})
            QVERIFY2(db.tables().contains(table), qPrintable(table));
        QVERIFY(db.tables(QSql::Views).contains(QStringLiteral("qryExam")));
        QVERIFY(db.tables(QSql::Views).contains(QStringLiteral("qryStudentExamLog")));
        // A QSqlQuery made with a text runs it at once, but stands before the first row until next
        // is called.
        QSqlQuery version(QStringLiteral("PRAGMA user_version"), db);
        QVERIFY(version.next());
        QCOMPARE(version.value(0).toInt(), Schema::CurrentVersion);
        QSqlQuery journal(QStringLiteral("PRAGMA journal_mode"), db);
        QVERIFY(journal.next());
        QCOMPARE(journal.value(0).toString(), QStringLiteral("persist"));
    }

    // The three rows of the paper have two kinds among them, and the two answers come from one
    // student, so the saved queries must give 2 rows and 1 row: each kind and each student once.
    void savedQueriesListKindsAndStudents()
    {
        TestFolder folder;
        const QString insertPaper =
            QStringLiteral("insert into 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) values (?,?,?,?,?)");
        folder.exec(insertPaper, {"期中", "选择题", "1", "5", "全部"});
        folder.exec(insertPaper, {"期中", "选择题", "2", "5", "全部"});
        folder.exec(insertPaper, {"期中", "简答题", "1", "10", "全部"});
        const QString insertAnswer =
            QStringLiteral("insert into 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 答案) values (?,?,?,?,?)");
        folder.exec(insertAnswer, {"期中", "100120060001", "选择题", 1, "A"});
        folder.exec(insertAnswer, {"期中", "100120060001", "选择题", 2, "B"});

        auto kinds =
            CurrentDb().OpenRecordset(QStringLiteral("select 题目类型 from qryExam where 试卷名称=?"), {"期中"});
        QCOMPARE(kinds->RecordCount(), 2);
        auto students = CurrentDb().OpenRecordset(
            QStringLiteral("select 学生ID from qryStudentExamLog where 试卷名称=?"), {"期中"});
        QCOMPARE(students->RecordCount(), 1);
        // Numbers handed over as decimal text are stored as numbers.
        auto marks =
            CurrentDb().OpenRecordset(QStringLiteral("select sum(题目分值) from 试卷 where 试卷名称=?"), {"期中"});
        // The marks were bound as the texts "5", "5" and "10"; their sum is 20.
        QCOMPARE(marks->Value(0).toInt(), 20);
    }

    void deletedKeysAreNeverGivenAgain_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        for (const QString& kind : Schema::QuestionKinds())
            QTest::newRow(qPrintable(kind)) << kind << "ID"
                                            << "题目";
        QTest::newRow("类型") << "类型"
                              << "ID"
                              << "类型名称";
        QTest::newRow("教师") << "教师"
                              << "教师编号"
                              << "教师名称";
        QTest::newRow("学生") << "学生"
                              << "学生编号"
                              << "名称";
        QTest::newRow("学校") << "学校"
                              << "编号"
                              << "名称";
        QTest::newRow("班级") << "班级"
                              << "编号"
                              << "名称";
    }
    // Keys 1 and 2 are given and 2, the highest, is deleted. A plain integer key would take the
    // highest one left plus one and give 2 again; the expected 3 shows that used keys are
    // remembered. This relies on the table being empty at the start.
    void deletedKeysAreNeverGivenAgain()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, text);
        TestFolder folder;
        // The names come from the fixed table above.
        const QString insert = QStringLiteral("insert into %1 (%2) values (?)").arg(table, text);
        folder.exec(insert, {QStringLiteral("一")});
        folder.exec(insert, {QStringLiteral("二")});
        folder.exec(QStringLiteral("delete from %1 where %2 = 2").arg(table, key));
        folder.exec(insert, {QStringLiteral("三")});
        auto rs = CurrentDb().OpenRecordset(QStringLiteral("select %1 from %2 where %3 = ?").arg(key, table, text),
                                            {QStringLiteral("三")});
        QCOMPARE(rs->Value(0).toInt(), 3);
    }

    void aWriteWaitsWhileAnotherCopyHoldsTheDatabase()
    {
        TestFolder folder;
        const QString file = CurrentDb().path();
        // Three flags pass between the threads: locked lets the main thread go on, whether or not
        // the lock was gained; lockTaken tells whether it was; released is set once the other copy
        // has committed.
        std::atomic<bool> locked{false};
        std::atomic<bool> lockTaken{false};
        std::atomic<bool> released{false};
        // Another copy of the program: its own connection, which holds the
        // whole file for a second and a half.
        std::thread otherCopy([&] {
            const QString name = QStringLiteral("another copy");
            {
                // Qt allows a connection to be used only in the thread that made it, so it is
                // opened, closed and removed inside this thread.
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                database.setDatabaseName(file);
                if (database.open()) {
                    QSqlQuery query(database);
                    lockTaken = query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
                    locked = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                    released = query.exec(QStringLiteral("COMMIT"));
                }
                // Needed when the open fails: the main thread would otherwise wait for this flag
                // without end.
                locked = true;
                database.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        QString failure;
        // The error is kept as text and checked after the join. Leaving the case here would
        // destroy a thread that has not been joined, which ends the whole process.
        try {
            CurrentDb().ExeSql(QStringLiteral("insert into 学校 (名称) values (?)"), {QStringLiteral("等到了")});
        } catch (const DbError& error) {
            failure = error.description();
        }
        // Read right after the write and before the join. After the join the flag would be set
        // even if the write had not waited at all.
        const bool writtenAfterTheRelease = released;
        otherCopy.join();
        QVERIFY(lockTaken);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(writtenAfterTheRelease);
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("select 名称 from 学校"))->Value(0).toString(),
                 QStringLiteral("等到了"));
    }

    // A record set and a transaction still held when the program closes its
    // connection (a window not yet deleted, a handler waiting in a box) keep
    // nothing of it: the connection goes without a complaint, the rows read
    // stay readable, and going back to the database is refused.
    void closingTheConnectionLeavesNoUserBehind()
    {
        TestFolder folder;
        folder.exec(QStringLiteral("insert into 学校 (名称) values ('第一中学')"));
        auto schools = CurrentDb().OpenRecordset(QStringLiteral("select 名称 from 学校"));
        // Held by pointer so that it can be ended at a chosen moment, after the connection has
        // been closed.
        auto transaction = std::make_unique<DbTransaction>(CurrentDb().database());
        // Qt gives this warning when a connection is removed while a query or handle still uses
        // it. The call turns it into a failure, and must come before the reset that could cause
        // it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
        ResetCurrentDb();
        // Ending the transaction now, with its connection gone, must raise nothing either.
        transaction.reset();
        QCOMPARE(schools->Value(0).toString(), QStringLiteral("第一中学"));
        try {
            schools->Requery();
            // Reached only when Requery does not throw.
            QFAIL("a closed connection was used");
        } catch (const DbError& error) {
            QCOMPARE(error.number(), DbError::ObjectClosed);
        }
    }

    void semicolonsAreRemovedFromRecordsetStatementsOnly()
    {
        TestFolder folder;
        folder.exec(QStringLiteral("insert into 学校 (名称) values (';')"));
        folder.exec(QStringLiteral("insert into 学校 (名称) values (?)"), {QStringLiteral("一;中")});
        // The semicolon in a bound value is kept, or this row would not be found.
        QCOMPARE(
            CurrentDb().OpenRecordset(QStringLiteral("select 名称 from 学校 where 名称 = ?"), {"一;中"})->RecordCount(),
            1);
        auto all = CurrentDb().OpenRecordset(QStringLiteral("  select 名称 from 学校 order by 编号;  "));
        QCOMPARE(all->RecordCount(), 2);
        QCOMPARE(all->Value(0).toString(), QStringLiteral(";"));
        // Also inside a literal of the statement: ';' becomes ''.
        folder.exec(QStringLiteral("insert into 学校 (名称) values ('')"));
        auto literal = CurrentDb().OpenRecordset(QStringLiteral("select 编号 from 学校 where 名称 = ';'"));
        QCOMPARE(literal->RecordCount(), 1);
        // With its semicolon removed the statement asks for an empty name, which is the third row.
        // Key 1, whose name is ";", would mean that the literal had been left alone.
        QCOMPARE(literal->Value(0).toInt(), 3);
        // Here the semicolon stays, so the text holds two statements, and that is refused with an
        // error.
        QVERIFY_THROWS_EXCEPTION(DbError, CurrentDb().ExeSql(QStringLiteral("delete from 学校;  delete from 班级")));
    }

    void passwordsAreHashedAndChecked()
    {
        const QString stored = Passwords::Hash(QStringLiteral("Secret密码"));
        QVERIFY(Passwords::IsHashed(stored));
        QVERIFY(!stored.contains(QStringLiteral("Secret")));
        // Hashing the same password twice gives different texts, because each hash has its own
        // salt. Stored values can therefore be compared only through Matches.
        QVERIFY(stored != Passwords::Hash(QStringLiteral("Secret密码")));
        QVERIFY(Passwords::Matches(stored, QStringLiteral("Secret密码")));
        QVERIFY(!Passwords::Matches(stored, QStringLiteral("secret密码")));
        // Typing the stored text itself must not sign anyone in.
        QVERIFY(!Passwords::Matches(stored, stored));
        QVERIFY(!Passwords::NeedsUpgrade(stored));
        // A count above today's is kept as it is; only a lower one calls for a new hash.
        QVERIFY(!Passwords::NeedsUpgrade(Passwords::Hash(QStringLiteral("x"), Passwords::Iterations + 1)));
        // The stored form has four parts split by "$": the method, the iteration count, the salt
        // and the hash. Part 1, counted from 0, is the count.
        QCOMPARE(stored.section(QLatin1Char('$'), 1, 1), QString::number(Passwords::Iterations));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Passwords::Hash(QStringLiteral("x"), 0));
    }

    void storedIterationCountIsHonoured_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        // Published PBKDF2-HMAC-SHA256 test vectors (RFC 7914), in the stored form.
        QTest::newRow("1 iteration") << "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="
                                     << "passwd";
        QTest::newRow("80000 iterations") << "pbkdf2-sha256$80000$TmFDbA==$TdzY9guYviGDDO5e8icB+WQaRBjQTAQUrv8Ih2s0q1Y="
                                          << "Password";
        // Every row is expected to need an upgrade, so Passwords::Iterations has to stay above
        // 80000 for this table to hold.
        QTest::newRow("made with 7") << Passwords::Hash(QStringLiteral("Secret密码"), 7) << "Secret密码";
    }
    void storedIterationCountIsHonoured()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        QVERIFY(Passwords::IsHashed(stored));
        // Fewer iterations than today's: replaced at the next sign-in.
        QVERIFY(Passwords::NeedsUpgrade(stored));
        QVERIFY(Passwords::Matches(stored, password));
        QVERIFY(!Passwords::Matches(stored, password + QLatin1Char('x')));
        // The same salt and hash under another count match nothing typed.
        QStringList parts = stored.split(QLatin1Char('$'));
        // The counts 1, 80000 and 7 become 2, 80001 and 8, while salt and hash stay the same.
        parts[1] = QString::number(parts.at(1).toInt() + 1);
        QVERIFY(!Passwords::Matches(parts.join(QLatin1Char('$')), password));
    }

    void legacyPlainPasswords_data()
    {
        // A QVariant column can hold a null, which must behave differently from an empty text.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("plain, same") << QVariant("abc123") << "abc123" << true << true;
        QTest::newRow("plain, other case") << QVariant("abc123") << "ABC123" << false << true;
        // An empty stored password is matched by an empty entry and then replaced by a hash,
        // whereas the null in the next row matches nothing and is not upgraded.
        QTest::newRow("plain, empty") << QVariant("") << "" << true << true;
        QTest::newRow("null") << QVariant() << "" << false << false;
        // The beginning fits the stored form but the rest does not, so the value is treated as
        // plain text: it matches itself and is due for an upgrade.
        QTest::newRow("looks like a hash but is not")
            << QVariant("pbkdf2-sha256$1$x$y") << "pbkdf2-sha256$1$x$y" << true << true;
    }
    void legacyPlainPasswords()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QFETCH(bool, upgrade);
        QCOMPARE(Passwords::Matches(stored, typed), matches);
        QCOMPARE(Passwords::NeedsUpgrade(stored), upgrade);
    }
};

int main(int argc, char* argv[])
{
    // Checked before the application object is made, since stopMidCommit makes its own and there
    // may be only one. The count is tested first, so argv[1] is known to exist when it is
    // compared.
    if (argc == 3 && std::strcmp(argv[1], StopMidCommitArgument) == 0)
        return stopMidCommit(argc, argv);
    QCoreApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    tst_clsCurrentDb test;
    // The result is the number of failed cases, so the process ends with 0 when all pass.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_clsCurrentDb.moc"
