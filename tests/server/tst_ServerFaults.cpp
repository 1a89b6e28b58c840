// The examination window of an exam-room PC when the server fails it: a lock
// another client holds beyond the wait, a session the server ends, and a
// server killed outright. The student's typed answer and the countdown stay
// through each; what was acknowledged is still there afterwards.

#include "ExamRoomFixture.h"
#include "core/DbError.h"
#include "core/DbTransaction.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/Accounts.h"
#include "domain/AnswerDrafts.h"
#include "domain/AnswerLog.h"
#include "exam/frmExamLog.h"
#include "support/ScriptedServices.h"
#include "support/ServerTestDatabase.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ExamRoomFixture;

namespace {

const QString Choice = QStringLiteral("选择题");

// The examination window of the fixture's student on the exam room's
// connection, opened at a time of the scripted clock.
struct ExamRoomWindow
{
    explicit ExamRoomWindow(WindowTestFolder& folder) : folder(folder)
    {
        folder.services().setNow(QDateTime(QDate(2025, 6, 16), QTime(9, 0)));
        const Accounts::StudentSignIn student = Accounts::SignInStudent(Student, StudentPassword);
        if (student.outcome != Accounts::StudentSignIn::Outcome::SignedIn)
            qFatal("the fixture's student did not sign in");
        SignIn().CurrentLevel = QLatin1String(LevelChecks::StudentLevel);
        SignIn().CurrentIdentity = student.examNumber;
        window = std::make_unique<frmExamLog>(Paper, SignIn().CurrentIdentity);
        window->show();
    }

    template <typename T> T* child(const QString& name) const { return window->findChild<T*>(name); }
    void choose(const QString& list, int row) const
    {
        auto* widget = child<QListWidget>(list);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(row)).center());
    }
    QString question() const { return child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(); }
    QString typed() const { return child<QLineEdit>(QStringLiteral("txtDN"))->text(); }
    QString timeLeft() const { return child<QLabel>(QStringLiteral("lblTime"))->text(); }
    // Answers the paper's choice question, as the student who goes back to
    // it does.
    void submit(const QString& answer) const
    {
        choose(QStringLiteral("lstTx"), 0);
        choose(QStringLiteral("lstTm"), 0);
        child<QLineEdit>(QStringLiteral("txtDN"))->setText(answer);
        press(window.get(), "Command1");
    }

    WindowTestFolder& folder;
    std::unique_ptr<frmExamLog> window;
};

// The student's stored answer to the window's question, read as staff.
QStringList storedChoiceAnswers(const ServerTestDatabase& server)
{
    clsCurrentDb staff(ServerConnection::Parse(server.server()), server.roles().staff);
    QSqlQuery query(staff.database());
    ExecuteStatement(
        query, QStringLiteral("SELECT 答案 FROM 试卷Log WHERE 试卷名称=? AND 学生ID=? AND 题目类型=? ORDER BY rowid"),
        {Paper, Student, Choice});
    QStringList answers;
    while (query.next())
        answers << query.value(0).toString();
    return answers;
}

// Runs the test cluster's script on a cluster of the test's own.
bool clusterScript(const QStringList& arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(EXAM_PG_CLUSTER_SCRIPT), arguments);
    return script.waitForFinished(120'000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

}

class tst_ServerFaults : public QObject
{
    Q_OBJECT

private slots:
    // A teacher's transaction holds the row of the answer longer than the
    // program waits (ten seconds): the student is told the database is
    // busy, and the typed answer, the question and the countdown stay; once
    // the lock is gone the same answer is stored.
    void aLockHeldBeyondTheWaitIsBusyAndKeepsTheAnswer()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        fill(server);
        server.useAs(server.roles().examRoom);
        ExamRoomWindow exam(folder);
        exam.submit(QStringLiteral("B"));
        QVERIFY(folder.services().messages().isEmpty());
        {
            clsCurrentDb teacher(ServerConnection::Parse(server.server()), server.roles().staff);
            DbTransaction holding(teacher.database());
            ExecuteStatement(teacher.database(),
                             QStringLiteral("SELECT 答案 FROM 试卷Log WHERE 学生ID=? AND 题目类型=? FOR UPDATE"),
                             {Student, Choice});
            exam.submit(QStringLiteral("C"));
            const QString question = exam.question();
            QCOMPARE(folder.services().messages(), QStringList{DatabaseBusyMessage});
            QVERIFY(!folder.services().programEnded());
            QCOMPARE(exam.typed(), QStringLiteral("C"));
            QVERIFY(question.contains(QStringLiteral("一加一等于几")));
            const QString before = exam.timeLeft();
            PassSeconds(folder.services(), 1);
            QVERIFY(exam.timeLeft() != before);
        }
        // 提交 again, on the same question and its kept answer.
        press(exam.window.get(), "Command1");
        QCOMPARE(folder.services().messages(), QStringList{DatabaseBusyMessage});
        QCOMPARE(storedChoiceAnswers(server), QStringList{QStringLiteral("C")});
    }

    // The server ends the session of this PC (as a restart of the server
    // does): the next action opens the connection again and works, and
    // the window keeps what it shows meanwhile.
    void anEndedSessionIsOpenedAgainOnTheNextAction()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        fill(server);
        server.useAs(server.roles().examRoom);
        ExamRoomWindow exam(folder);
        exam.submit(QStringLiteral("A"));
        const QString question = exam.question();
        const QString pid =
            ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT pg_backend_pid()")).toString();
        server.superuserExec({QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)});
        const QString timeLeft = exam.timeLeft();
        PassSeconds(folder.services(), 1);
        QCOMPARE(exam.question(), question);
        QVERIFY(exam.timeLeft() != timeLeft);

        exam.submit(QStringLiteral("D"));
        QCOMPARE(folder.services().messages(), QStringList{});
        QCOMPARE(storedChoiceAnswers(server), QStringList{QStringLiteral("D")});
        QVERIFY(ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT pg_backend_pid()")).toString() != pid);
    }

    // Answers the server acknowledged are there after the server was killed
    // (kill -9 of the postmaster) and started again, on a cluster of the
    // test's own that, like the test cluster, does not wait for its log
    // unless the session asks it to.
    void acknowledgedAnswersOutliveAKilledServer()
    {
        QTemporaryDir clusterParent(QDir::tempPath() + QStringLiteral("/pgk-XXXXXX"));
        // Run as root, the server's own user must reach the cluster's folder.
        QFile::setPermissions(clusterParent.path(), QFile::permissions(clusterParent.path()) | QFile::ExeOther);
        const QString cluster = clusterParent.filePath(QStringLiteral("c"));
        QVERIFY(clusterScript({QStringLiteral("start"), cluster}));
        const auto stop = qScopeGuard([&cluster] { clusterScript({QStringLiteral("stop"), cluster}); });
        const QByteArray sharedCluster = qgetenv("EXAM_PG_CLUSTER");
        qputenv("EXAM_PG_CLUSTER", cluster.toLocal8Bit());
        const auto back = qScopeGuard([&sharedCluster] { qputenv("EXAM_PG_CLUSTER", sharedCluster); });

        WindowTestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        fill(server);
        server.useAs(server.roles().examRoom);
        QCOMPARE(Accounts::SignInStudent(Student, StudentPassword).outcome, Accounts::StudentSignIn::Outcome::SignedIn);
        constexpr int Answers = 200;
        for (int n = 1; n <= Answers; ++n)
            SubmitAnswer(CurrentDb(), {Paper, Student, QStringLiteral("简答题"), QStringLiteral("1")},
                         QStringLiteral("第%1次").arg(n));

        QVERIFY(clusterScript({QStringLiteral("kill"), cluster}));
        // While the server is away, each try is told busy, as often as the
        // student tries.
        const AnswerKey key{Paper, Student, QStringLiteral("简答题"), QStringLiteral("1")};
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                StoredAnswer(CurrentDb(), key);
                QFAIL("an answer was read from a server that is not running");
            } catch (const DbError& error) {
                QVERIFY2(error.isBusy(), qPrintable(error.description()));
            }
        }
        QVERIFY(clusterScript({QStringLiteral("restart"), cluster}));
        // The program's connection died with the server: reading opens it again.
        QCOMPARE(StoredAnswer(CurrentDb(), key), QStringLiteral("第%1次").arg(Answers));
    }

    // Typing while the server is away (killed): the draft waits in the
    // local file, without a message, and reaches the server at the first
    // tick after it is back.
    void aDraftTypedWhileTheServerIsAwayReachesItLater()
    {
        QTemporaryDir clusterParent(QDir::tempPath() + QStringLiteral("/pgk-XXXXXX"));
        QFile::setPermissions(clusterParent.path(), QFile::permissions(clusterParent.path()) | QFile::ExeOther);
        const QString cluster = clusterParent.filePath(QStringLiteral("c"));
        QVERIFY(clusterScript({QStringLiteral("start"), cluster}));
        const auto stop = qScopeGuard([&cluster] { clusterScript({QStringLiteral("stop"), cluster}); });
        const QByteArray sharedCluster = qgetenv("EXAM_PG_CLUSTER");
        qputenv("EXAM_PG_CLUSTER", cluster.toLocal8Bit());
        const auto back = qScopeGuard([&sharedCluster] { qputenv("EXAM_PG_CLUSTER", sharedCluster); });

        WindowTestFolder folder(TestFolder::Database::None);
        ServerTestDatabase server;
        fill(server);
        server.useAs(server.roles().examRoom);
        ExamRoomWindow exam(folder);
        exam.choose(QStringLiteral("lstTx"), 0);
        exam.choose(QStringLiteral("lstTm"), 0);
        QVERIFY(clusterScript({QStringLiteral("kill"), cluster}));
        QTest::keyClicks(exam.child<QLineEdit>(QStringLiteral("txtDN")), QStringLiteral("B"));
        PassSeconds(folder.services(), 1);
        const QString local = AnswerDrafts::LocalFileFor(Paper, Student);
        QVERIFY(QFile::exists(local));
        QCOMPARE(folder.services().messages(), QStringList{});

        QVERIFY(clusterScript({QStringLiteral("restart"), cluster}));
        PassSeconds(folder.services(), 1);
        QVERIFY(!QFile::exists(local));
        clsCurrentDb staff(ServerConnection::Parse(server.server()), server.roles().staff);
        QCOMPARE(
            ExecuteStatement(staff.database(),
                             QStringLiteral("SELECT 答案 FROM 答案草稿 WHERE 试卷名称=? AND 学生ID=? AND 题目类型=?"),
                             {Paper, Student, Choice})
                .toString(),
            QStringLiteral("B"));
    }
};

QTEST_MAIN(tst_ServerFaults)
#include "tst_ServerFaults.moc"
