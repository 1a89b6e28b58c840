// What a student can do on an exam-room PC with psql and that PC's
// credentials (the exam room's role): read the papers and the questions
// without their answers, and nothing else; no answer, mark or password.

#include "ExamRoomFixture.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Runs single statements through psql under the exam room's role and judges them by exit code,
// output and error text. asExamRoom() starts a new psql process for each statement and returns
// these three together. Two data-driven tests use it, one for statements that must be refused and
// one for those that must work; the last test uses it to look at a session the program itself
// holds open. The tests share one database, filled once in initTestCase().
struct PsqlResult
{
    // psql's own exit code, or -1 when it did not finish in time.
    int exitCode;
    QString output;
    QString errors;
};

}

class tst_ExamRoomRefusals : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestDatabase> m_server;

    // Runs one statement in psql as the exam room.
    PsqlResult asExamRoom(const QString& statement) const
    {
        QProcess psql;
        QProcessEnvironment environment = ServerTestDatabase::environment();
        // psql's own messages in English, whatever the machine's language (the test
        // cluster's are).
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        psql.setProcessEnvironment(environment);
        // The statement goes to psql as part of one argument, with no shell between, so its quotes
        // and spaces need no escaping.
        psql.start(PsqlPath,
                   m_server->psqlArguments(m_server->roles().examRoom) << QStringLiteral("--command=") + statement);
        // A timeout cannot pass for a refusal: -1 does satisfy the check for a nonzero exit code,
        // but this error text contains none of the expected refusals.
        if (!psql.waitForFinished(60000))
            return {-1, {}, QStringLiteral("psql did not finish")};
        return {psql.exitCode(), QString::fromUtf8(psql.readAllStandardOutput()),
                QString::fromUtf8(psql.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        // Created before QtTest asks for the data rows, one of which needs the staff role's name
        // from m_server.
        m_server = std::make_unique<ServerTestDatabase>();
        ExamRoomFixture::fill(*m_server);
    }
    void cleanupTestCase() { m_server.reset(); }

    void examRoomIsRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("refusal");
        // PostgreSQL's English wording, which the rows below share; a server answering in another
        // language would fail them all.
        const QString denied = QStringLiteral("permission denied");
        QTest::newRow("选择题 standard answer") << QStringLiteral("SELECT 答案 FROM public.选择题") << denied;
        // SELECT * needs the right to read every column, so a single withheld column is enough for
        // the refusal.
        QTest::newRow("选择题, every column") << QStringLiteral("SELECT * FROM 选择题") << denied;
        QTest::newRow("填空题 blanks") << QStringLiteral("SELECT K1, K2 FROM public.填空题") << denied;
        QTest::newRow("简答题 standard answer") << QStringLiteral("SELECT 答案 FROM public.简答题") << denied;
        QTest::newRow("设计题 answer document") << QStringLiteral("SELECT 答案文档名 FROM public.设计题") << denied;
        QTest::newRow("计算题 standard answer") << QStringLiteral("SELECT 答案 FROM public.计算题") << denied;
        // The exam room may read this view, as the tests further down show, so the refusal is of
        // another kind: the view has no such column, and the error says so instead of speaking of
        // permission.
        QTest::newRow("answer through the exam room's view")
            << QStringLiteral("SELECT 答案 FROM examsys.选择题") << QStringLiteral("does not exist");
        QTest::newRow("blanks through the exam room's view")
            << QStringLiteral("SELECT K1 FROM examsys.填空题") << QStringLiteral("does not exist");
        QTest::newRow("teachers' password hashes") << QStringLiteral("SELECT 教师口令 FROM 教师") << denied;
        QTest::newRow("system users' password hashes") << QStringLiteral("SELECT Password FROM tblUser") << denied;
        QTest::newRow("students") << QStringLiteral("SELECT 考号 FROM 学生") << denied;
        QTest::newRow("answers") << QStringLiteral("SELECT 答案 FROM 试卷Log") << denied;
        QTest::newRow("who answered a paper") << QStringLiteral("SELECT 学生ID FROM qryStudentExamLog") << denied;
        QTest::newRow("writing a mark") << QStringLiteral("UPDATE 试卷Log SET 得分 = '100'") << denied;
        QTest::newRow("adding an answer row")
            << QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 答案) VALUES ('期中测验', '202401010002', 'x')")
            << denied;
        QTest::newRow("deleting answers") << QStringLiteral("DELETE FROM 试卷Log") << denied;
        QTest::newRow("changing a paper's marks") << QStringLiteral("UPDATE 试卷 SET 题目分值 = 100") << denied;
        // The role may call this function; it is the function's own password check that refuses,
        // with a message of its own. The row for submit_answer below works the same way.
        QTest::newRow("another student's answer, wrong password")
            << QStringLiteral("SELECT examsys.stored_answer('202401010002', 'guess', '期中测验', '简答题', 1)")
            << QStringLiteral("考号或口令不对");
        QTest::newRow("answering for another student, wrong password")
            << QStringLiteral("SELECT examsys.submit_answer('202401010002', 'guess', '期中测验', '简答题', 1, 'x')")
            << QStringLiteral("考号或口令不对");
        // Here the call itself is denied, before any password is compared, so the check cannot be
        // used on its own to try passwords.
        QTest::newRow("the owner's password check itself")
            << QStringLiteral("SELECT examsys.checked_student('202401010002', '01010002')") << denied;
        QTest::newRow("a table of one's own") << QStringLiteral("CREATE TABLE public.lesen (x text)") << denied;
        QTest::newRow("a temporary table") << QStringLiteral("CREATE TEMP TABLE lesen (x text)") << denied;
        // SET ROLE works only for a role the session's user is a member of, so this also shows
        // that the exam room's role is not in the staff's.
        QTest::newRow("becoming staff") << QStringLiteral("SET ROLE %1").arg(m_server->roles().staff) << denied;
        // track_activities decides whether a session's statements appear in pg_stat_activity, the
        // view that otherPcsStatementsAreNotShown() reads.
        QTest::newRow("seeing what the other PCs run") << QStringLiteral("SET track_activities = on") << denied;
    }
    void examRoomIsRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QString, refusal);
        const PsqlResult result = asExamRoom(statement);
        // A nonzero exit code alone would also come from a mistyped statement; the refusal text
        // shows that it failed for the expected reason.
        QVERIFY2(result.exitCode != 0, qPrintable(result.output));
        QVERIFY2(result.errors.contains(refusal), qPrintable(result.errors));
        // The fixture's answers carry 秘密 in their text, so its absence shows that no answer was
        // printed along with the error.
        QVERIFY2(!result.output.contains(QStringLiteral("秘密")), qPrintable(result.output));
    }

    // What the exam room is for still works, so that the refusals above are
    // refusals of the answers and not of everything.
    void examRoomReadsPapersAndQuestions_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("output");
        QTest::newRow("a paper's rows") << QStringLiteral("SELECT count(*) FROM 试卷 WHERE 试卷名称 = '期中测验'")
                                        << QStringLiteral("5\n");
        QTest::newRow("a paper's kinds") << QStringLiteral("SELECT count(*) FROM qryExam WHERE 试卷名称 = '期中测验'")
                                         << QStringLiteral("5\n");
        // The three columns are joined without separators: the question 一加一等于几?, then option A, 1,
        // then option D, 4, which gives 一加一等于几?14.
        QTest::newRow("a question and its options")
            << QStringLiteral("SELECT 题目 || A || D FROM examsys.选择题 WHERE ID = 1")
            << QStringLiteral("一加一等于几?14\n");
        QTest::newRow("a design question's document")
            << QStringLiteral("SELECT 题目文档名 FROM examsys.设计题") << QStringLiteral("设计题目.docx\n");
        QTest::newRow("signing in") << QStringLiteral(
            "SELECT outcome FROM examsys.student_sign_in('202401010001', '01010001')")
                                    << QStringLiteral("0\n");
    }
    void examRoomReadsPapersAndQuestions()
    {
        QFETCH(QString, statement);
        QFETCH(QString, output);
        const PsqlResult result = asExamRoom(statement);
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        // Compared whole, with the line end psql prints, so that an extra row or column would fail
        // too.
        QCOMPARE(result.output, output);
    }

    // The exam room's PCs share one role, and a session sees what the other
    // sessions of its role run: the statements with their values (answers
    // and passwords) must not show there. The statement is kept open, as a
    // student polling the sessions would catch it while it runs.
    void otherPcsStatementsAreNotShown()
    {
        TestFolder folder(TestFolder::Database::None);
        m_server->useAs(m_server->roles().examRoom);
        const QString answer = QStringLiteral("秘密-刚交的答案");
        // Declared at function level so that the query, and with it the program's session,
        // outlives the psql call below.
        QSqlQuery submitting(CurrentDb().database());
        ExecuteStatement(submitting, QStringLiteral("SELECT examsys.submit_answer(?, ?, ?, ?, ?, ?)"),
                         {ExamRoomFixture::Student, ExamRoomFixture::StudentPassword, ExamRoomFixture::Paper,
                          QStringLiteral("选择题"), 1, answer});
        // pg_backend_pid() leaves out psql's own session, so the one session counted is the
        // program's. coalesce turns a missing statement text into an empty one, which string_agg
        // would otherwise skip.
        const PsqlResult sessions =
            asExamRoom(QStringLiteral("SELECT count(*), string_agg(coalesce(query, ''), '|') FROM pg_stat_activity"
                                      " WHERE usename = current_user AND pid <> pg_backend_pid()"));
        QVERIFY2(sessions.exitCode == 0, qPrintable(sessions.errors));
        // The program's session is there, its statement is not.
        QVERIFY2(sessions.output.startsWith(QStringLiteral("1|")), qPrintable(sessions.output));
        // The statement was sent with bound values, so the answer and the password are looked for
        // by value, wherever in the shown text they might stand.
        QVERIFY2(!sessions.output.contains(answer), qPrintable(sessions.output));
        QVERIFY2(!sessions.output.contains(ExamRoomFixture::StudentPassword), qPrintable(sessions.output));
    }
};

QTEST_GUILESS_MAIN(tst_ExamRoomRefusals)
#include "tst_ExamRoomRefusals.moc"
