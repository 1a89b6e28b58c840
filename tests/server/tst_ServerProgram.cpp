// The real program on the server: examsys, started as a child process
// with settings that name the server, connects as the exam room and ends
// normally; one that cannot reach its server says why and ends with 1.

#include "ExamRoomFixture.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/modIni.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A copy of examsys in the test's folder, which keeps its settings beside it.
QString programIn(const TestFolder& folder)
{
    const QString program = folder.file(QStringLiteral("examsys"));
    QFile::copy(QStringLiteral(EXAMSYS_PATH), program);
    QFile::setPermissions(program, QFile::permissions(QStringLiteral(EXAMSYS_PATH)));
    return program;
}

void start(QProcess& examsys, const QString& program)
{
    QProcessEnvironment environment = ServerTestDatabase::environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    examsys.setProcessEnvironment(environment);
    examsys.start(program, {});
}

}

class tst_ServerProgram : public QObject
{
    Q_OBJECT

private slots:
    void programConnectsAsTheExamRoom()
    {
        TestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        ExamRoomFixture::fill(server);
        server.useAs(server.roles().examRoom);
        const QString program = programIn(folder);
        QProcess examsys;
        start(examsys, program);
        QVERIFY(examsys.waitForStarted());
        // The server sees the program's session as the exam room (its start
        // screen is up, after the main window listed the papers).
        const QString name = QStringLiteral("sessions");
        bool connected = false;
        {
            ServerConnection::Parse(server.server()).openForSetup(name, ServerTestDatabase::superuser());
            const QDeadlineTimer deadline(60000);
            while (!connected && !deadline.hasExpired() && examsys.state() == QProcess::Running) {
                connected = ExecuteStatement(QSqlDatabase::database(name, false),
                                             QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename=?"),
                                             {server.roles().examRoom})
                                .toInt()
                    == 1;
                QThread::msleep(50);
            }
            QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
        QVERIFY2(connected, examsys.readAllStandardError().constData());
        QCOMPARE(::kill(pid_t(examsys.processId()), SIGTERM), 0);
        QVERIFY(examsys.waitForFinished(30000));
        QCOMPARE(examsys.exitStatus(), QProcess::NormalExit);
        QCOMPARE(examsys.exitCode(), 0);
    }

    void programWithoutItsServerSaysWhyAndEnds()
    {
        TestFolder folder(TestFolder::Database::None);
        QTemporaryDir nothingListens;
        ServerTestDatabase server;
        server.useAs(server.roles().examRoom);
        WriteIniValue(QStringLiteral("SqlServer"), nothingListens.path() + QStringLiteral("/exam"));
        const QByteArray settings = fileBytes(folder.file(QStringLiteral("UserDefault.ini")));
        QProcess examsys;
        start(examsys, programIn(folder));
        QVERIFY(examsys.waitForFinished(60000));
        QCOMPARE(examsys.exitStatus(), QProcess::NormalExit);
        QCOMPARE(examsys.exitCode(), 1);
        const QString errors = QString::fromUtf8(examsys.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("服务器没有应答")), qPrintable(errors));
        QCOMPARE(fileBytes(folder.file(QStringLiteral("UserDefault.ini"))), settings);
    }
};

QTEST_GUILESS_MAIN(tst_ServerProgram)
#include "tst_ServerProgram.moc"
