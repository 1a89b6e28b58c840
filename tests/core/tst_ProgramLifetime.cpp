// The real examsys as a child process on a display of its own (Xvfb), with
// keys typed by xdotool: its start while another process holds the database
// locked, and its end when the system asks it to close while a box or an
// editor is open.

#include "support/XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <iostream>
#include <string>

namespace {

constexpr const char* DemoPassword = "demo-password";

// The other copy that holds the database: this test executable run again
// with HoldLockArgument and a database path. It takes the exclusive lock,
// says "locked", and lets go when a line arrives on its standard input,
// saying "released".
constexpr const char* HoldLockArgument = "--hold-lock";

int holdLock(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int status = 2;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(QString::fromLocal8Bit(argv[2]));
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
                std::cout << "locked" << std::endl;
                std::string line;
                std::getline(std::cin, line);
                if (query.exec(QStringLiteral("COMMIT"))) {
                    std::cout << "released" << std::endl;
                    status = 0;
                }
            }
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return status;
}

QStringList lines(const QByteArray& output)
{
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// examsys copied into a folder of its own (so that it finds the folder's
// Data.mdb and UserDefault.ini beside it), on the given display.
class RealProgram
{
public:
    explicit RealProgram(const QString& display) : m_display(display)
    {
        m_program = m_dir.filePath(QStringLiteral("examsys"));
        QFile::copy(QStringLiteral(EXAMSYS_PATH), m_program);
        QFile::setPermissions(m_program, QFile::permissions(QStringLiteral(EXAMSYS_PATH)));
    }
    ~RealProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }

    // A demo school, whose system users and teachers share DemoPassword.
    bool makeDemoDatabase()
    {
        QFile password(file(QStringLiteral("password")));
        if (!password.open(QIODevice::WriteOnly))
            return false;
        password.write(QByteArray(DemoPassword) + '\n');
        password.close();
        QProcess examdb;
        examdb.start(QStringLiteral(EXAMDB_PATH),
                     {QStringLiteral("demo"), file(QStringLiteral("Data.mdb")), QStringLiteral("--password-file"),
                      password.fileName()});
        return examdb.waitForFinished(60000) && examdb.exitCode() == 0;
    }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_dir.path());
        m_process.start(m_program, {});
    }
    QProcess& process() { return m_process; }

    // Runs xdotool on the program's display; its standard output.
    QByteArray xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(30000);
        return tool.readAllStandardOutput();
    }

    // The program's windows that are shown, by their titles.
    QStringList shownWindows() const
    {
        QStringList titles;
        const QStringList ids = lines(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--class"), QStringLiteral("examsys")}));
        for (const QString& id : ids)
            titles << QString::fromUtf8(xdotool({QStringLiteral("getwindowname"), id}).trimmed());
        return titles;
    }
    // Waits until exactly the windows with these titles are shown.
    bool waitForWindows(QStringList titles) const
    {
        titles.sort();
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            QStringList shown = shownWindows();
            shown.sort();
            if (shown == titles)
                return true;
            QThread::msleep(100);
        }
        qWarning() << "windows shown:" << shownWindows() << "expected:" << titles;
        return false;
    }
    // Gives the keyboard to the shown window with this title.
    void focus(const QString& title) const
    {
        const QStringList ids = lines(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')}));
        if (!ids.isEmpty())
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.last()});
    }
    // Presses the keys (xdotool's names) in the shown window with this title.
    void pressKeys(const QString& title, const QStringList& keys) const
    {
        focus(title);
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
    }
    void typeText(const QString& title, const QString& text) const
    {
        focus(title);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // Asks the program to close, as the system does at log-out.
    bool terminate() { return ::kill(pid_t(m_process.processId()), SIGTERM) == 0 && m_process.waitForFinished(30000); }

private:
    QTemporaryDir m_dir;
    QString m_display;
    QString m_program;
    QProcess m_process;
};

// The captions the program's windows carry: every window and box is marked
// with the application title.
const QString StartScreen = QStringLiteral("校园考试-考务管理系统");
const QString MainWindow = StartScreen;
const QString MessageBoxTitle = StartScreen;
const QString AdministratorSignIn = QStringLiteral("用户登陆-考务管理系统");
const QString BusyBoxTitle = QStringLiteral("校园考试");
const QString SchoolEditor = QStringLiteral("学校-考务管理系统");

}

class tst_ProgramLifetime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QFAIL("Xvfb and xdotool are needed (scripts/install-deps.sh installs them)");
    }

    // Another process holds the database locked for longer than the busy
    // wait: the program says so and offers to try again. Retry once the lock
    // is gone opens the database and shows the start screen; Cancel ends the
    // program with status 1. The settings file is left alone either way.
    void databaseLockedAtStart_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("retry after the lock is gone") << true;
        QTest::newRow("cancel") << false;
    }
    void databaseLockedAtStart()
    {
        QFETCH(bool, retry);
        XServer server;
        QVERIFY(!server.display().isEmpty());
        RealProgram program(server.display());
        QVERIFY(program.makeDemoDatabase());
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QLatin1String(HoldLockArgument), program.file(QStringLiteral("Data.mdb"))});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine(), QByteArray("locked\n"));

        program.start();
        QVERIFY(program.waitForWindows({BusyBoxTitle}));
        if (retry) {
            holder.write("\n");
            QVERIFY(holder.waitForReadyRead(30000));
            QCOMPARE(holder.readLine(), QByteArray("released\n"));
            program.pressKeys(BusyBoxTitle, {QStringLiteral("Return")});
            QVERIFY(program.waitForWindows({StartScreen}));
            QVERIFY(program.terminate());
            QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.process().exitCode(), 0);
        } else {
            program.pressKeys(BusyBoxTitle, {QStringLiteral("Escape")});
            QVERIFY(program.process().waitForFinished(30000));
            QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.process().exitCode(), 1);
        }
        QVERIFY(!QFile::exists(program.file(QStringLiteral("UserDefault.ini"))));
        holder.write("\n");
        QVERIFY(holder.waitForFinished(30000));
    }

    // The system asks the program to close while a message box of the start
    // screen (a teacher unknown) or a record editor is open: it ends with
    // status 0, the connection closed with nothing still using it.
    void closedByTheSystem_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("box of the start screen") << QStringLiteral("box");
        QTest::newRow("record editor") << QStringLiteral("editor");
    }
    void closedByTheSystem()
    {
        QFETCH(QString, open);
        XServer server;
        QVERIFY(!server.display().isEmpty());
        RealProgram program(server.display());
        QVERIFY(program.makeDemoDatabase());
        program.start();
        QVERIFY(program.waitForWindows({StartScreen}));
        const QString Tab = QStringLiteral("Tab");
        if (open == QLatin1String("box")) {
            // From the exam number to the teacher's name, a name nobody has,
            // then the teacher's 登陆.
            program.pressKeys(StartScreen, {Tab, Tab, Tab, QStringLiteral("x"), Tab, Tab, QStringLiteral("space")});
            QVERIFY(program.waitForWindows({StartScreen, MessageBoxTitle}));
        } else {
            // 超级管理, then admin's password, then 基本设置 → 学校管理.
            program.pressKeys(StartScreen, {Tab, Tab, Tab, Tab, Tab, Tab, QStringLiteral("space")});
            QVERIFY(program.waitForWindows({AdministratorSignIn}));
            program.typeText(AdministratorSignIn, QString::fromLatin1(DemoPassword));
            program.pressKeys(AdministratorSignIn, {QStringLiteral("Return")});
            QVERIFY(program.waitForWindows({MainWindow}));
            program.pressKeys(
                MainWindow,
                {QStringLiteral("alt"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
            QVERIFY(program.waitForWindows({MainWindow, SchoolEditor}));
        }
        QVERIFY(program.terminate());
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        const QByteArray errors = program.process().readAllStandardError();
        QVERIFY2(!errors.contains("still in use"), errors.constData());
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], HoldLockArgument) == 0)
        return holdLock(argc, argv);
    QCoreApplication application(argc, argv);
    tst_ProgramLifetime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProgramLifetime.moc"
