// The program's student path on an exam-room PC: connected as the exam
// room's role, a student signs in, lists the papers, reads the questions
// without their answers and submits answers, all through the server's
// views and functions; what the database holds afterwards is read as staff.

#include "ExamRoomFixture.h"
#include "core/DbError.h"
#include "core/ServerConnection.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/Accounts.h"
#include "domain/AnswerLog.h"
#include "domain/ExamQuestions.h"
#include "domain/PaperList.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace ExamRoomFixture;

// Follows the student's path through the same functions the program calls, with CurrentDb()
// connected as the exam room. init() chooses that role before each test, and signIn() must come
// before papers, questions or answers are asked for, since the server's functions check the
// student's password. What was stored is read back over a separate staff connection. The database
// is filled once and shared, so rows added by one test are still there for the next, while each
// test gets its own folder.
class tst_ExamRoomStudent : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestDatabase> m_server;
    std::unique_ptr<TestFolder> m_folder;

    // The answer rows of the paper's question of the kind, as staff reads them.
    QList<QStringList> answerRows(const QString& student, const QString& kind) const
    {
        // A connection of its own, closed on return, so CurrentDb() stays the exam room's.
        clsCurrentDb staff(ServerConnection::Parse(m_server->server()), m_server->roles().staff);
        QSqlQuery query(staff.database());
        // No limit on the rows: a second row for the same question would show up in the list and
        // fail the comparisons that expect one.
        ExecuteStatement(query,
                         QStringLiteral("SELECT 答案, 得分, 题目分值, 类型 FROM 试卷Log WHERE 试卷名称=? AND 学生ID=?"
                                        " AND 题目类型=? ORDER BY rowid"),
                         {Paper, student, kind});
        QList<QStringList> rows;
        while (query.next()) {
            // A missing mark is written as null, because toString() would make it an empty string,
            // the same as a mark stored empty.
            rows.append({query.value(0).toString(),
                         query.value(1).isNull() ? QStringLiteral("null") : query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString()});
        }
        return rows;
    }

    void signIn()
    {
        // Compares the outcome and not just the absence of an exception, since a wrong password is
        // reported as a value.
        QCOMPARE(Accounts::SignInStudent(Student, StudentPassword).outcome, Accounts::StudentSignIn::Outcome::SignedIn);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ServerTestDatabase>();
        fill(*m_server);
    }
    void init()
    {
        m_folder = std::make_unique<TestFolder>(TestFolder::Database::None);
        // Repeated for each test because staffIsNoExamRoom() switches to the staff's role.
        m_server->useAs(m_server->roles().examRoom);
    }
    void cleanup() { m_folder.reset(); }
    void cleanupTestCase() { m_server.reset(); }

    void theServerSaysThisIsTheExamRoom()
    {
        QVERIFY(SqlDialect::of(CurrentDb().database()).isExamRoom());
        QVERIFY(Accounts::IsExamRoom());
    }

    void studentSignsIn_data()
    {
        QTest::addColumn<QString>("examNumber");
        QTest::addColumn<QString>("password");
        // The outcome travels as an int, a type QtTest can store and print without the enum being
        // registered.
        QTest::addColumn<int>("outcome");
        QTest::newRow("right password") << Student << StudentPassword
                                        << int(Accounts::StudentSignIn::Outcome::SignedIn);
        QTest::newRow("wrong password") << Student << QStringLiteral("01010002")
                                        << int(Accounts::StudentSignIn::Outcome::WrongPassword);
        // An empty password is answered like any wrong one, with no outcome of its own.
        QTest::newRow("empty password") << Student << QString() << int(Accounts::StudentSignIn::Outcome::WrongPassword);
        QTest::newRow("unknown 考号") << QStringLiteral("209901010001") << QStringLiteral("01010001")
                                      << int(Accounts::StudentSignIn::Outcome::UnknownExamNumber);
    }
    void studentSignsIn()
    {
        QFETCH(QString, examNumber);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        const Accounts::StudentSignIn signIn = Accounts::SignInStudent(examNumber, password);
        QCOMPARE(int(signIn.outcome), outcome);
        // The exam number is filled in only on success: the unknown 209901010001 must come back as
        // an empty string, not as the number typed.
        QCOMPARE(signIn.examNumber,
                 outcome == int(Accounts::StudentSignIn::Outcome::SignedIn) ? examNumber : QString());
    }

    void studentSeesThePapersOfTheCategory()
    {
        signIn();
        QStringList names;
        for (const ListedPaper& paper : PaperListForStudent(CurrentDb().database(), Student))
            names << paper.name;
        // The comparison covers the order as well as the names.
        QCOMPARE(names, (QStringList{QStringLiteral("公开测验"), Paper}));
    }

    void studentReadsTheQuestionsWithoutTheAnswers()
    {
        signIn();
        QCOMPARE(PaperKinds(CurrentDb(), Paper).size(), 5);
        const QList<ListedQuestion> listed = ListedQuestions(CurrentDb(), Paper, QStringLiteral("选择题"));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().text, QStringLiteral("一加一等于几?"));
        // Question 1 exists in each of the five kinds, so one loop covers them all. The text must
        // be there while nothing marked 秘密 is, and the standard answer stays empty.
        for (const QString& kind : PaperKinds(CurrentDb(), Paper)) {
            const QuestionView view = ComposeQuestion(CurrentDb(), Paper, kind, QStringLiteral("1"));
            QVERIFY2(view.questionText.contains(QStringLiteral("题目")), qPrintable(view.questionText));
            QVERIFY2(!view.questionText.contains(QStringLiteral("秘密")), qPrintable(view.questionText));
            QVERIFY(view.standardAnswer.isEmpty());
        }
        const QuestionView choice = ComposeQuestion(CurrentDb(), Paper, QStringLiteral("选择题"), QStringLiteral("1"));
        QVERIFY(choice.questionText.contains(QStringLiteral(" D:  4")));
        QCOMPARE(ComposeQuestion(CurrentDb(), Paper, QStringLiteral("设计题"), QStringLiteral("1")).attachmentName,
                 QStringLiteral("设计题目.docx"));
    }

    // The examination window's boxes for the blanks: the exam room counts
    // them by 实际应填空数 and, without it, never reads the standard blanks.
    void studentLearnsTheNumberOfBlanks()
    {
        {
            clsCurrentDb staff(ServerConnection::Parse(m_server->server()), m_server->roles().staff);
            // Question 2 has an empty 实际应填空数 but two standard blanks. A count taken from the
            // blanks would give 2, so the 0 expected below shows that they were not used.
            staff.ExeSql(QStringLiteral("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2) VALUES (2, '未写空数', '',"
                                        " '秘密-空一', '秘密-空二')"));
        }
        signIn();
        QCOMPARE(ComposeQuestion(CurrentDb(), Paper, QStringLiteral("填空题"), QStringLiteral("1")).blankCount, 2);
        QCOMPARE(ComposeQuestion(CurrentDb(), Paper, QStringLiteral("填空题"), QStringLiteral("2")).blankCount, 0);
    }

    // One row per question: a second submission replaces the answer, and a
    // changed answer loses the mark it had.
    void submittedAnswersKeepOneRowPerQuestion()
    {
        signIn();
        // The staff's StoreMark() and the student's SubmitAnswer() use this same key, so both
        // reach the same row.
        const AnswerKey key{Paper, Student, QStringLiteral("计算题"), QStringLiteral("1")};
        SubmitAnswer(CurrentDb(), key, QStringLiteral("第一次"));
        QCOMPARE(StoredAnswer(CurrentDb(), key), QStringLiteral("第一次"));
        {
            // Marking needs the staff's role; the block ends that connection before the student
            // submits again.
            clsCurrentDb staff(ServerConnection::Parse(m_server->server()), m_server->roles().staff);
            QVERIFY(StoreMark(staff, key, QStringLiteral("7"), QStringLiteral("王芳")));
        }
        // Submitting the same text again is no change, so the mark 7 must survive.
        SubmitAnswer(CurrentDb(), key, QStringLiteral("第一次"));
        QCOMPARE(answerRows(Student, key.kind),
                 (QList<QStringList>{
                     {QStringLiteral("第一次"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("数学")}}));
        // A different text replaces the answer in the same row and clears the mark from 7 to null,
        // while the question's marks, 10, and its type stay.
        SubmitAnswer(CurrentDb(), key, QStringLiteral("第二次"));
        QCOMPARE(answerRows(Student, key.kind),
                 (QList<QStringList>{{QStringLiteral("第二次"), QStringLiteral("null"), QStringLiteral("10"),
                                      QStringLiteral("数学")}}));
    }

    // The program holds only the signed-in student's password: another
    // student's answers can be neither read nor written from this PC.
    void anotherStudentsAnswersAreRefused()
    {
        signIn();
        // The key names the other student while the program still holds the first one's password,
        // so the server's check has to fail for reading and for writing.
        const AnswerKey other{Paper, OtherStudent, QStringLiteral("简答题"), QStringLiteral("1")};
        QVERIFY_THROWS_EXCEPTION(DbError, StoredAnswer(CurrentDb(), other));
        QVERIFY_THROWS_EXCEPTION(DbError, SubmitAnswer(CurrentDb(), other, QStringLiteral("改掉")));
        // Read as staff, the other student's row still has its answer and its mark of 8, so the
        // refused submission changed nothing.
        QCOMPARE(
            answerRows(OtherStudent, other.kind),
            (QList<QStringList>{{OtherAnswer, QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("数学")}}));
    }

    // The staff's connection to the same server is no exam room.
    void staffIsNoExamRoom()
    {
        m_server->useAs(m_server->roles().staff);
        QVERIFY(!Accounts::IsExamRoom());
        // The same call that gives the exam room an empty standard answer returns the text here,
        // which shows that the emptiness comes from the role and not from missing data.
        QCOMPARE(ComposeQuestion(CurrentDb(), Paper, QStringLiteral("选择题"), QStringLiteral("1")).standardAnswer,
                 QStringLiteral("秘密-选择\r\n"));
    }
};

// These tests open no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_ExamRoomStudent)
#include "tst_ExamRoomStudent.moc"
