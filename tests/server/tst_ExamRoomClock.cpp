// The exam room's clock and drafts on the server: a student on an exam-room
// PC opens a paper and keeps drafts through the server's functions only, and
// an older schema is brought up to date by examdb upgrade, run as the
// technician runs it.

#include "ExamRoomFixture.h"
#include "core/DbError.h"
#include "core/Schema.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/Accounts.h"
#include "domain/AnswerDrafts.h"
#include "domain/AnswerLog.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace ExamRoomFixture;

namespace {

const AnswerDrafts::Question Choice{QStringLiteral("选择题"), QStringLiteral("1")};

int examdb(const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = ServerTestDatabase::environment();
    environment.insert(QStringLiteral("PGUSER"), ServerTestDatabase::superuser());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(EXAMDB_PATH), arguments);
    if (!process.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Takes a database back to the first version: the tables of the later
// versions dropped, with every function of the exam room the first version
// did not have.
QStringList backToVersion1()
{
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\S+) "));
    QStringList statements;
    for (int version = 2; version <= Schema::CurrentVersion; ++version) {
        for (const QString& statement : Schema::StepStatements(version)) {
            const QRegularExpressionMatch match = table.match(statement);
            if (match.hasMatch())
                statements << QStringLiteral("DROP TABLE ") + match.captured(1);
        }
    }
    statements << QStringLiteral(
        "DO $$ DECLARE f regprocedure; BEGIN"
        " FOR f IN SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
        " WHERE n.nspname = 'examsys' AND p.proname NOT IN ('checked_student', 'student_sign_in',"
        " 'signed_in_student', 'student_category', 'stored_answer', 'submit_answer', 'schema_version')"
        " LOOP EXECUTE 'DROP FUNCTION ' || f; END LOOP; END $$");
    statements << QStringLiteral(
        "CREATE OR REPLACE FUNCTION examsys.schema_version() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 1'");
    return statements;
}

}

class tst_ExamRoomClock : public ServerSchoolTest
{
    Q_OBJECT

private slots:
    void init() { openSchool(); }
    void cleanup() { closeSchool(); }

    // The paper's length and the start are the server's: opening again
    // finds the time gone since the first opening.
    void theExamRoomOpensAPaperOnTheServersClock()
    {
        ExamLength::SetExamMinutes(*staff(), Paper, 20);
        signInAsExamRoom();
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, Student).secondsLeft(), 20 * 60);
        staff()->ExeSql(QStringLiteral("UPDATE 考试开始 SET 开始时间 = to_char((now() - interval '90 seconds')"
                                       " AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS')"));
        ExamClock::GrantExtraMinutes(*staff(), Paper, std::nullopt, 3, QStringLiteral("王芳"), QStringLiteral("停电"));
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, Student).secondsLeft(), 23 * 60 - 90);
    }

    void draftsThroughTheServersFunctions()
    {
        staff()->ExeSql(QStringLiteral("INSERT INTO 答案草稿 (试卷名称, 学生ID, 题目类型, 题目编号, 答案, 时间)"
                                       " VALUES (?, ?, '选择题', 1, '秘密-同学的草稿', '')"),
                        {Paper, OtherStudent});
        signInAsExamRoom();
        {
            AnswerDrafts drafts(CurrentDb(), Paper, Student, m_folder->file(QStringLiteral("draft.json")));
            QVERIFY(drafts.load().isEmpty());
            drafts.keep(Choice, QStringLiteral("B"));
            drafts.keep(Choice, QStringLiteral("C"));
            QVERIFY(!drafts.hasWaiting());
        }
        AnswerDrafts again(CurrentDb(), Paper, Student, m_folder->file(QStringLiteral("draft.json")));
        QCOMPARE(again.load(), (QMap<AnswerDrafts::Question, QString>{{Choice, QStringLiteral("C")}}));
        // The exam room reads no table of drafts itself.
        QVERIFY_THROWS_EXCEPTION(
            DbError, ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT count(*) FROM 答案草稿")));
        // A wrong password opens nothing.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 ExecuteStatement(CurrentDb().database(),
                                                  QStringLiteral("SELECT * FROM examsys.open_paper(?, ?, ?)"),
                                                  {OtherStudent, StudentPassword, Paper}));
    }

    // A server of the first version is refused with a plain message until
    // examdb upgrade brings it up; its rows stay.
    void anOlderServerIsUpgraded()
    {
        m_server->superuserExec(backToVersion1());
        try {
            staff();
            QFAIL("an older schema was not refused");
        } catch (const DbError& error) {
            QVERIFY2(error.description().contains(QLatin1String("examdb upgrade --server")),
                     qPrintable(error.description()));
        }
        QString output;
        QVERIFY2(examdb({QStringLiteral("upgrade"), QStringLiteral("--server"), m_server->server()}, &output) == 0,
                 qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("version 1")), qPrintable(output));
        // Once only: a second upgrade finds nothing to do.
        QCOMPARE(examdb({QStringLiteral("upgrade"), QStringLiteral("--server"), m_server->server()}), 0);
        QCOMPARE(ExecuteStatement(staff()->database(), QStringLiteral("SELECT count(*) FROM 学生")).toInt(), 2);
        ExamLength::SetExamMinutes(*staff(), Paper, 15);
        signInAsExamRoom();
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, Student).totalSeconds, 15 * 60);
        AnswerDrafts drafts(CurrentDb(), Paper, Student, m_folder->file(QStringLiteral("draft.json")));
        drafts.keep(Choice, QStringLiteral("A"));
        QVERIFY(!drafts.hasWaiting());
        // The staff mark the answer, and the mark is recorded, as on a new server.
        const AnswerKey answer{Paper, Student, QStringLiteral("选择题"), QStringLiteral("1")};
        SubmitAnswer(CurrentDb(), answer, QStringLiteral("A"));
        QVERIFY(StoreMark(*staff(), answer, QStringLiteral("3"), QStringLiteral("王芳")));
        QCOMPARE(ExecuteStatement(staff()->database(), QStringLiteral("SELECT count(*) FROM 评分记录")).toInt(), 1);
    }
};

QTEST_MAIN(tst_ExamRoomClock)
#include "tst_ExamRoomClock.moc"
